#include "Runtime/BaseClasses/BootConfig.h"

#include <ctype.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <cinttypes>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Strings/StringComparison.h"

const char* const kBootConfigFileName = "boot.config";
const char* const kNoBootConfigMessage = "no boot config - using default values";

const char* const kBootConfigWaitForNativeDebugger = "wait-for-native-debugger";
const char* const kBootConfigWaitForManagedDebugger = "wait-for-managed-debugger";
const char* const kBootConfigGfxEnableGfxJobs = "gfx-enable-gfx-jobs";
const char* const kBootConfigGfxEnableNativeGfxJobs = "gfx-enable-native-gfx-jobs";
const char* const kBootConfigGfxDisableMtRendering = "gfx-disable-mt-rendering";
const char* const kBootConfigForceGfxJobs = "force-gfx-jobs";
const char* const kBootConfigForceGfxDirect = "force-gfx-direct";
const char* const kBootConfigForceGfxSt = "force-gfx-st";
const char* const kBootConfigForceGfxMt = "force-gfx-mt";
const char* const kBootConfigScriptingRuntimeVersion = "scripting-runtime-version";
const char* const kBootConfigMonoCodegen = "mono-codegen";
const char* const kBootConfigSingleInstance = "single-instance";

// Keys and values are blocks of the C library allocator, the text stored right after the links: the store
// is filled at the very start of main and lives until the process exits, outside the engine's labels.
struct BootConfigData::ValueNode
{
    ValueNode* next;
    char* Text() { return reinterpret_cast<char*>(this + 1); }
};

struct BootConfigData::KeyEntry
{
    KeyEntry* next;
    ValueNode* values;
    size_t length;
    char* Text() { return reinterpret_cast<char*>(this + 1); }
};

namespace
{
// File contents up to this size (with the terminating NUL) are parsed from the stack.
constexpr size_t kStackBufferSize = 1999;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineBreak(char c) { return !IsBlank(c) && isspace(static_cast<unsigned char>(c)); }

size_t Length(const char* text) { return text != nullptr ? std::strlen(text) : 0; }

bool EqualsIgnoringCase(const char* a, size_t aLength, const char* b, size_t bLength)
{
    return aLength == bLength && (aLength == 0 || StrNICmp(a, b, static_cast<uint32_t>(aLength)) == 0);
}
} // namespace

BootConfigData::KeyEntry* BootConfigData::FindKey(const char* key, size_t keyLength) const
{
    for (KeyEntry* entry = m_First; entry != nullptr; entry = entry->next)
    {
        if (EqualsIgnoringCase(entry->Text(), entry->length, key, keyLength))
            return entry;
    }
    return nullptr;
}

BootConfigData::KeyEntry* BootConfigData::FindOrAddKey(const char* key, size_t keyLength)
{
    if (KeyEntry* entry = FindKey(key, keyLength))
        return entry;
    KeyEntry* entry = static_cast<KeyEntry*>(malloc(sizeof(KeyEntry) + keyLength + 1));
    if (entry == nullptr)
        return nullptr;
    entry->next = nullptr;
    entry->values = nullptr;
    entry->length = keyLength;
    std::memcpy(entry->Text(), key, keyLength);
    entry->Text()[keyLength] = '\0';
    if (m_Last != nullptr)
        m_Last->next = entry;
    else
        m_First = entry;
    m_Last = entry;
    return entry;
}

void BootConfigData::FreeValues(KeyEntry* entry)
{
    ValueNode* value = entry->values;
    while (value != nullptr)
    {
        ValueNode* next = value->next;
        free(value);
        value = next;
    }
    entry->values = nullptr;
}

void BootConfigData::Clear()
{
    KeyEntry* entry = m_First;
    while (entry != nullptr)
    {
        KeyEntry* next = entry->next;
        FreeValues(entry);
        free(entry);
        entry = next;
    }
    m_First = m_Last = nullptr;
}

void BootConfigData::Append(const char* key, const char* value) { Append(key, Length(key), value, Length(value)); }

void BootConfigData::Append(const char* key, size_t keyLength, const char* value, size_t valueLength)
{
    if (key == nullptr)
        return;
    KeyEntry* entry = FindOrAddKey(key, keyLength);
    if (entry == nullptr || value == nullptr)
        return;
    ValueNode* node = static_cast<ValueNode*>(malloc(sizeof(ValueNode) + valueLength + 1));
    if (node == nullptr)
        return;
    node->next = nullptr;
    std::memcpy(node->Text(), value, valueLength);
    node->Text()[valueLength] = '\0';
    ValueNode** tail = &entry->values;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = node;
}

void BootConfigData::Set(const char* key, const char* value) { Set(key, Length(key), value, Length(value)); }

void BootConfigData::Set(const char* key, size_t keyLength, const char* value, size_t valueLength)
{
    if (key == nullptr)
        return;
    KeyEntry* entry = FindOrAddKey(key, keyLength);
    if (entry == nullptr)
        return;
    FreeValues(entry);
    if (value != nullptr)
        Append(key, keyLength, value, valueLength);
}

bool BootConfigData::HasKey(const char* key) const { return key != nullptr && FindKey(key, std::strlen(key)) != nullptr; }

const char* BootConfigData::GetValue(const char* key, int index) const
{
    if (key == nullptr || index < 0)
        return nullptr;
    const KeyEntry* entry = FindKey(key, std::strlen(key));
    if (entry == nullptr)
        return nullptr;
    ValueNode* value = entry->values;
    for (int i = 0; value != nullptr && i < index; ++i)
        value = value->next;
    return value != nullptr ? value->Text() : nullptr;
}

int BootConfigData::GetValueCount(const char* key) const
{
    const KeyEntry* entry = key != nullptr ? FindKey(key, std::strlen(key)) : nullptr;
    int count = 0;
    for (const ValueNode* value = entry != nullptr ? entry->values : nullptr; value != nullptr; value = value->next)
        ++count;
    return count;
}

int BootConfigData::GetValues(const char* key, const char** out, int max) const
{
    const KeyEntry* entry = key != nullptr ? FindKey(key, std::strlen(key)) : nullptr;
    if (entry == nullptr || out == nullptr || max <= 0)
        return 0;
    int count = 0;
    for (ValueNode* value = entry->values; value != nullptr && count < max; value = value->next)
        out[count++] = value->Text();
    return count;
}

int BootConfigData::GetKeyCount() const
{
    int count = 0;
    for (const KeyEntry* entry = m_First; entry != nullptr; entry = entry->next)
        ++count;
    return count;
}

void BootConfigData::ParseText(const char* text)
{
    if (text == nullptr)
        return;
    const char* p = text;
    for (;;)
    {
        while (*p != '\0' && isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (*p == '\0')
            return;
        const char* keyStart = p;
        while (*p != '\0' && *p != '=' && !IsLineBreak(*p))
            ++p;
        const char* keyEnd = p;
        while (keyEnd > keyStart && IsBlank(keyEnd[-1]))
            --keyEnd;
        if (*p == '\0')
        {
            if (keyEnd > keyStart)
                Append(keyStart, static_cast<size_t>(keyEnd - keyStart), nullptr, 0);
            return;
        }
        // A line break ends a key as '=' does, so a key alone on a line takes the next line as its value.
        // "\r\n" is one line break: files written on any system read alike.
        if (p[0] == '\r' && p[1] == '\n')
            ++p;
        ++p;
        while (IsBlank(*p))
            ++p;
        const char* valueStart = p;
        while (*p != '\0' && !IsLineBreak(*p))
            ++p;
        const char* valueEnd = p;
        while (valueEnd > valueStart && IsBlank(valueEnd[-1]))
            --valueEnd;
        Append(keyStart, static_cast<size_t>(keyEnd - keyStart), valueStart, static_cast<size_t>(valueEnd - valueStart));
        if (*p != '\0')
            ++p;
    }
}

void BootConfigData::MergeCommandLine(const char** argv, int argc)
{
    const char* currentKey = "";
    for (int i = 0; i < argc; ++i)
    {
        const char* argument = argv != nullptr ? argv[i] : nullptr;
        if (argument == nullptr)
            continue;
        if (argument[0] == '-' && argument[1] != '\0' && !isdigit(static_cast<unsigned char>(argument[1])))
        {
            currentKey = argument + 1;
            Set(currentKey, nullptr);
        }
        else
            Append(currentKey, argument);
    }
}

void BootConfigData::Init(const char** argv, int argc, const char* text)
{
    Clear();
    ParseText(text);
    MergeCommandLine(argv, argc);
}

void BootConfigData::InitFromCommandLine(const char** argv, int argc)
{
    Clear();
    MergeCommandLine(argv, argc);
}

bool BootConfigData::LoadFile(const char** argv, int argc, const char* path)
{
    FILE* file = path != nullptr ? fopen(path, "rb") : nullptr;
    if (file == nullptr)
        return false;
    // A size that cannot be determined (or a block that cannot be had) reads as an empty file.
    long size = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        size = ftell(file);
    if (size < 0 || fseek(file, 0, SEEK_SET) != 0)
        size = 0;
    char stackBuffer[kStackBufferSize];
    char* buffer = stackBuffer;
    const size_t wanted = static_cast<size_t>(size);
    size_t capacity = wanted;
    if (wanted + 1 > kStackBufferSize)
    {
        buffer = static_cast<char*>(MallocWithLabel(wanted + 1, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory));
        if (buffer == nullptr)
        {
            buffer = stackBuffer;
            capacity = 0;
        }
    }
    // The file may have shrunk since its size was taken: only what was read counts.
    const size_t read = fread(buffer, 1, capacity, file);
    buffer[read] = '\0';
    fclose(file);
    Init(argv, argc, buffer);
    if (buffer != stackBuffer)
        FreeWithLabel(buffer, kMemTempAlloc);
    return true;
}

bool BootConfigData::WriteFile(const char* path) const
{
    FILE* file = path != nullptr ? fopen(path, "wb") : nullptr;
    if (file == nullptr)
        return false;
    bool ok = true;
    for (KeyEntry* entry = m_First; entry != nullptr; entry = entry->next)
    {
        if (entry->values == nullptr)
        {
            ok = fprintf(file, "%s=\n", entry->Text()) >= 0 && ok;
            continue;
        }
        for (ValueNode* value = entry->values; value != nullptr; value = value->next)
            ok = fprintf(file, "%s=%s\n", entry->Text(), value->Text()) >= 0 && ok;
    }
    return fclose(file) == 0 && ok;
}

bool BootConfigData::ParseBool(const char* text, bool defaultValue)
{
    if (text == nullptr || text[0] == '\0')
        return true;
    for (const char* word : {"true", "yes", "1", "on"})
    {
        if (StrICmp(text, word) == 0)
            return true;
    }
    for (const char* word : {"false", "no", "0", "off"})
    {
        if (StrICmp(text, word) == 0)
            return false;
    }
    return defaultValue;
}

const char* BootConfigData::ParseString(const char* text, const char*) { return text; }

uint32_t BootConfigData::ParseUInt32(const char* text, uint32_t defaultValue)
{
    uint32_t value;
    return text != nullptr && sscanf(text, "%" SCNu32, &value) == 1 ? value : defaultValue;
}

int32_t BootConfigData::ParseInt32(const char* text, int32_t defaultValue)
{
    int32_t value;
    return text != nullptr && sscanf(text, "%" SCNd32, &value) == 1 ? value : defaultValue;
}

uint64_t BootConfigData::ParseUInt64(const char* text, uint64_t defaultValue)
{
    uint64_t value;
    return text != nullptr && sscanf(text, "%" SCNu64, &value) == 1 ? value : defaultValue;
}

int64_t BootConfigData::ParseInt64(const char* text, int64_t defaultValue)
{
    int64_t value;
    return text != nullptr && sscanf(text, "%" SCNd64, &value) == 1 ? value : defaultValue;
}

BootConfigData& GetBootConfig()
{
    // Constructed on first use (static initialisers may declare parameters before main); cleared at exit.
    static BootConfigData s_BootConfig;
    return s_BootConfig;
}

void InitBootConfig(const char** argv, int argc, const char* text) { GetBootConfig().Init(argv, argc, text); }
void InitBootConfigFromCommandLine(const char** argv, int argc) { GetBootConfig().InitFromCommandLine(argv, argc); }
bool LoadBootConfig(const char** argv, int argc, const char* path) { return GetBootConfig().LoadFile(argv, argc, path); }

bool LoadBootConfigFormatted(const char** argv, int argc, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    va_copy(copy, arguments);
    const int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    bool result = false;
    if (length >= 0)
    {
        char* path = static_cast<char*>(MallocWithLabel(static_cast<size_t>(length) + 1, 16, kMemTempAlloc));
        if (path != nullptr)
        {
            vsnprintf(path, static_cast<size_t>(length) + 1, format, arguments);
            result = LoadBootConfig(argv, argc, path);
            FreeWithLabel(path, kMemTempAlloc);
        }
    }
    va_end(arguments);
    return result;
}

bool BootConfigHasKey(const char* key) { return GetBootConfig().HasKey(key); }
const char* GetBootConfigValue(const char* key, int index) { return GetBootConfig().GetValue(key, index); }

bool BootConfigValueEquals(const char* key, const char* text)
{
    const char* value = GetBootConfigValue(key, 0);
    return value != nullptr && text != nullptr && StrICmp(value, text) == 0;
}
