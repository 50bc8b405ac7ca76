// The boot configuration: the key/value store the player fills before the engine starts, from the text file
// "boot.config" in the data folder and then from the command line (whose options win). Subsystems read it
// through BootConfigParameter objects that their static initialisers declare, or by key.
#pragma once

#include <cstddef>
#include <cstdint>

// The file in the data folder, and what main logs when it is missing.
extern const char* const kBootConfigFileName;     // "boot.config"
extern const char* const kNoBootConfigMessage;    // "no boot config - using default values"

// Keys the player reads.
extern const char* const kBootConfigWaitForNativeDebugger;  // "wait-for-native-debugger"
extern const char* const kBootConfigWaitForManagedDebugger; // "wait-for-managed-debugger"
extern const char* const kBootConfigGfxEnableGfxJobs;       // "gfx-enable-gfx-jobs"
extern const char* const kBootConfigGfxEnableNativeGfxJobs; // "gfx-enable-native-gfx-jobs"
extern const char* const kBootConfigGfxDisableMtRendering;  // "gfx-disable-mt-rendering"
extern const char* const kBootConfigForceGfxJobs;           // "force-gfx-jobs"
extern const char* const kBootConfigForceGfxDirect;         // "force-gfx-direct"
extern const char* const kBootConfigForceGfxSt;             // "force-gfx-st"
extern const char* const kBootConfigForceGfxMt;             // "force-gfx-mt"
extern const char* const kBootConfigScriptingRuntimeVersion; // "scripting-runtime-version"
extern const char* const kBootConfigMonoCodegen;            // "mono-codegen"
extern const char* const kBootConfigSingleInstance;         // "single-instance"

// Keys in the order they were first added, each with its values in the order they were added. Keys match
// ASCII case-insensitively over their whole length; values are kept byte for byte. A key may have no value.
class BootConfigData
{
public:
    BootConfigData() = default;
    ~BootConfigData() { Clear(); }
    BootConfigData(const BootConfigData&) = delete;
    BootConfigData& operator=(const BootConfigData&) = delete;

    // Clear, parse text (the file format), then merge the command line.
    void Init(const char** argv, int argc, const char* text);
    // Clear, then merge the command line.
    void InitFromCommandLine(const char** argv, int argc);
    // Reads the file and calls Init; false (store untouched) when it cannot be opened.
    bool LoadFile(const char** argv, int argc, const char* path);
    // Writes "key=value\n" for every value ("key=\n" for a key without values); false when the file cannot
    // be created.
    bool WriteFile(const char* path) const;
    // "-name" starts option "name" (its values replaced); other arguments are values of the current option,
    // the empty key before the first. "-" followed by a digit (a negative number) or alone is a value.
    void MergeCommandLine(const char** argv, int argc);

    bool HasKey(const char* key) const;
    // Value number index (from 0); null when the key is absent or has fewer values.
    const char* GetValue(const char* key, int index) const;
    int GetValueCount(const char* key) const;
    // Copies up to max value pointers in order; returns how many.
    int GetValues(const char* key, const char** out, int max) const;
    int GetKeyCount() const;

    // Adds the key when missing, then appends value when not null. A null key does nothing.
    void Append(const char* key, const char* value);
    void Append(const char* key, size_t keyLength, const char* value, size_t valueLength);
    // Adds the key when missing, drops all its values, then appends value when not null.
    void Set(const char* key, const char* value);
    void Set(const char* key, size_t keyLength, const char* value, size_t valueLength);
    void Clear();

    // Each parser takes the value text (null when the key has no value at that index) and the default.
    // True for null, "", "true", "yes", "1", "on"; false for "false", "no", "0", "off" (ASCII case ignored);
    // anything else gives the default.
    static bool ParseBool(const char* text, bool defaultValue);
    static const char* ParseString(const char* text, const char* defaultValue);
    static uint32_t ParseUInt32(const char* text, uint32_t defaultValue);
    static int32_t ParseInt32(const char* text, int32_t defaultValue);
    static uint64_t ParseUInt64(const char* text, uint64_t defaultValue);
    static int64_t ParseInt64(const char* text, int64_t defaultValue);

private:
    struct ValueNode;
    struct KeyEntry;
    KeyEntry* FindKey(const char* key, size_t keyLength) const;
    KeyEntry* FindOrAddKey(const char* key, size_t keyLength);
    static void FreeValues(KeyEntry* entry);
    void ParseText(const char* text);

    KeyEntry* m_First = nullptr;
    KeyEntry* m_Last = nullptr;
};

// The process-wide store, empty until main loads it.
BootConfigData& GetBootConfig();

void InitBootConfig(const char** argv, int argc, const char* text);
void InitBootConfigFromCommandLine(const char** argv, int argc);
bool LoadBootConfig(const char** argv, int argc, const char* path);
// The path formatted from format and the arguments, then LoadBootConfig.
bool LoadBootConfigFormatted(const char** argv, int argc, const char* format, ...) __attribute__((format(printf, 3, 4)));
bool BootConfigHasKey(const char* key);
const char* GetBootConfigValue(const char* key, int index);
// Value 0 exists and equals text ignoring ASCII case.
bool BootConfigValueEquals(const char* key, const char* text);

// A typed view of one key: the value at an index parsed by the type's parser, or the default when the key
// is missing. Declared by the subsystems that read the key, usually as statics.
template <typename T>
class BootConfigParameter
{
public:
    BootConfigParameter(const char* key, T defaultValue) : m_Store(&GetBootConfig()), m_Key(key), m_Default(defaultValue) {}
    BootConfigParameter(BootConfigData& store, const char* key, T defaultValue)
        : m_Store(&store), m_Key(key), m_Default(defaultValue)
    {
    }

    T Get(int index = 0) const
    {
        if (!m_Store->HasKey(m_Key))
            return m_Default;
        return Parse(m_Store->GetValue(m_Key, index), m_Default);
    }
    operator T() const { return Get(0); }
    const char* GetKey() const { return m_Key; }

private:
    static bool Parse(const char* text, bool defaultValue) { return BootConfigData::ParseBool(text, defaultValue); }
    static const char* Parse(const char* text, const char* defaultValue) { return BootConfigData::ParseString(text, defaultValue); }
    static uint32_t Parse(const char* text, uint32_t defaultValue) { return BootConfigData::ParseUInt32(text, defaultValue); }
    static int32_t Parse(const char* text, int32_t defaultValue) { return BootConfigData::ParseInt32(text, defaultValue); }
    static uint64_t Parse(const char* text, uint64_t defaultValue) { return BootConfigData::ParseUInt64(text, defaultValue); }
    static int64_t Parse(const char* text, int64_t defaultValue) { return BootConfigData::ParseInt64(text, defaultValue); }

    BootConfigData* m_Store;
    const char* m_Key;
    T m_Default;
};
