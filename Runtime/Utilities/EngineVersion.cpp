// Parsing and ordering of engine version numbers.
#include "Runtime/Utilities/EngineVersion.h"
#include "Runtime/Utilities/EngineVersionText.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringComparison.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kInvalidVersionMessage = "Invalid version provided - %s or end of string expected, got %c";
const char* const kVersionExpectedDigit = "number digit(0 - 9)";
const char* const kVersionExpectedSeparator = "separator (.)";
const char* const kVersionExpectedReleaseType = "release type(a|b|f|p|x)";

namespace
{
class VersionParser
{
public:
    explicit VersionParser(const char* text) : m_Position(text != nullptr ? text : "") {}

    // A run of digits; at the end of the text the number is 0. Overlong numbers wrap as 32-bit values.
    bool ReadNumber(int32_t* out)
    {
        *out = 0;
        if (AtEnd())
            return true;
        if (!IsDigit(*m_Position))
            return Fail(kVersionExpectedDigit);
        uint32_t value = 0;
        while (IsDigit(*m_Position))
            value = value * 10u + static_cast<uint32_t>(*m_Position++ - '0');
        *out = static_cast<int32_t>(value);
        return true;
    }

    bool SkipSeparator()
    {
        if (AtEnd())
            return true;
        if (*m_Position != '.')
            return Fail(kVersionExpectedSeparator);
        ++m_Position;
        return true;
    }

    // The release letter (either case). False on an unknown letter (reported).
    bool ReadReleaseType(int32_t* out)
    {
        if (AtEnd())
        {
            *out = EngineVersion::kFinal;
            return true;
        }
        const char c = ToLowerAscii(*m_Position);
        switch (c)
        {
        case 'a': *out = EngineVersion::kAlpha; break;
        case 'b': *out = EngineVersion::kBeta; break;
        case 'f': *out = EngineVersion::kFinal; break;
        case 'p': *out = EngineVersion::kPatch; break;
        case 'x': *out = EngineVersion::kExperimental; break;
        default: return Fail(kVersionExpectedReleaseType);
        }
        ++m_Position;
        return true;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    bool AtEnd() const { return *m_Position == '\0'; }
    bool Fail(const char* expected)
    {
        ErrorString(Format(kInvalidVersionMessage, expected, *m_Position).c_str());
        return false;
    }

    const char* m_Position;
};
} // namespace

EngineVersion::EngineVersion(const char* text) : m_ReleaseType(0)
{
    VersionParser parser(text);
    if (!parser.ReadNumber(&m_Major))
        return;
    if (!parser.SkipSeparator() || !parser.ReadNumber(&m_Minor))
        return;
    if (!parser.SkipSeparator() || !parser.ReadNumber(&m_Fix))
        return;
    int32_t releaseType = 0;
    const bool known = parser.ReadReleaseType(&releaseType);
    m_ReleaseType = releaseType;
    if (!known || m_ReleaseType == kExperimental)
        return; // 'x' ends the text: no revision follows
    parser.ReadNumber(&m_Revision);
}

bool EngineVersion::operator==(const EngineVersion& other) const
{
    return m_Major == other.m_Major && m_Minor == other.m_Minor && m_Fix == other.m_Fix &&
           m_ReleaseType == other.m_ReleaseType && m_Revision == other.m_Revision;
}

bool EngineVersion::operator<(const EngineVersion& other) const
{
    if (m_Major != other.m_Major)
        return m_Major < other.m_Major;
    if (m_Minor != other.m_Minor)
        return m_Minor < other.m_Minor;
    if (m_Fix != other.m_Fix)
        return m_Fix < other.m_Fix;
    if (m_ReleaseType != other.m_ReleaseType)
        return m_ReleaseType < other.m_ReleaseType;
    return m_Revision < other.m_Revision;
}

namespace
{
const EngineVersion g_CurrentEngineVersion(TOLVO_ENGINE_VERSION);
} // namespace

const EngineVersion& GetCurrentEngineVersion()
{
    return g_CurrentEngineVersion;
}
