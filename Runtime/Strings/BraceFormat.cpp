// The brace-placeholder scan: literal runs are copied character by character into output reserved once to
// the format's length; a placeholder's content is copied only when doubled braces in it must be reduced.
#include "Runtime/Strings/BraceFormat.h"

#include <cstring>

#include "Runtime/Strings/NumberConversion.h"

namespace
{
inline bool IsBrace(char c)
{
    return c == '{' || c == '}';
}

// Reduces every doubled brace of the content to one, working from its end towards its start.
void ReduceDoubledBraces(CoreString& content)
{
    for (int64_t i = static_cast<int64_t>(content.size()) - 1; i > 0;)
    {
        const char c = content[static_cast<size_t>(i)];
        if (IsBrace(c) && content[static_cast<size_t>(i - 1)] == c)
        {
            content.erase(static_cast<size_t>(i), 1);
            i -= 2;
        }
        else
        {
            --i;
        }
    }
}

// The argument a placeholder names, or -1.
int32_t ResolveArgument(const CoreString& content, const CoreStringView& indexText, const FormatArgList& args)
{
    const int32_t count = args.descriptor->count;
    if (!content.empty() && content[0] >= '0' && content[0] <= '9')
    {
        const int32_t index = StringToInt(indexText);
        return index >= 0 && index < count ? index : -1;
    }
    const uint32_t namedMask = args.descriptor->namedMask;
    for (int32_t i = 0; i < count && i < 32; ++i)
    {
        if ((namedMask & (1u << i)) == 0 || args.slots[i] == 0)
            continue;
        const FormatNamedArgument* named = reinterpret_cast<const FormatNamedArgument*>(args.slots[i]);
        if (named->name == nullptr)
            continue;
        const size_t length = std::strlen(named->name);
        if (length == indexText.size() && std::memcmp(named->name, indexText.data(), length) == 0)
            return i;
    }
    return -1;
}

void AppendPadding(CoreString& out, uint32_t position, uint32_t count)
{
    const uint32_t before = out.size();
    out.replace(position, 0, nullptr, count); // opens a gap
    if (out.size() == before + count)
        std::memset(out.make_owned() + position, ' ', count);
}
} // namespace

void FormatNamedArg(CoreString& out, const CoreStringView& spec, const void* slot)
{
    const FormatNamedArgument* named =
        reinterpret_cast<const FormatNamedArgument*>(*static_cast<const FormatArgSlot*>(slot));
    named->function(out, spec, &named->slot);
}

CoreString FormatBraces(const CoreStringView& format, const FormatArgList& args)
{
    CoreString out(kMemTempAlloc);
    FormatBracesTo(out, format, args);
    return out;
}

void FormatBracesTo(CoreString& out, const CoreStringView& format, const FormatArgList& args)
{
    const char* f = format.data();
    const uint32_t n = format.size();
    if (n > out.capacity())
        out.reserve(n);

    uint32_t literalStart = 0;
    uint32_t r = 0;
    while (r < n)
    {
        const char c = f[r];
        if (!IsBrace(c))
        {
            ++r;
            continue;
        }
        for (uint32_t i = literalStart; i < r; ++i)
            out.push_back(f[i]);

        if (r + 1 == n)
        {
            // A brace that ends the format: a closing one is copied below; an opening one ends formatting.
            out.push_back(c);
            literalStart = r = n;
            if (c == '{')
                return;
            break;
        }
        if (f[r + 1] == c)
        {
            // A doubled brace: its second brace is copied with the next literal run.
            literalStart = r + 1;
            r += 2;
            continue;
        }
        if (c == '}')
        {
            out.push_back('}');
            literalStart = r = r + 1;
            continue;
        }

        // A placeholder: find its closing brace, stepping over doubled braces.
        uint32_t q = r + 1;
        bool hasDoubled = false;
        bool closed = false;
        while (q < n)
        {
            if (IsBrace(f[q]) && q + 1 < n && f[q + 1] == f[q])
            {
                hasDoubled = true;
                q += 2;
                continue;
            }
            if (f[q] == '}')
            {
                closed = true;
                break;
            }
            ++q;
        }
        if (!closed)
        {
            out.push_back('{');
            out.append(f + r + 1, n - r - 1);
            return;
        }

        CoreString content = CoreString::Borrow(f + r + 1, q - r - 1, kMemTempAlloc);
        if (hasDoubled && content.size() > 1)
            ReduceDoubledBraces(content);

        const CoreString& readContent = content; // const access keeps borrowed content borrowed
        const char* text = readContent.data();
        const uint32_t length = readContent.size();
        const char* comma = static_cast<const char*>(std::memchr(text, ',', length));
        const char* colon = comma != nullptr
                                ? static_cast<const char*>(std::memchr(comma + 1, ':', text + length - comma - 1))
                                : static_cast<const char*>(std::memchr(text, ':', length));
        const char* indexEnd = comma != nullptr ? comma : colon != nullptr ? colon : text + length;
        const CoreStringView indexText(text, static_cast<uint32_t>(indexEnd - text));
        int32_t alignment = 0;
        if (comma != nullptr)
        {
            const char* alignmentEnd = colon != nullptr ? colon : text + length;
            alignment = StringToInt(CoreStringView(comma + 1, static_cast<uint32_t>(alignmentEnd - comma - 1)));
        }
        const CoreStringView spec = colon != nullptr
                                        ? CoreStringView(colon + 1, static_cast<uint32_t>(text + length - colon - 1))
                                        : CoreStringView();

        const int32_t index = ResolveArgument(readContent, indexText, args);
        if (index >= 0)
        {
            const uint32_t begin = out.size();
            args.descriptor->functions[index](out, spec, &args.slots[index]);
            const uint32_t appended = out.size() - begin;
            const uint64_t width = alignment < 0 ? -static_cast<int64_t>(alignment) : alignment;
            if (alignment != 0 && appended < width)
            {
                const uint32_t missing = static_cast<uint32_t>(width - appended);
                AppendPadding(out, alignment > 0 ? begin : out.size(), missing);
            }
        }
        else
        {
            out.push_back('{');
            out.append(text, length);
            out.push_back('}');
        }
        literalStart = r = q + 1;
    }
    for (uint32_t i = literalStart; i < n; ++i)
        out.push_back(f[i]);
}
