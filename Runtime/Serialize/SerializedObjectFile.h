// `SerializedObjectFile`: one open serialized file. It checks the header, parses the metadata (class table,
// object table, script types, external references) of format versions 0 and 2 to 17, and reads one object's
// stored data into an existing engine object with the binary or the converting reader. Also the table of
// former class ids through which files written with an obsolete class id load as the current class.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Loading/ResourceImage.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/Hash128.h"

class CacheReaderBase;
class TypeTree;

// Format versions and fixed sizes.
constexpr int32_t kLatestSerializedFileVersion = 17;
constexpr uint32_t kSerializedFileHeaderSize = 20;
constexpr uint32_t kSerializedFileCacheBlockSize = 7168;
// The class ids the reader itself looks at.
constexpr int32_t kMonoBehaviourClassID = 114;
constexpr int32_t kMonoScriptClassID = 115;
constexpr int32_t kTerrainClassID = 218;
// The local identifier of the legacy terrain script inside the default resources.
constexpr int64_t kLegacyTerrainScriptLocalIdentifier = 12000;
extern const char* const kDefaultResourcesPath;       // "library/tolvo default resources"
extern const char* const kEditorDefaultResourcesPath; // "library/tolvo editor resources"

// The player's own engine version text and build target (build settings), against which files without type
// trees are checked.
extern const char* const kPlayerEngineVersionText;
constexpr int32_t kPlayerBuildTarget = 24;
bool IsBuildTargetAccepted(int32_t buildTarget);

// Messages of the metadata parse and of object reads.
extern const char* const kBuildTargetNotCompatibleFormat;      // "... File's Build target is: %d\n"
extern const char* const kUnableToLoadTypeInformationMessage;  // "Unable to load type information from this file."
extern const char* const kScriptExtractionFailureMessage;      // "Script extraction failure"
extern const char* const kInvalidSerializedFileFormat;         // "Invalid serialized file. File: \"%s\""
extern const char* const kInvalidSerializedFileVersionFormat;  // "... File: \"%s\". Expected version: "
extern const char* const kInvalidSerializedFileVersionActual;  // ". Actual version: %s."
extern const char* const kMismatchedScriptLayoutFormat;        // "A script behaviour (%s) has a different ..."
extern const char* const kMismatchedUnknownClassFormat;        // "Mismatched serialization in an unknown class. ..."
extern const char* const kMismatchedBuiltinClassFormat;        // "... in the builtin class '%s'. ..."
extern const char* const kMismatchedUnknownClassIDFormat;      // "... unknown class with type id '%d'. ..."
extern const char* const kScriptUnknownOrNotLoadedText;        // "script unknown or not yet loaded"
extern const char* const kScriptProbablyFormat;                // "probably %s?"

// Results of Open and of the header check.
enum SerializedFileOpenResult : int32_t
{
    kSerializedFileOpenSuccess = 0,
    kSerializedFileOpenInvalid = -1,
    kSerializedFileOpenTooNew = 1
};

struct FileIdentifier
{
    CoreString path;
    int32_t type = 0;
    GUID guid;
};

struct ScriptTypeReference
{
    int32_t fileIndex = -1;
    int64_t localIdentifier = 0;
};

// One distinct stored class layout. The entry owns its tree; the file frees the trees when it is destroyed.
struct TypeTableEntry
{
    const Type* type = nullptr;
    Hash128 scriptHash;
    Hash128 typeHash;
    uint8_t stripped = 0;
    uint8_t treeDescribesClass = 1;
    int16_t scriptTypeIndex = -1;
    TypeTree* tree = nullptr;
    int32_t comparison = -1;

    int32_t GetClassID() const { return type != nullptr ? type->GetPersistentTypeID() : -1; }
};

struct ObjectTableEntry
{
    int64_t localIdentifierInFile = 0;
    uint32_t dataPosition = 0; // relative to the file's first byte
    uint32_t byteSize = 0;
    uint32_t typeIndex = 0;
};

// Walks the root's children from base and reads the "m_Script" reference stored there; false when no child
// of that name can be reached (a variable-size child before it, or none). The 8 bytes must lie inside
// [base, limit) and inside the source.
bool ReadScriptReference(const TypeTree& tree, uint64_t base, uint64_t limit, CacheReaderBase& reader, bool swap,
                         SerializedPPtr& out);

class SerializedObjectFile
{
public:
    explicit SerializedObjectFile(MemoryLabel label);
    SerializedObjectFile(const SerializedObjectFile&) = delete;
    SerializedObjectFile& operator=(const SerializedObjectFile&) = delete;

    // Creates the file's block reader over path and reads header and metadata. The file takes ownership of
    // the images (freed with it). length -1 means the whole source.
    int32_t Open(const CoreString& path, ResourceImage* images[kResourceGroupCount], uint32_t cacheBlockSize,
                 bool cacheFlag, uint32_t flags, uint32_t startOffset, int64_t length);
    // The same over a block reader the caller made (taken over by the file): used by tests and the fuzzer.
    int32_t OpenFromCache(CacheReaderBase* cache, uint32_t flags, uint32_t startOffset, int64_t length);
    // Reads header and metadata again with new flags through the existing reader (0 without one).
    int32_t ReopenWithFlags(uint32_t flags);

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The release that reaches 0 destroys the file.
    void Release();

    bool HasObject(int64_t localIdentifier) const { return FindObject(localIdentifier) != nullptr; }
    const Type* GetObjectType(int64_t localIdentifier) const;
    bool GetObjectTypeAndScript(int64_t localIdentifier, const Type*& type, SerializedPPtr& script,
                                MemoryLabel& label) const;
    int64_t GetHighestLocalIdentifier() const;
    void CollectLoadableObjectIDs(dynamic_array<int64_t>& out) const;
    void CollectAllObjectIDs(dynamic_array<int64_t>& out) const;
    uint32_t GetObjectDataPosition(int64_t localIdentifier) const;
    uint32_t GetObjectByteSize(int64_t localIdentifier) const;
    const TypeTree* GetObjectTypeTree(int64_t localIdentifier) const;

    // Reads the stored data of the object into object. False when the id is absent or the read failed or
    // consumed a size other than the stored one (reported); the object keeps what was read.
    bool ReadObject(int64_t localIdentifier, int32_t mode, bool persistent, const TypeTree** outTree,
                    bool* outReadByConversion, Object& object);

    void AddExternal(const FileIdentifier& identifier);
    uint32_t GetExternalCount() const { return m_ExternalCount; }
    const FileIdentifier& GetExternal(uint32_t index) const;

    const dynamic_array<TypeTableEntry>& GetTypes() const { return m_Types; }
    const dynamic_array<ObjectTableEntry>& GetObjects() const { return m_Objects; }
    const dynamic_array<ScriptTypeReference>& GetScriptTypes() const { return m_ScriptTypes; }
    MemoryLabel GetMemoryLabel() const { return m_Label; }
    uint32_t GetFlags() const { return m_Flags; }
    bool IsSwapped() const { return m_SwapBytes != 0; }
    bool AreTypeTreesEnabled() const { return m_TypeTreesEnabled != 0; }
    int32_t GetBuildTarget() const { return m_BuildTarget; }
    int32_t GetFormatVersion() const { return m_Version; }
    bool IsOpenedFromStream() const { return m_OpenedFromStream != 0; }
    void SetOpenedFromStream(bool value) { m_OpenedFromStream = value ? 1 : 0; }
    CacheReaderBase* GetCache() const { return m_Cache; }

    // Former class ids: filled at engine start from the classes' attributes, cleared at shutdown.
    static void BuildFormerClassIDTable();
    static void ClearFormerClassIDTable();
    static int32_t RemapFormerClassID(int32_t classID);
    static bool IsClassIDRemapped(const Type* type);
    static const Type* GetRemappedType(const Type* type);
    static int32_t IsLegacyTerrainScriptReference(const FileIdentifier& file, int64_t localIdentifier);
    static int32_t LatestSerializedFileVersion() { return kLatestSerializedFileVersion; }

    // The attribute identities a class lists its former ids under: data of the list kind is
    // FormerClassIDsAttributeData, of the single kind an int32.
    static const Type* GetFormerClassIDsAttributeType();
    static const Type* GetFormerClassIDAttributeType();

private:
    ~SerializedObjectFile();

    const ObjectTableEntry* FindObject(int64_t localIdentifier) const;
    int32_t ReadHeaderAndMetadata();
    bool ParseMetadata(const uint8_t* data, uint32_t size, uint64_t dataOffset, uint64_t dataEnd);
    int32_t FindOrAddTypeEntry(const Type* type, uint8_t stripped, int16_t scriptTypeIndex, int32_t source);
    void ApplyTypeFixups();
    void ClearTables();
    void ReportMismatch(const TypeTableEntry& entry, Object& object, uint32_t read, uint32_t expected) const;

    dynamic_array<TypeTableEntry> m_Types;
    MemoryLabel m_Label;
    uint32_t m_StartOffset = 0;
    uint32_t m_AvailableLength = 0;
    int64_t m_GivenLength = -1;
    dynamic_array<ObjectTableEntry> m_Objects;
    uint8_t m_SwapBytes = 0;
    uint8_t m_OpenedFromStream = 0;
    uint32_t m_Flags = 0;
    uint8_t m_TypeTreesEnabled = 1;
    int32_t m_BuildTarget = -2;
    int32_t m_Version = 0;
    dynamic_array<ScriptTypeReference> m_ScriptTypes;
    // External references: chunks of kExternalChunkSize entries that never move once added.
    static constexpr uint32_t kExternalChunkSize = 1024;
    dynamic_array<FileIdentifier*> m_ExternalChunks;
    uint32_t m_ExternalCount = 0;
    CacheReaderBase* m_Cache = nullptr;
    ResourceImage* m_ResourceImages[kResourceGroupCount] = {nullptr, nullptr, nullptr};
    std::atomic<int32_t> m_RefCount{1};
    // Where the last object lookup ended (a hint only; any thread may move it).
    mutable std::atomic<uint32_t> m_FindHint{0};
};

struct FormerClassIDsAttributeData
{
    int32_t count;
    int32_t ids[6];
};
