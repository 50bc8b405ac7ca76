// EngineVersion: an engine version text ("5.0.0a1", "3.1.0f3") as five comparable numbers.
#pragma once

#include <cstdint>

class EngineVersion
{
public:
    // Release types in their order: alpha, beta, final, patch, experimental.
    enum ReleaseType : int32_t
    {
        kAlpha = 0,
        kBeta = 1,
        kFinal = 2,
        kPatch = 3,
        kExperimental = 4,
    };

    EngineVersion() = default;
    EngineVersion(int32_t major, int32_t minor, int32_t fix, int32_t releaseType, int32_t revision)
        : m_Major(major), m_Minor(minor), m_Fix(fix), m_ReleaseType(releaseType), m_Revision(revision)
    {
    }
    // Parses the text; a malformed text is reported once and keeps the fields read before the fault.
    explicit EngineVersion(const char* text);

    int32_t GetMajor() const { return m_Major; }
    int32_t GetMinor() const { return m_Minor; }
    int32_t GetFix() const { return m_Fix; }
    int32_t GetReleaseType() const { return m_ReleaseType; }
    int32_t GetRevision() const { return m_Revision; }

    bool operator==(const EngineVersion& other) const;
    bool operator!=(const EngineVersion& other) const { return !(*this == other); }
    bool operator<(const EngineVersion& other) const;
    bool operator<=(const EngineVersion& other) const { return !(other < *this); }
    bool operator>(const EngineVersion& other) const { return other < *this; }
    bool operator>=(const EngineVersion& other) const { return !(*this < other); }

private:
    int32_t m_Major = 0;
    int32_t m_Minor = 0;
    int32_t m_Fix = 0;
    int32_t m_ReleaseType = kFinal;
    int32_t m_Revision = 0;
};

// Reported for a malformed text, with the expected item and the offending character.
// This build's version (TOLVO_ENGINE_VERSION), parsed once before main.
const EngineVersion& GetCurrentEngineVersion();

extern const char* const kInvalidVersionMessage; // "Invalid version provided - %s or end of string expected, got %c"
extern const char* const kVersionExpectedDigit;     // "number digit(0 - 9)"
extern const char* const kVersionExpectedSeparator; // "separator (.)"
extern const char* const kVersionExpectedReleaseType; // "release type(a|b|f|p|x)"
