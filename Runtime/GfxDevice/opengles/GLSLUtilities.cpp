// GLSL program text helpers.
#include "Runtime/GfxDevice/opengles/GLSLUtilities.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const kStructParameterNestedArraysMessage = "struct parameter '%s' has nested arrays";
const char* const kStructParameterIndexUnrecognisedMessage =
    "array index of struct parameter '%s' cannot be recognized";

namespace
{
const size_t kEndifSkip = 7; // "#endif" and the one character after it

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

CoreString FormatWithName(const char* format, const char* name)
{
    const int needed = std::snprintf(nullptr, 0, format, name);
    CoreString text;
    if (needed <= 0)
        return text;
    text.resize(static_cast<size_t>(needed));
    std::snprintf(text.data(), static_cast<size_t>(needed) + 1, format, name);
    return text;
}
} // namespace

CoreString ExtractIfdefBlocks(const CoreString& name, const CoreString& source, CoreString* remainder)
{
    CoreString tag("#ifdef ");
    tag.append(name);
    CoreString result;
    if (remainder != nullptr)
        remainder->clear();
    const size_t size = source.size();
    size_t scan = 0;
    size_t cut = 0; // where the remainder's next piece starts
    bool cutAfterEndif = false;
    for (;;)
    {
        size_t at = source.find(tag.c_str(), scan);
        while (at != CoreString::npos && (at + tag.size() >= size || !IsSpace(source[at + tag.size()])))
            at = source.find(tag.c_str(), at + 1);
        if (at == CoreString::npos)
            break;
        const size_t body = at + tag.size();
        size_t search = body;
        size_t endif = CoreString::npos;
        int depth = 1;
        while (depth > 0)
        {
            endif = source.find("#endif", search);
            if (endif == CoreString::npos)
                break;
            const size_t nestedIf = source.find("#if", search);
            if (nestedIf != CoreString::npos && nestedIf < endif)
            {
                ++depth;
                search = nestedIf + 1;
            }
            else
            {
                --depth;
                search = endif + 1;
            }
        }
        if (depth > 0)
            break; // a missing "#endif" ends the extraction
        result.append(source.c_str() + body, endif - body);
        if (remainder != nullptr && at > cut)
            remainder->append(source.c_str() + cut, at - cut);
        // The piece after this block starts past "#endif" and one character, never past the end of the text.
        cut = endif + kEndifSkip < size ? endif + kEndifSkip : size;
        cutAfterEndif = true;
        scan = endif + 1;
    }
    if (remainder != nullptr)
    {
        if (result.empty())
            *remainder = source;
        else if (cutAfterEndif && cut < size)
            remainder->append(source.c_str() + cut, size - cut);
    }
    return result;
}

bool IsArrayUniformName(const char* name, int length, int reportedArraySize, bool* endsWithZeroIndex)
{
    const bool zeroIndex = name != nullptr && length > 3 && std::memcmp(name + length - 3, "[0]", 3) == 0;
    if (endsWithZeroIndex != nullptr)
        *endsWithZeroIndex = zeroIndex;
    return reportedArraySize > 1 || zeroIndex;
}

bool ParseStructArrayMemberName(const char* fullName, CoreString& structName, CoreString& memberName, int& index,
                                CoreString& error)
{
    const char* member = std::strstr(fullName, "].");
    if (member == nullptr)
        return false;
    if (std::strstr(member + 2, "].") != nullptr)
    {
        error = FormatWithName(kStructParameterNestedArraysMessage, fullName);
        return true;
    }
    const char* open = std::strchr(fullName, '[');
    if (open == nullptr || open > member)
    {
        error = FormatWithName(kStructParameterIndexUnrecognisedMessage, fullName);
        return true;
    }
    const CoreString indexText(open + 1, static_cast<size_t>(member - open - 1));
    const long value = std::strtol(indexText.c_str(), nullptr, 10);
    if (value != 0 || std::strcmp(indexText.c_str(), "0") == 0)
    {
        index = static_cast<int>(value);
        structName.assign(fullName, static_cast<size_t>(open - fullName));
        memberName.assign(member + 2);
        return true;
    }
    error = FormatWithName(kStructParameterIndexUnrecognisedMessage, fullName);
    return true;
}
