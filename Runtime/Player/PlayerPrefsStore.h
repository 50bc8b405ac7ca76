// The player-preferences store: an ordered map of int, float and string preferences with a dirty flag, and the
// XML file that holds one store between runs (the game's "prefs" file and the user's "global.prefs").
#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Strings/CoreString.h"

enum PrefKind : int32_t
{
    kPrefNone = 0,
    kPrefInt = 1,
    kPrefFloat = 2,
    kPrefString = 3
};

struct PrefValue
{
    PrefKind kind = kPrefNone;
    CoreString stringValue;
    int32_t intValue = 0;
    float floatValue = 0.0f;
};

// Texts the store reports.
extern const char* const kPrefsKeyHoldsNulMessage;  // "PlayerPrefs key contains a NUL byte and cannot be stored"
extern const char* const kPrefsFileTooLargeMessage; // "Player preferences file '%s' is too large (%llu bytes)"
extern const char* const kPrefsFileTooDeepMessage;  // "Player preferences text nests elements too deeply"

// Preference files larger than this are refused unread: a preferences file holds small values, and the XML
// parser keeps the whole document in memory.
constexpr uint64_t kMaxPlayerPrefsFileSize = 16u * 1024u * 1024u;
// Deeper element nesting is refused before parsing: the XML parser descends recursively.
constexpr int kMaxPlayerPrefsNesting = 64;
// Preference files are private to the user.
constexpr unsigned kPlayerPrefsFileMode = 0600;

class PlayerPrefsStore
{
public:
    typedef std::map<CoreString, PrefValue> Entries;

    // A key holding a NUL byte cannot survive the file: the setters refuse it (false, error logged).
    bool SetInt(const CoreString& key, int32_t value);
    bool SetFloat(const CoreString& key, float value);
    bool SetString(const CoreString& key, const CoreString& value);

    int32_t GetInt(const CoreString& key, int32_t defaultValue) const;
    float GetFloat(const CoreString& key, float defaultValue) const;
    CoreString GetString(const CoreString& key, const CoreString& defaultValue) const;
    bool HasKey(const CoreString& key) const { return m_Entries.find(key) != m_Entries.end(); }

    void DeleteKey(const CoreString& key);
    void DeleteAll();
    // Copies the entries of other whose keys this store lacks; the dirty flag is not changed.
    void AddMissingEntries(const PlayerPrefsStore& other);

    bool IsDirty() const { return m_Dirty; }
    const Entries& GetEntries() const { return m_Entries; }

    // The file text of the store.
    CoreString ToXml() const;
    // Replaces the file atomically (mode 0600). False, with the old file and the dirty flag kept, on failure.
    bool WriteFile(const CoreString& path) const;
    // Merge a file or a text into the store: entries present replace entries of the same key, others stay.
    // False, changing nothing, when the text cannot be read, is too large or too deep, or is not XML.
    bool ReadFile(const CoreString& path);
    bool ReadXml(const char* text, size_t length);
    bool ReadXml(const CoreString& text) { return ReadXml(text.c_str(), text.size()); }

private:
    PrefValue* Insert(const CoreString& key, PrefKind kind);

    Entries m_Entries;
    bool m_Dirty = false;
};

// Standard Base64 (RFC 4648 alphabet, '=' padding).
CoreString PrefsBase64Encode(const uint8_t* bytes, uint32_t length);
// Stops at the first '=' or at the first character outside the alphabet; a trailing group of two or three
// characters gives one or two bytes, a single leftover character nothing.
CoreString PrefsBase64Decode(const char* text, size_t length);

// The text rules of the file, shared with its tests: %g with precision 6 in the classic locale.
CoreString FormatPrefFloat(float value);
// Leading whitespace, optional sign, digits; saturates at the int32 limits; 0 without digits.
int32_t ParsePrefInt(const char* text);
// [sign] digits [. digits] [e [sign] digits], rounded to float; 0 without digits.
float ParsePrefFloat(const char* text);
