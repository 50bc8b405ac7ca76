// The serialized-file reader: header check, metadata parse of every supported version, the type fix-ups that
// follow it, object reads through the binary or converting back end, and the former-class-id table.
// Everything read from the file is hostile: the metadata is parsed from a buffer whose every read is bounds
// checked, counts are bounded by the bytes left, and indices into the tables are checked before use.
#include "Runtime/Serialize/SerializedObjectFile.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Containers/HashMap.h"
#include "Runtime/Loading/FileCacheReader.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/EngineVersionText.h"

const char* const kDefaultResourcesPath = "library/tolvo default resources";
const char* const kEditorDefaultResourcesPath = "library/tolvo editor resources";
const char* const kPlayerEngineVersionText = TOLVO_ENGINE_VERSION;

const char* const kBuildTargetNotCompatibleFormat =
    "The file can not be loaded because it was created for another build target that is not compatible with this "
    "platform.\nPlease make sure to build AssetBundles using the build target platform that it is used by.\nFile's "
    "Build target is: %d\n";
const char* const kUnableToLoadTypeInformationMessage = "Unable to load type information from this file.";
const char* const kScriptExtractionFailureMessage = "Script extraction failure";
const char* const kInvalidSerializedFileFormat = "Invalid serialized file. File: \"%s\"";
const char* const kInvalidSerializedFileVersionFormat = "Invalid serialized file version. File: \"%s\". Expected version: ";
const char* const kInvalidSerializedFileVersionActual = ". Actual version: %s.";
const char* const kMismatchedScriptLayoutFormat =
    "A script behaviour (%s) has a different serialization layout when loading. (Read %d bytes but expected %d "
    "bytes)\nDid you #ifdef TOLVO_EDITOR a section of your serialized properties in any of your scripts?";
const char* const kMismatchedUnknownClassFormat =
    "Mismatched serialization in an unknown class. (Read %d bytes but expected %d bytes)";
const char* const kMismatchedBuiltinClassFormat =
    "Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)";
const char* const kMismatchedUnknownClassIDFormat =
    "Mismatched serialization in the unknown class with type id '%d'. (Read %d bytes but expected %d bytes)";
const char* const kScriptUnknownOrNotLoadedText = "script unknown or not yet loaded";
const char* const kScriptProbablyFormat = "probably %s?";

namespace
{
// The file object is always freed under this label, whatever label it was given.
constexpr MemoryLabel kSerializedFileObjectLabel = kMemSerialization;

typedef HashMap<int32_t, int32_t> FormerClassIDMap;
FormerClassIDMap* g_FormerClassIDTable = nullptr;

// Attribute identities: never registered, only their addresses matter.
Type s_FormerClassIDsAttribute;
Type s_FormerClassIDAttribute;

// The bytes an object's read took, for a mismatch report: where a read was refused, the end it asked for
// (the cursor stops before a refused read, so its position alone can equal the stored size).
uint32_t BytesAskedFor(const BlockReadCursor& cursor, uint32_t position, uint32_t consumed)
{
    const uint64_t refused = cursor.GetRefusedEnd();
    if (refused <= position)
        return consumed;
    return static_cast<uint32_t>(std::min<uint64_t>(refused - position, 0x7FFFFFFF));
}

void ReportError(const CoreString& message)
{
    ReportLogMessage(message.c_str(), kLogModeError, __FILE__, __LINE__);
}

// Bounds-checked reads from the metadata buffer in the file's byte order. Any read past the end marks the
// reader failed and yields zeros; alignment is measured from the buffer start.
class MetadataReader
{
public:
    MetadataReader(const uint8_t* data, uint32_t size, bool swap) : m_Begin(data), m_Cur(data), m_End(data + size), m_Swap(swap) {}

    template <class T>
    T Read()
    {
        T value{};
        if (static_cast<size_t>(m_End - m_Cur) < sizeof(T))
        {
            m_Failed = true;
            m_Cur = m_End;
            return value;
        }
        std::memcpy(&value, m_Cur, sizeof(T));
        m_Cur += sizeof(T);
        if (m_Swap && sizeof(T) > 1)
            value = Swap(value);
        return value;
    }
    // Four u32 words in the file's byte order.
    void ReadWords(uint32_t words[4])
    {
        for (int i = 0; i < 4; ++i)
            words[i] = Read<uint32_t>();
    }
    // A NUL-terminated text inside the buffer; null (failed) when the terminator is missing.
    const char* ReadText(uint32_t* length = nullptr)
    {
        const void* nul = m_Cur < m_End ? std::memchr(m_Cur, 0, static_cast<size_t>(m_End - m_Cur)) : nullptr;
        if (nul == nullptr)
        {
            m_Failed = true;
            m_Cur = m_End;
            return nullptr;
        }
        const char* text = reinterpret_cast<const char*>(m_Cur);
        if (length != nullptr)
            *length = static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - m_Cur);
        m_Cur = static_cast<const uint8_t*>(nul) + 1;
        return text;
    }
    void Skip(uint32_t size)
    {
        if (static_cast<uint64_t>(m_End - m_Cur) < size)
        {
            m_Failed = true;
            m_Cur = m_End;
            return;
        }
        m_Cur += size;
    }
    void Align4()
    {
        const uint32_t offset = static_cast<uint32_t>(m_Cur - m_Begin);
        Skip(((offset + 3) & ~3u) - offset);
    }
    // A stored count that each element of at least minimumSize bytes must fit into what is left.
    bool ReadCount(int32_t& count, uint32_t minimumSize)
    {
        count = Read<int32_t>();
        if (m_Failed || count < 0 || static_cast<uint64_t>(count) * minimumSize > Remaining())
        {
            m_Failed = true;
            return false;
        }
        return true;
    }
    uint64_t Remaining() const { return static_cast<uint64_t>(m_End - m_Cur); }
    bool Failed() const { return m_Failed; }
    bool AtEnd() const { return m_Cur == m_End; }
    const uint8_t*& Cursor() { return m_Cur; }
    const uint8_t* End() const { return m_End; }
    void Fail() { m_Failed = true; }

private:
    template <class T>
    static T Swap(T value)
    {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        std::reverse(bytes, bytes + sizeof(T));
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

    const uint8_t* m_Begin;
    const uint8_t* m_Cur;
    const uint8_t* m_End;
    bool m_Swap;
    bool m_Failed = false;
};

uint32_t LoadBigEndian32(const uint8_t* bytes)
{
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
}

uint32_t SwapIfNeeded(uint32_t value, bool swap)
{
    return swap ? __builtin_bswap32(value) : value;
}

// Signed-high-word, unsigned-low-word order of local identifiers (the same as signed 64-bit order).
bool LocalIdentifierLess(int64_t a, int64_t b)
{
    return a < b;
}

const Type* TypeForClassID(int32_t classID)
{
    if (classID < 0)
        return nullptr;
    if (const Type* type = FindTypeByClassID(classID))
        return type;
    return FindOrCreateTypeByClassID(classID);
}

void FreeTree(TypeTree*& tree)
{
    if (tree != nullptr)
    {
        TOLVO_DELETE(tree, kMemTypeTree);
        tree = nullptr;
    }
}
}

bool IsBuildTargetAccepted(int32_t buildTarget)
{
    static const int32_t kAccepted[] = {2, 3, 4, 5, 17, 19, 21, 24, 25, 27};
    return std::find(std::begin(kAccepted), std::end(kAccepted), buildTarget) != std::end(kAccepted);
}

// ---------------------------------------------------------------------------------------------------------------
// Script references in raw object data (files of version 10 and older)

bool ReadScriptReference(const TypeTree& tree, uint64_t base, uint64_t limit, CacheReaderBase& reader, bool swap,
                         SerializedPPtr& out)
{
    uint64_t offset = 0;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const TypeTreeNode& node = child.GetNode();
        if (node.m_ByteSize == -1)
            return false;
        if (std::strcmp(child.Name(), "m_Script") == 0)
        {
            const uint64_t position = base + offset;
            // The reference must lie inside the object's data and the source.
            if (position + 8 > limit || position + 8 > reader.GetLength())
                return false;
            uint32_t words[2] = {0, 0};
            reader.ReadUncached(words, static_cast<uint32_t>(position), 8);
            out.m_FileID = static_cast<int32_t>(SwapIfNeeded(words[0], swap));
            out.m_PathID = static_cast<int32_t>(SwapIfNeeded(words[1], swap));
            return true;
        }
        // Sizes are non-negative here (-1 ended the walk above, other negatives are treated as corrupt).
        if (node.m_ByteSize < 0)
            return false;
        offset += static_cast<uint32_t>(node.m_ByteSize);
        if ((node.m_MetaFlag & kFieldAlignBytes) != 0)
            offset = (offset + 3) & ~static_cast<uint64_t>(3);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Construction and lifetime

SerializedObjectFile::SerializedObjectFile(MemoryLabel label)
    : m_Types(label), m_Label(label), m_Objects(label), m_ScriptTypes(label), m_ExternalChunks(label)
{
}

SerializedObjectFile::~SerializedObjectFile()
{
    if (m_Cache != nullptr)
        TOLVO_DELETE(m_Cache, m_Label);
    m_Cache = nullptr;
    DestroyResourceImages(m_ResourceImages);
    ClearTables();
}

void SerializedObjectFile::ClearTables()
{
    for (FileIdentifier* chunk : m_ExternalChunks)
    {
        for (uint32_t i = 0; i < kExternalChunkSize; ++i)
            chunk[i].~FileIdentifier();
        FreeWithLabel(chunk, m_Label);
    }
    m_ExternalChunks.clear();
    m_ExternalCount = 0;
    m_ScriptTypes.clear();
    m_Objects.clear();
    for (TypeTableEntry& entry : m_Types)
        FreeTree(entry.tree);
    m_Types.clear();
}

void SerializedObjectFile::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        this->~SerializedObjectFile();
        FreeWithLabel(this, kSerializedFileObjectLabel);
    }
}

int32_t SerializedObjectFile::Open(const CoreString& path, ResourceImage* images[kResourceGroupCount],
                                   uint32_t cacheBlockSize, bool cacheFlag, uint32_t flags, uint32_t startOffset,
                                   int64_t length)
{
    for (int i = 0; i < kResourceGroupCount; ++i)
        m_ResourceImages[i] = images != nullptr ? images[i] : nullptr;
    CacheReaderBase* cache = TOLVO_NEW(FileCacheReader, m_Label)(m_Label, path, cacheBlockSize, cacheFlag);
    return OpenFromCache(cache, flags, startOffset, length);
}

int32_t SerializedObjectFile::OpenFromCache(CacheReaderBase* cache, uint32_t flags, uint32_t startOffset,
                                            int64_t length)
{
    if (m_Cache != nullptr)
        TOLVO_DELETE(m_Cache, m_Label);
    m_Cache = cache;
    m_StartOffset = startOffset;
    m_GivenLength = length;
    const uint64_t sourceLength = cache->GetLength();
    // A given length beyond the source is cut to the source: nothing past it can be read.
    m_AvailableLength = static_cast<uint32_t>(length < 0 || static_cast<uint64_t>(length) > sourceLength ? sourceLength
                                                                                                       : static_cast<uint64_t>(length));
    m_SwapBytes = (flags & kSerializeSwapEndianness) != 0 ? 1 : 0;
    m_Flags = flags | kSerializeFileOpened;
    return ReadHeaderAndMetadata();
}

int32_t SerializedObjectFile::ReopenWithFlags(uint32_t flags)
{
    if (m_Cache == nullptr)
        return 0;
    m_SwapBytes = (flags & kSerializeSwapEndianness) != 0 ? 1 : 0;
    m_Flags = flags | kSerializeFileOpened;
    return ReadHeaderAndMetadata();
}

// ---------------------------------------------------------------------------------------------------------------
// Header check and metadata parse

int32_t SerializedObjectFile::ReadHeaderAndMetadata()
{
    ClearTables();
    m_BuildTarget = -2;
    m_TypeTreesEnabled = 1;

    const uint64_t available = m_AvailableLength;
    // The header itself must lie inside the available bytes (counted from the source's start).
    if (available < kSerializedFileHeaderSize || m_StartOffset + static_cast<uint64_t>(kSerializedFileHeaderSize) > available)
        return kSerializedFileOpenInvalid;
    uint8_t header[kSerializedFileHeaderSize];
    m_Cache->ReadUncached(header, m_StartOffset, kSerializedFileHeaderSize);
    const uint32_t metadataSize = LoadBigEndian32(header + 0);
    const uint32_t fileSize = LoadBigEndian32(header + 4);
    const uint32_t version = LoadBigEndian32(header + 8);
    uint32_t dataOffset = LoadBigEndian32(header + 12);
    if (metadataSize == 0xFFFFFFFFu || version == 1)
        return kSerializedFileOpenInvalid;
    if (version > static_cast<uint32_t>(kLatestSerializedFileVersion))
        return kSerializedFileOpenTooNew;
    m_Version = static_cast<int32_t>(version);

    const uint64_t start = m_StartOffset;
    uint64_t metadataPosition = 0; // relative to the file start
    uint64_t metadataLength = 0;
    uint64_t dataEnd = 0;
    uint8_t endianness = 0;
    if (version >= 9)
    {
        if (start + fileSize > available || fileSize < dataOffset || fileSize == 0 || fileSize == 0xFFFFFFFFu)
            return kSerializedFileOpenInvalid;
        // The metadata block must lie inside the file.
        if (static_cast<uint64_t>(kSerializedFileHeaderSize) + metadataSize > fileSize)
            return kSerializedFileOpenInvalid;
        endianness = header[16];
        metadataPosition = kSerializedFileHeaderSize;
        metadataLength = metadataSize;
        dataEnd = fileSize;
    }
    else
    {
        if (metadataSize == 0 || start + fileSize > available || metadataSize > fileSize)
            return kSerializedFileOpenInvalid;
        dataOffset = 0;
        const uint64_t endianPosition = static_cast<uint64_t>(fileSize) - metadataSize;
        m_Cache->ReadUncached(&endianness, static_cast<uint32_t>(start + endianPosition), 1);
        metadataPosition = endianPosition + 1;
        metadataLength = metadataSize - 1u;
        dataEnd = endianPosition;
    }
    if (endianness >= 2)
        return kSerializedFileOpenInvalid;
    m_SwapBytes = endianness;
    if (m_SwapBytes)
        m_Flags |= kSerializeSwapEndianness;
    else
        m_Flags &= ~static_cast<uint32_t>(kSerializeSwapEndianness);

    // The metadata is parsed from a temporary copy; small blocks live on the stack.
    uint8_t stackBuffer[2000];
    uint8_t* buffer = stackBuffer;
    if (metadataLength + 3 >= sizeof(stackBuffer))
        buffer = static_cast<uint8_t*>(TOLVO_MALLOC(kMemTempAlloc, metadataLength));
    if (metadataLength != 0)
        m_Cache->ReadUncached(buffer, static_cast<uint32_t>(start + metadataPosition), static_cast<uint32_t>(metadataLength));
    const bool parsed = ParseMetadata(buffer, static_cast<uint32_t>(metadataLength), dataOffset, dataEnd);
    if (buffer != stackBuffer)
        TOLVO_FREE(kMemTempAlloc, buffer);
    if (!parsed)
    {
        ClearTables();
        return kSerializedFileOpenInvalid;
    }
    ApplyTypeFixups();
    return kSerializedFileOpenSuccess;
}

int32_t SerializedObjectFile::FindOrAddTypeEntry(const Type* type, uint8_t stripped, int16_t scriptTypeIndex,
                                                 int32_t source)
{
    const int32_t classID = type != nullptr ? type->GetPersistentTypeID() : -1;
    const bool sourceMatches = source < 0 || m_Types[static_cast<uint32_t>(source)].GetClassID() == classID;
    if (sourceMatches)
    {
        for (uint32_t i = 0; i < m_Types.size(); ++i)
        {
            const TypeTableEntry& entry = m_Types[i];
            if (entry.GetClassID() == classID && entry.stripped == stripped && entry.scriptTypeIndex == scriptTypeIndex)
                return static_cast<int32_t>(i);
        }
    }
    TypeTableEntry added;
    added.type = type;
    added.stripped = stripped;
    added.treeDescribesClass = 1;
    added.scriptTypeIndex = scriptTypeIndex;
    if (source >= 0)
    {
        const TypeTableEntry& from = m_Types[static_cast<uint32_t>(source)];
        if (from.typeHash != added.typeHash)
        {
            if (from.tree != nullptr)
                added.tree = TOLVO_NEW(TypeTree, kMemTypeTree)(*from.tree);
            added.typeHash = from.typeHash;
        }
    }
    m_Types.push_back(added);
    return static_cast<int32_t>(m_Types.size() - 1);
}

bool SerializedObjectFile::ParseMetadata(const uint8_t* data, uint32_t size, uint64_t dataOffset, uint64_t dataEnd)
{
    const int32_t version = m_Version;
    const bool swap = m_SwapBytes != 0;
    MetadataReader reader(data, size, swap);

    // 1. Engine version text and build target.
    const char* engineVersion = "";
    if (version >= 7)
    {
        engineVersion = reader.ReadText();
        if (engineVersion == nullptr)
            return false;
    }
    if (version >= 8)
    {
        m_BuildTarget = reader.Read<int32_t>();
        if (reader.Failed())
            return false;
        if (!IsBuildTargetAccepted(m_BuildTarget))
        {
            ReportError(Format(kBuildTargetNotCompatibleFormat, m_BuildTarget));
            return false;
        }
    }
    m_TypeTreesEnabled = 1;
    if (version >= 13)
        m_TypeTreesEnabled = reader.Read<uint8_t>() != 0 ? 1 : 0;

    // 2-3. Type table. A type entry takes at least its class id.
    int32_t typeCount = 0;
    if (!reader.ReadCount(typeCount, 4))
        return false;
    if (typeCount < 1 && version < 16)
    {
        ErrorString(kUnableToLoadTypeInformationMessage);
        return false;
    }
    std::map<int32_t, int32_t> classIDToEntry; // stored class-id value -> entry (version 15 and older)
    m_Types.reserve(static_cast<uint32_t>(typeCount));
    for (int32_t i = 0; i < typeCount; ++i)
    {
        const int32_t storedClassID = reader.Read<int32_t>();
        int32_t classID = storedClassID;
        if (version <= 15 && classID < 0)
            classID = -1;
        TypeTableEntry entry;
        if (version >= 16)
            entry.stripped = reader.Read<uint8_t>();
        if (version >= 17)
            entry.scriptTypeIndex = reader.Read<int16_t>();
        if (version >= 13)
        {
            if (classID == kMonoBehaviourClassID || classID == -1)
                reader.ReadWords(entry.scriptHash.hashData.u32);
            reader.ReadWords(entry.typeHash.hashData.u32);
        }
        if (reader.Failed())
            return false;
        entry.type = classID == -1 ? nullptr : TypeForClassID(classID);
        if (m_TypeTreesEnabled)
        {
            entry.tree = TOLVO_NEW(TypeTree, kMemTypeTree)(kMemTypeTree);
            const bool read = ReadTypeTree(*entry.tree, reader.Cursor(), reader.End(), version, swap);
            if (!read)
            {
                FreeTree(entry.tree);
                return false;
            }
        }
        m_Types.push_back(entry);
        if (version <= 15)
            classIDToEntry[storedClassID] = i;
    }
    const uint32_t storedTypeCount = m_Types.size();
    if (version >= 7 && version <= 13)
        reader.Skip(4);

    // 4-8. Object table.
    uint32_t entrySize = 20;
    if (version == 14)
        entrySize = 24;
    else if (version == 15)
        entrySize = 25;
    else if (version == 16)
        entrySize = 23;
    int32_t objectCount = 0;
    if (!reader.ReadCount(objectCount, entrySize))
        return false;
    m_Objects.reserve(static_cast<uint32_t>(objectCount));
    dynamic_array<uint8_t> claimed(kMemTempAlloc);
    claimed.resize_initialized(storedTypeCount, 0);
    for (int32_t i = 0; i < objectCount; ++i)
    {
        if (version >= 14)
            reader.Align4();
        ObjectTableEntry object;
        object.localIdentifierInFile = version >= 14 ? reader.Read<int64_t>() : static_cast<int64_t>(reader.Read<int32_t>());
        const uint32_t byteStart = reader.Read<uint32_t>();
        object.byteSize = reader.Read<uint32_t>();
        const int32_t typeReference = reader.Read<int32_t>();
        int32_t objectClassID = -1;
        if (version <= 15)
            objectClassID = reader.Read<int16_t>();
        if (version <= 10)
            reader.Skip(2);
        int16_t scriptTypeIndex = -1;
        if (version >= 11 && version <= 16)
            scriptTypeIndex = reader.Read<int16_t>();
        uint8_t stripped = 0;
        if (version >= 15 && version <= 16)
            stripped = reader.Read<uint8_t>();
        if (reader.Failed())
            return false;

        // The data range: tested before anything reads object data (script extraction below).
        const uint64_t dataPosition = dataOffset + byteStart;
        const uint64_t dataLimit = dataPosition + object.byteSize;
        if (dataLimit > 0xFFFFFFFFull || dataLimit > dataEnd)
            return false;
        object.dataPosition = static_cast<uint32_t>(dataPosition);

        // Entries must come in ascending local-identifier order: lookups bisect the table.
        if (!m_Objects.empty() && !LocalIdentifierLess(m_Objects.back().localIdentifierInFile, object.localIdentifierInFile))
            return false;

        int32_t typeIndex = 0;
        if (version >= 16)
        {
            // A stored index outside the table is never used.
            if (typeReference < 0 || static_cast<uint32_t>(typeReference) >= m_Types.size())
                return false;
            typeIndex = typeReference;
        }
        else
        {
            auto found = classIDToEntry.find(typeReference);
            if (found == classIDToEntry.end())
                found = classIDToEntry.emplace(typeReference, 0).first;
            typeIndex = found->second;
        }

        if (version <= 15)
        {
            const Type* objectType = TypeForClassID(objectClassID);
            TypeTableEntry& entry = m_Types[static_cast<uint32_t>(typeIndex)];
            if (entry.type == nullptr || entry.type->GetPersistentTypeID() == -1)
            {
                entry.type = objectType;
                entry.treeDescribesClass = 0;
            }
            else if (entry.GetClassID() != (objectType != nullptr ? objectType->GetPersistentTypeID() : -1))
            {
                typeIndex = FindOrAddTypeEntry(objectType, stripped, scriptTypeIndex, typeIndex);
                m_Types[static_cast<uint32_t>(typeIndex)].treeDescribesClass = 0;
            }
        }

        if (version <= 10 && m_Types[static_cast<uint32_t>(typeIndex)].GetClassID() == kMonoBehaviourClassID)
        {
            const TypeTableEntry& entry = m_Types[static_cast<uint32_t>(typeIndex)];
            SerializedPPtr script;
            const uint64_t base = m_StartOffset + dataPosition;
            if (entry.tree == nullptr ||
                !ReadScriptReference(*entry.tree, base, m_StartOffset + dataLimit, *m_Cache, swap, script))
            {
                ErrorString(kScriptExtractionFailureMessage);
                return false;
            }
            int32_t found = -1;
            for (uint32_t s = 0; s < m_ScriptTypes.size() && found < 0; ++s)
            {
                if (m_ScriptTypes[s].fileIndex == script.m_FileID && m_ScriptTypes[s].localIdentifier == script.m_PathID)
                    found = static_cast<int32_t>(s);
            }
            if (found < 0)
            {
                // Script type indices are int16.
                if (m_ScriptTypes.size() >= 0x7FFF)
                {
                    ReportError(Format(kInvalidSerializedFileFormat, m_Cache->GetSourceName().c_str()));
                    return false;
                }
                m_ScriptTypes.push_back(ScriptTypeReference{script.m_FileID, script.m_PathID});
                found = static_cast<int32_t>(m_ScriptTypes.size() - 1);
            }
            scriptTypeIndex = static_cast<int16_t>(found);
        }

        if (version <= 16)
        {
            TypeTableEntry& entry = m_Types[static_cast<uint32_t>(typeIndex)];
            const bool original = static_cast<uint32_t>(typeIndex) < storedTypeCount;
            if (original && claimed[static_cast<uint32_t>(typeIndex)] == 0)
            {
                claimed[static_cast<uint32_t>(typeIndex)] = 1;
                entry.stripped = stripped;
                entry.scriptTypeIndex = scriptTypeIndex;
            }
            else
            {
                if (stripped != entry.stripped)
                {
                    ReportError(Format(kInvalidSerializedFileFormat, m_Cache->GetSourceName().c_str()));
                    return false;
                }
                if (scriptTypeIndex != entry.scriptTypeIndex)
                    typeIndex = FindOrAddTypeEntry(entry.type, stripped, scriptTypeIndex, typeIndex);
            }
        }
        object.typeIndex = static_cast<uint32_t>(typeIndex);
        m_Objects.push_back(object);
    }

    // 9. Files without type trees must come from this engine version.
    if (!m_Objects.empty() && !m_TypeTreesEnabled && (m_Flags & kSerializeBuiltinResources) == 0)
    {
        const char* lineBreak = std::strchr(engineVersion, '\n');
        const bool matches = lineBreak != nullptr ? std::strcmp(lineBreak + 1, "2") == 0
                                                  : std::strcmp(engineVersion, kPlayerEngineVersionText) == 0;
        if (!matches)
        {
            CoreString message = Format(kInvalidSerializedFileVersionFormat, m_Cache->GetSourceName().c_str());
            message += kPlayerEngineVersionText;
            message += Format(kInvalidSerializedFileVersionActual, engineVersion);
            ReportError(message);
            return false;
        }
    }

    // 10. Script types and external references.
    if (version >= 11)
    {
        int32_t scriptCount = 0;
        if (!reader.ReadCount(scriptCount, version >= 14 ? 12 : 8))
            return false;
        m_ScriptTypes.reserve(static_cast<uint32_t>(scriptCount));
        for (int32_t i = 0; i < scriptCount; ++i)
        {
            ScriptTypeReference script;
            script.fileIndex = reader.Read<int32_t>();
            if (version >= 14)
            {
                reader.Align4();
                script.localIdentifier = reader.Read<int64_t>();
            }
            else
            {
                script.localIdentifier = reader.Read<int32_t>();
            }
            if (reader.Failed())
                return false;
            m_ScriptTypes.push_back(script);
        }
    }
    // Script type indices (stored in type entries or object entries) must name a script type.
    for (TypeTableEntry& entry : m_Types)
    {
        if (entry.scriptTypeIndex < -1 || (entry.scriptTypeIndex >= 0 && static_cast<uint32_t>(entry.scriptTypeIndex) >= m_ScriptTypes.size()))
        {
            ReportError(Format(kInvalidSerializedFileFormat, m_Cache->GetSourceName().c_str()));
            return false;
        }
    }

    int32_t externalCount = 0;
    if (!reader.ReadCount(externalCount, 1 + (version >= 6 ? 1 : 0) + (version >= 5 ? 20 : 0)))
        return false;
    for (int32_t i = 0; i < externalCount; ++i)
    {
        FileIdentifier identifier;
        if (version >= 6 && reader.ReadText() == nullptr)
            return false;
        if (version >= 5)
        {
            reader.ReadWords(identifier.guid.data);
            identifier.type = reader.Read<int32_t>();
        }
        uint32_t length = 0;
        const char* path = reader.ReadText(&length);
        if (path == nullptr || reader.Failed())
            return false;
        identifier.path = CoreString(path, length, kMemString);
        AddExternal(identifier);
    }
    if (version >= 5 && reader.ReadText() == nullptr)
        return false;
    return !reader.Failed() && reader.AtEnd();
}

void SerializedObjectFile::ApplyTypeFixups()
{
    for (ObjectTableEntry& object : m_Objects)
    {
        const TypeTableEntry& entry = m_Types[object.typeIndex];
        if (entry.GetClassID() == kMonoBehaviourClassID && entry.scriptTypeIndex != -1)
        {
            const ScriptTypeReference& script = m_ScriptTypes[static_cast<uint32_t>(entry.scriptTypeIndex)];
            if (script.fileIndex >= 1 && static_cast<uint32_t>(script.fileIndex) <= m_ExternalCount &&
                IsLegacyTerrainScriptReference(GetExternal(static_cast<uint32_t>(script.fileIndex - 1)),
                                               script.localIdentifier) != -1)
            {
                const uint8_t stripped = entry.stripped;
                object.typeIndex = static_cast<uint32_t>(
                    FindOrAddTypeEntry(TypeForClassID(kTerrainClassID), stripped, -1, static_cast<int32_t>(object.typeIndex)));
            }
            continue;
        }
        if (entry.type == nullptr)
            continue;
        const int32_t classID = entry.type->GetPersistentTypeID();
        const int32_t remapped = RemapFormerClassID(classID);
        if (remapped == classID)
            continue;
        const uint8_t stripped = entry.stripped;
        object.typeIndex = static_cast<uint32_t>(
            FindOrAddTypeEntry(remapped == -1 ? nullptr : TypeForClassID(remapped), stripped, -1,
                               static_cast<int32_t>(object.typeIndex)));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Queries

const ObjectTableEntry* SerializedObjectFile::FindObject(int64_t localIdentifier) const
{
    const ObjectTableEntry* begin = m_Objects.begin();
    const ObjectTableEntry* end = m_Objects.end();
    // Objects are mostly asked for in table order (a whole file, each object once to make and once to read):
    // the last answer and the entry after it are tried first, as the first entry of their identifier.
    const uint32_t size = m_Objects.size();
    const uint32_t hint = m_FindHint.load(std::memory_order_relaxed);
    for (uint32_t i = hint; i < size && i < hint + 2; ++i)
    {
        if (begin[i].localIdentifierInFile == localIdentifier &&
            (i == 0 || begin[i - 1].localIdentifierInFile != localIdentifier))
        {
            m_FindHint.store(i, std::memory_order_relaxed);
            return begin + i;
        }
    }
    const ObjectTableEntry* found = std::lower_bound(
        begin, end, localIdentifier,
        [](const ObjectTableEntry& entry, int64_t id) { return LocalIdentifierLess(entry.localIdentifierInFile, id); });
    if (found == end || found->localIdentifierInFile != localIdentifier)
        return nullptr;
    m_FindHint.store(static_cast<uint32_t>(found - begin), std::memory_order_relaxed);
    return found;
}

const Type* SerializedObjectFile::GetObjectType(int64_t localIdentifier) const
{
    const ObjectTableEntry* object = FindObject(localIdentifier);
    return object != nullptr ? m_Types[object->typeIndex].type : nullptr;
}

bool SerializedObjectFile::GetObjectTypeAndScript(int64_t localIdentifier, const Type*& type, SerializedPPtr& script,
                                                  MemoryLabel& label) const
{
    const ObjectTableEntry* object = FindObject(localIdentifier);
    if (object == nullptr)
        return false;
    const TypeTableEntry& entry = m_Types[object->typeIndex];
    type = entry.type;
    script.m_FileID = -1;
    script.m_PathID = 0;
    if (entry.scriptTypeIndex >= 0)
    {
        const ScriptTypeReference& reference = m_ScriptTypes[static_cast<uint32_t>(entry.scriptTypeIndex)];
        script.m_FileID = reference.fileIndex;
        script.m_PathID = reference.localIdentifier;
    }
    label = m_Label;
    return true;
}

int64_t SerializedObjectFile::GetHighestLocalIdentifier() const
{
    return m_Objects.empty() ? 0 : m_Objects.back().localIdentifierInFile;
}

void SerializedObjectFile::CollectLoadableObjectIDs(dynamic_array<int64_t>& out) const
{
    out.reserve(out.size() + m_Objects.size());
    for (const ObjectTableEntry& object : m_Objects)
    {
        const Type* type = m_Types[object.typeIndex].type;
        if (type != nullptr && type->GetFactory() != nullptr)
            out.push_back(object.localIdentifierInFile);
    }
}

void SerializedObjectFile::CollectAllObjectIDs(dynamic_array<int64_t>& out) const
{
    out.reserve(out.size() + m_Objects.size());
    for (const ObjectTableEntry& object : m_Objects)
        out.push_back(object.localIdentifierInFile);
}

uint32_t SerializedObjectFile::GetObjectDataPosition(int64_t localIdentifier) const
{
    const ObjectTableEntry* object = FindObject(localIdentifier);
    return object != nullptr ? object->dataPosition : 0;
}

uint32_t SerializedObjectFile::GetObjectByteSize(int64_t localIdentifier) const
{
    const ObjectTableEntry* object = FindObject(localIdentifier);
    return object != nullptr ? object->byteSize : 0;
}

const TypeTree* SerializedObjectFile::GetObjectTypeTree(int64_t localIdentifier) const
{
    const ObjectTableEntry* object = FindObject(localIdentifier);
    return object != nullptr ? m_Types[object->typeIndex].tree : nullptr;
}

void SerializedObjectFile::AddExternal(const FileIdentifier& identifier)
{
    const uint32_t slot = m_ExternalCount % kExternalChunkSize;
    if (slot == 0 && m_ExternalCount / kExternalChunkSize == m_ExternalChunks.size())
    {
        FileIdentifier* chunk = static_cast<FileIdentifier*>(MallocWithLabel(
            sizeof(FileIdentifier) * kExternalChunkSize, 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        for (uint32_t i = 0; i < kExternalChunkSize; ++i)
            new (&chunk[i]) FileIdentifier();
        m_ExternalChunks.push_back(chunk);
    }
    FileIdentifier& target = m_ExternalChunks[m_ExternalCount / kExternalChunkSize][slot];
    target.path = CoreString(identifier.path.c_str(), identifier.path.size(), kMemString);
    target.type = identifier.type;
    target.guid = identifier.guid;
    ++m_ExternalCount;
}

const FileIdentifier& SerializedObjectFile::GetExternal(uint32_t index) const
{
    return m_ExternalChunks[index / kExternalChunkSize][index % kExternalChunkSize];
}

// ---------------------------------------------------------------------------------------------------------------
// Reading objects

bool SerializedObjectFile::ReadObject(int64_t localIdentifier, int32_t mode, bool persistent,
                                      const TypeTree** outTree, bool* outReadByConversion, Object& object)
{
    if (outReadByConversion != nullptr)
        *outReadByConversion = false;
    const ObjectTableEntry* found = FindObject(localIdentifier);
    if (found == nullptr)
        return false;
    const ObjectTableEntry entryCopy = *found;
    TypeTableEntry& entry = m_Types[entryCopy.typeIndex];
    Object::SetIsPersistent(&object, persistent);

    if (m_TypeTreesEnabled && entry.comparison == -1 && entry.treeDescribesClass)
    {
        TypeTree current(kMemTypeTree);
        BuildObjectTypeTree(object, current, m_Flags | kSerializeBuildTypeTreeOnly);
        entry.comparison = entry.tree != nullptr && TypeTreeLayoutsEqual(entry.tree->Root(), current.Root()) ? 0 : 1;
    }

    uint32_t readFlags = m_Flags | kSerializeForFile;
    if (m_SwapBytes)
        readFlags |= kSerializeSwapEndianness;
    if (mode == 1)
        readFlags |= kSerializeLoadThroughManager;
    const uint32_t position = m_StartOffset + entryCopy.dataPosition;
    const uint32_t size = entryCopy.byteSize;
    const MemoryLabel label = object.GetMemoryLabel();
    bool succeeded = true;

    // A big-endian file is read by conversion whenever it has a stored tree, even one equal to the class's
    // (only the converting reader swaps bytes); without a tree its data cannot be read.
    if (entry.tree != nullptr && (entry.comparison != 0 || m_SwapBytes))
    {
        ConvertingReadSerializer reader;
        reader.Start(entry.tree->Root(), position, size, readFlags, label).Begin(m_Cache, position, size);
        object.Reset();
        object.VirtualSerialize(reader);
        const uint32_t end = reader.GetCursor().End();
        const uint32_t consumed = end - position;
        // Fewer bytes than stored are accepted for a converted read (fields may have been dropped).
        if (consumed > size || reader.HasFailed())
        {
            ReportMismatch(entry, object, BytesAskedFor(reader.GetCursor(), position, consumed), size);
            succeeded = false;
        }
        if (outReadByConversion != nullptr)
            *outReadByConversion = true;
    }
    else if (!m_SwapBytes)
    {
        BinaryReadSerializer reader(readFlags, label);
        reader.GetCursor().Begin(m_Cache, position, size);
        reader.GetCursor().SetResourceImages(m_ResourceImages[0], m_ResourceImages[1], m_ResourceImages[2]);
        object.VirtualSerialize(reader);
        const uint32_t end = reader.GetCursor().End();
        const uint32_t consumed = end - position;
        if (consumed != size || reader.HasFailed())
        {
            ReportMismatch(entry, object, BytesAskedFor(reader.GetCursor(), position, consumed), size);
            succeeded = false;
        }
    }
    else
    {
        // A big-endian file without stored trees: nothing is read, the object keeps its state.
        succeeded = false;
    }

    if (outTree != nullptr)
        *outTree = entry.tree;
    if ((m_Flags & kSerializeBuiltinResources) != 0)
        object.SetHideFlags(63);
    return succeeded;
}

void SerializedObjectFile::ReportMismatch(const TypeTableEntry& entry, Object& object, uint32_t read,
                                          uint32_t expected) const
{
    const int readBytes = static_cast<int>(read);
    const int expectedBytes = static_cast<int>(expected);
    CoreString message;
    if (entry.GetClassID() == kMonoBehaviourClassID)
    {
        CoreString script(kScriptUnknownOrNotLoadedText);
        if (object.Is<MonoBehaviour>())
        {
            const InstanceID scriptID = static_cast<MonoBehaviour&>(object).GetScriptInstanceID();
            Object* loaded = scriptID != 0 ? InstanceIDToObjectThreadSafe(scriptID, true) : nullptr;
            if (loaded != nullptr && loaded->Is<MonoScript>())
                script = Format(kScriptProbablyFormat, static_cast<MonoScript*>(loaded)->GetFullClassName().c_str());
        }
        message = Format(kMismatchedScriptLayoutFormat, script.c_str(), readBytes, expectedBytes);
    }
    else if (entry.type == nullptr)
        message = Format(kMismatchedUnknownClassFormat, readBytes, expectedBytes);
    else if (entry.type->GetFactory() != nullptr)
        message = Format(kMismatchedBuiltinClassFormat, entry.type->GetName(), readBytes, expectedBytes);
    else
        message = Format(kMismatchedUnknownClassIDFormat, entry.type->GetPersistentTypeID(), readBytes, expectedBytes);
    ReportError(message);
}

// ---------------------------------------------------------------------------------------------------------------
// Former class ids

const Type* SerializedObjectFile::GetFormerClassIDsAttributeType()
{
    return &s_FormerClassIDsAttribute;
}

const Type* SerializedObjectFile::GetFormerClassIDAttributeType()
{
    return &s_FormerClassIDAttribute;
}

void SerializedObjectFile::BuildFormerClassIDTable()
{
    if (g_FormerClassIDTable == nullptr)
        g_FormerClassIDTable = TOLVO_NEW(FormerClassIDMap, kMemSerialization)(kMemSerialization);
    dynamic_array<const Type*> types(kMemTempAlloc);
    FindAllDerivedTypes(Object::GetClassType(), types, false);
    for (const Type* type : types)
    {
        if (type->GetAttributeCount() == 0)
            continue;
        if (const void* list = type->FindAttribute(&s_FormerClassIDsAttribute))
        {
            const FormerClassIDsAttributeData& data = *static_cast<const FormerClassIDsAttributeData*>(list);
            for (int32_t i = 0; i < data.count && i < 6; ++i)
                (*g_FormerClassIDTable)[data.ids[i]] = type->GetPersistentTypeID();
        }
        if (const void* single = type->FindAttribute(&s_FormerClassIDAttribute))
            (*g_FormerClassIDTable)[*static_cast<const int32_t*>(single)] = type->GetPersistentTypeID();
    }
}

void SerializedObjectFile::ClearFormerClassIDTable()
{
    if (g_FormerClassIDTable != nullptr)
    {
        TOLVO_DELETE(g_FormerClassIDTable, kMemSerialization);
        g_FormerClassIDTable = nullptr;
    }
}

int32_t SerializedObjectFile::RemapFormerClassID(int32_t classID)
{
    if (classID < 0)
        return -1;
    if (g_FormerClassIDTable != nullptr)
    {
        auto found = g_FormerClassIDTable->find(classID);
        if (found != g_FormerClassIDTable->end())
            return found->second;
    }
    return classID;
}

bool SerializedObjectFile::IsClassIDRemapped(const Type* type)
{
    return type != nullptr && RemapFormerClassID(type->GetPersistentTypeID()) != type->GetPersistentTypeID();
}

const Type* SerializedObjectFile::GetRemappedType(const Type* type)
{
    if (type == nullptr)
        return nullptr;
    const int32_t remapped = RemapFormerClassID(type->GetPersistentTypeID());
    return remapped == -1 ? nullptr : FindOrCreateTypeByClassID(remapped);
}

int32_t SerializedObjectFile::IsLegacyTerrainScriptReference(const FileIdentifier& file, int64_t localIdentifier)
{
    if (localIdentifier != kLegacyTerrainScriptLocalIdentifier)
        return -1;
    const GUID& guid = file.guid;
    const bool defaultResources = (guid.data[0] == 0 && guid.data[1] == 0 && guid.data[2] == 14 && guid.data[3] == 0) ||
                                  std::strcmp(file.path.c_str(), kDefaultResourcesPath) == 0;
    return defaultResources ? kTerrainClassID : -1;
}
