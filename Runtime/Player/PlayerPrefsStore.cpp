#include "Runtime/Player/PlayerPrefsStore.h"

#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tinyxml.h>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringComparison.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/Utilities/Base64.h"

const char* const kPrefsKeyHoldsNulMessage = "PlayerPrefs key contains a NUL byte and cannot be stored";
const char* const kPrefsFileTooLargeMessage = "Player preferences file '%s' is too large (%llu bytes)";
const char* const kPrefsFileTooDeepMessage = "Player preferences text nests elements too deeply";

namespace
{
const char* const kRootElementName = "tolvo_prefs";
const char* const kPrefElementName = "pref";
const char* const kTypeWords[] = {"", "int", "float", "string"};
// Elements of the file carry two attributes; anything near this many is not a preferences file, and the
// parser's duplicate-attribute check costs the square of the count.
constexpr int kMaxAttributesPerElement = 32;

bool KeyIsStorable(const CoreString& key)
{
    if (std::memchr(key.data(), '\0', key.size()) == nullptr)
        return true;
    ErrorString(kPrefsKeyHoldsNulMessage);
    return false;
}

// The attribute encoding of keys. Every '&' becomes "&amp;" (a key holding "&#x41;" must read back as those
// six characters), markup characters become entities and control bytes character references.
void AppendEscapedAttribute(CoreString& out, const CoreString& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (uint32_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c)
        {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                if (c < 32)
                {
                    const char reference[] = {'&', '#', 'x', kHex[c >> 4], kHex[c & 15], ';'};
                    out.append(reference, sizeof(reference));
                }
                else
                {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
}

bool EqualsIgnoringCase(const char* a, const char* b) { return StrICmp(a, b) == 0; }

const char* SkipToAfter(const char* p, const char* end, const char* terminator)
{
    const size_t length = std::strlen(terminator);
    for (; p + length <= end; ++p)
    {
        if (std::memcmp(p, terminator, length) == 0)
            return p + length;
    }
    return end;
}

// The parser descends one call level per element and checks each attribute against the ones before it, so
// a hostile text could exhaust the stack or take quadratic time. One linear pass over the markup measures
// both before anything is parsed.
bool MarkupIsWithinLimits(const char* text, size_t length)
{
    const char* p = text;
    const char* end = text + length;
    int depth = 0;
    while (p < end)
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }
        if (end - p >= 4 && std::memcmp(p, "<!--", 4) == 0)
            p = SkipToAfter(p + 4, end, "-->");
        else if (end - p >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0)
            p = SkipToAfter(p + 9, end, "]]>");
        else if (end - p >= 2 && (p[1] == '?' || p[1] == '!'))
            p = SkipToAfter(p + 2, end, ">");
        else if (end - p >= 2 && p[1] == '/')
        {
            --depth;
            p = SkipToAfter(p + 2, end, ">");
        }
        else
        {
            // A start tag: count its attributes (outside quoted values) and see whether it closes itself.
            int attributes = 0;
            char quote = 0;
            char previous = 0;
            ++p;
            for (; p < end; ++p)
            {
                const char c = *p;
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '=')
                    ++attributes;
                else if (c == '>')
                    break;
                previous = c;
            }
            if (attributes > kMaxAttributesPerElement)
                return false;
            if (p < end)
                ++p;
            if (previous != '/' && ++depth > kMaxPlayerPrefsNesting)
                return false;
        }
        if (depth < 0)
            depth = 0;
    }
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------

PrefValue* PlayerPrefsStore::Insert(const CoreString& key, PrefKind kind)
{
    if (!KeyIsStorable(key))
        return nullptr;
    PrefValue& value = m_Entries[key];
    value.kind = kind;
    value.stringValue.clear();
    m_Dirty = true;
    return &value;
}

bool PlayerPrefsStore::SetInt(const CoreString& key, int32_t value)
{
    PrefValue* entry = Insert(key, kPrefInt);
    if (entry == nullptr)
        return false;
    entry->intValue = value;
    return true;
}

bool PlayerPrefsStore::SetFloat(const CoreString& key, float value)
{
    PrefValue* entry = Insert(key, kPrefFloat);
    if (entry == nullptr)
        return false;
    entry->floatValue = value;
    return true;
}

bool PlayerPrefsStore::SetString(const CoreString& key, const CoreString& value)
{
    PrefValue* entry = Insert(key, kPrefString);
    if (entry == nullptr)
        return false;
    entry->stringValue = value;
    return true;
}

int32_t PlayerPrefsStore::GetInt(const CoreString& key, int32_t defaultValue) const
{
    const auto it = m_Entries.find(key);
    return it != m_Entries.end() && it->second.kind == kPrefInt ? it->second.intValue : defaultValue;
}

float PlayerPrefsStore::GetFloat(const CoreString& key, float defaultValue) const
{
    const auto it = m_Entries.find(key);
    return it != m_Entries.end() && it->second.kind == kPrefFloat ? it->second.floatValue : defaultValue;
}

CoreString PlayerPrefsStore::GetString(const CoreString& key, const CoreString& defaultValue) const
{
    const auto it = m_Entries.find(key);
    return CoreString(it != m_Entries.end() && it->second.kind == kPrefString ? it->second.stringValue : defaultValue);
}

void PlayerPrefsStore::DeleteKey(const CoreString& key)
{
    if (m_Entries.erase(key) != 0)
        m_Dirty = true;
}

void PlayerPrefsStore::DeleteAll()
{
    if (m_Entries.empty())
        return;
    m_Entries.clear();
    m_Dirty = true;
}

void PlayerPrefsStore::AddMissingEntries(const PlayerPrefsStore& other)
{
    for (const auto& entry : other.m_Entries)
        m_Entries.insert(entry);
}

CoreString PlayerPrefsStore::ToXml() const
{
    CoreString out;
    out += "<";
    out += kRootElementName;
    out += " version_major=\"1\" version_minor=\"1\">\n";
    for (const auto& entry : m_Entries)
    {
        const PrefValue& value = entry.second;
        if (value.kind == kPrefNone)
            continue;
        out += "\t<pref name=\"";
        AppendEscapedAttribute(out, entry.first);
        out += "\" type=\"";
        out += kTypeWords[value.kind];
        out += "\">";
        switch (value.kind)
        {
            case kPrefInt:
            {
                char digits[16];
                const auto result = std::to_chars(digits, digits + sizeof(digits), value.intValue);
                out.append(digits, static_cast<size_t>(result.ptr - digits));
                break;
            }
            case kPrefFloat: out += FormatPrefFloat(value.floatValue); break;
            case kPrefString:
                out += PrefsBase64Encode(reinterpret_cast<const uint8_t*>(value.stringValue.data()),
                                         value.stringValue.size());
                break;
            default: break;
        }
        out += "</pref>\n";
    }
    out += "</";
    out += kRootElementName;
    out += ">";
    return out;
}

bool PlayerPrefsStore::WriteFile(const CoreString& path) const
{
    const CoreString text = ToXml();
    return WriteFileAtomically(path, text.data(), text.size(), kFileOpenOwnerOnly);
}

bool PlayerPrefsStore::ReadFile(const CoreString& path)
{
    // Non-blocking, so that a named pipe put in the file's place cannot stall the open; anything but a
    // regular file is refused below.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    {
        close(fd);
        return false;
    }
    const uint64_t size = static_cast<uint64_t>(status.st_size);
    if (size > kMaxPlayerPrefsFileSize)
    {
        close(fd);
        ReportLogString(Format(kPrefsFileTooLargeMessage, path.c_str(), static_cast<unsigned long long>(size)), 0,
                        __FILE__, __LINE__, kLogModeError, 0, 0, 0);
        return false;
    }
    CoreString text;
    text.resize(static_cast<uint32_t>(size));
    size_t done = 0;
    while (done < size)
    {
        const ssize_t got = read(fd, text.data() + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    close(fd);
    // A file that shrank while being read is parsed as far as it went.
    text.resize(static_cast<uint32_t>(done));
    return ReadXml(text.c_str(), text.size());
}

bool PlayerPrefsStore::ReadXml(const char* text, size_t length)
{
    if (text == nullptr)
        return false;
    // The parser reads up to the first NUL; measure only what it will see.
    const void* nul = std::memchr(text, '\0', length);
    if (nul != nullptr)
        length = static_cast<size_t>(static_cast<const char*>(nul) - text);
    if (length > kMaxPlayerPrefsFileSize)
    {
        ReportLogString(Format(kPrefsFileTooLargeMessage, "<text>", static_cast<unsigned long long>(length)), 0,
                        __FILE__, __LINE__, kLogModeError, 0, 0, 0);
        return false;
    }
    if (!MarkupIsWithinLimits(text, length))
    {
        ErrorString(kPrefsFileTooDeepMessage);
        return false;
    }
    CoreString copy(text, length);
    TiXmlDocument document;
    // Legacy encoding: key bytes pass through unchanged whatever they are, and character references
    // become single bytes.
    document.Parse(copy.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (document.Error())
        return false;
    const TiXmlElement* root = document.FirstChildElement();
    if (root == nullptr)
        return false;
    const char* major = root->Attribute("version_major");
    const char* minor = root->Attribute("version_minor");
    const bool base64Strings = (major != nullptr ? ParsePrefInt(major) : 0) > 0 &&
                               (minor != nullptr ? ParsePrefInt(minor) : 0) > 0;

    for (const TiXmlElement* element = root->FirstChildElement(kPrefElementName); element != nullptr;
         element = element->NextSiblingElement(kPrefElementName))
    {
        const std::string* name = element->Attribute(std::string("name"));
        const char* type = element->Attribute("type");
        if (name == nullptr || type == nullptr)
            continue;
        const char* valueText = element->GetText();
        // A character reference to NUL would give a key that no setter accepts.
        if (name->find('\0') != std::string::npos)
            continue;
        const CoreString key(name->data(), name->size());
        if (EqualsIgnoringCase(type, "int"))
        {
            if (valueText == nullptr)
                continue;
            PrefValue& value = m_Entries[key];
            value.kind = kPrefInt;
            value.stringValue.clear();
            value.intValue = ParsePrefInt(valueText);
        }
        else if (EqualsIgnoringCase(type, "float"))
        {
            if (valueText == nullptr)
                continue;
            PrefValue& value = m_Entries[key];
            value.kind = kPrefFloat;
            value.stringValue.clear();
            value.floatValue = ParsePrefFloat(valueText);
        }
        else if (EqualsIgnoringCase(type, "string"))
        {
            // An empty string is written without text; reading it back as empty keeps it.
            PrefValue& value = m_Entries[key];
            value.kind = kPrefString;
            if (valueText == nullptr)
                value.stringValue.clear();
            else if (base64Strings)
                value.stringValue = PrefsBase64Decode(valueText, std::strlen(valueText));
            else
                value.stringValue = CoreString(valueText);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------

CoreString PrefsBase64Encode(const uint8_t* bytes, uint32_t length)
{
    CoreString out;
    EncodeBase64(bytes, length, out, 0, CoreString());
    return out;
}

CoreString PrefsBase64Decode(const char* text, size_t length)
{
    CoreString out;
    uint32_t accumulator = 0;
    int held = 0;
    for (size_t i = 0; i < length; ++i)
    {
        const char c = text[i];
        int sextet;
        if (c >= 'A' && c <= 'Z')
            sextet = c - 'A';
        else if (c >= 'a' && c <= 'z')
            sextet = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            sextet = c - '0' + 52;
        else if (c == '+')
            sextet = 62;
        else if (c == '/')
            sextet = 63;
        else
            break;
        accumulator = (accumulator << 6) | static_cast<uint32_t>(sextet);
        if (++held == 4)
        {
            const char group[] = {static_cast<char>(accumulator >> 16), static_cast<char>(accumulator >> 8),
                                  static_cast<char>(accumulator)};
            out.append(group, 3);
            accumulator = 0;
            held = 0;
        }
    }
    if (held == 2)
    {
        out.push_back(static_cast<char>(accumulator >> 4));
    }
    else if (held == 3)
    {
        const char group[] = {static_cast<char>(accumulator >> 10), static_cast<char>(accumulator >> 2)};
        out.append(group, 2);
    }
    return out;
}

CoreString FormatPrefFloat(float value)
{
    // to_chars is locale-independent and formats exactly as printf's %g with the given precision.
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof(text), static_cast<double>(value), std::chars_format::general, 6);
    return CoreString(text, static_cast<size_t>(result.ptr - text));
}

int32_t ParsePrefInt(const char* text)
{
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Accumulated as a magnitude that stops growing at the limit, so a long digit run saturates.
    int64_t magnitude = 0;
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > limit)
            magnitude = limit;
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

float ParsePrefFloat(const char* text)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Only the pattern [digits][. digits][exponent] is read; "inf", "nan" and hexadecimal forms give 0.
    const char* start = p;
    while (*p >= '0' && *p <= '9')
        ++p;
    bool digits = p != start;
    if (*p == '.')
    {
        const char* fraction = ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        digits = digits || p != fraction;
    }
    if (!digits)
        return 0.0f;
    if (*p == 'e' || *p == 'E')
    {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (*exponent >= '0' && *exponent <= '9')
        {
            p = exponent;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(start, p, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Beyond double's range: the exponent's sign says whether it overflowed or underflowed.
        const char* e = start;
        while (e < p && *e != 'e' && *e != 'E')
            ++e;
        value = e < p && e[1] == '-' ? 0.0 : HUGE_VAL;
    }
    else if (result.ec != std::errc())
    {
        value = 0.0;
    }
    // A finite double beyond float's range rounds to infinity here rather than through an undefined conversion.
    // Half a unit above FLT_MAX is where rounding to float reaches infinity.
    constexpr double kFloatOverflow = 3.4028235677973366e38;
    const float rounded = value >= kFloatOverflow ? HUGE_VALF : static_cast<float>(value);
    return negative ? -rounded : rounded;
}
