// Writes serialized files (the format the engine's reader reads) so that tests and sample games generate
// their data at build or test time. Two levels:
//  - `SerializedFileLayout`: the file's tables and object bytes spelled out, written for format version
//    0 or any from 2 to 17 in either byte order. Tests edit a layout to make files the engine must refuse.
//  - `SerializedFileWriter`: objects built in memory, turned into a layout with the engine's own binary write
//    and type-tree back ends; references between objects go through the serialized-object manager.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializedObjectFile.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Strings/CoreString.h"

struct SerializedFileLayout
{
    struct TypeEntry
    {
        int32_t classID = -1;
        // Version 15 and older: the key objects use to name this entry (the class id as stored); for entries
        // sharing a class id the writer stores a negative key. 0x7FFFFFFF: use classID.
        int32_t storedKey = 0x7FFFFFFF;
        uint8_t stripped = 0;
        int16_t scriptTypeIndex = -1;
        Hash128 scriptHash;
        Hash128 typeHash;
        bool hasTree = true;
        TypeTree tree;
    };
    struct ObjectEntry
    {
        int64_t localIdentifier = 0;
        uint32_t typeIndex = 0;
        // Version 16 and older: the object's own script type index and stripped flag; -1 / 0 by default.
        int16_t scriptTypeIndex = -1;
        uint8_t stripped = 0;
        std::vector<uint8_t> data;
        // When set, byteStart and byteSize are written as given instead of where the data was placed.
        bool overrideRange = false;
        uint32_t byteStart = 0;
        uint32_t byteSize = 0;
        // When set, typeReference is written as the object's type reference instead of the derived one.
        bool overrideTypeReference = false;
        int32_t typeReference = 0;
    };
    struct External
    {
        CoreString path;
        GUID guid;
        int32_t type = 0;
    };

    int32_t version = kLatestSerializedFileVersion;
    bool bigEndian = false;
    bool typeTreesEnabled = true;
    int32_t buildTarget = kPlayerBuildTarget;
    CoreString engineVersion = kPlayerEngineVersionText;
    std::vector<TypeEntry> types;
    std::vector<ObjectEntry> objects;
    std::vector<ScriptTypeReference> scriptTypes;
    std::vector<External> externals;
};

extern const char* const kSerializedFileWriterSwapFailedMessage;

// Byte offsets of a written file, for tests that corrupt particular fields.
struct SerializedFileWriteInfo
{
    uint32_t metadataOffset = 0; // first byte of the metadata block (after the endianness byte for version 8-)
    uint32_t metadataSize = 0;   // as stored in the header
    uint32_t dataOffset = 0;
    uint32_t objectTableOffset = 0; // first byte after the object count
    uint32_t fileSize = 0;
};

// The file's bytes. Objects are placed in the data area in table order, each 8-byte aligned.
bool WriteSerializedFileBytes(const SerializedFileLayout& layout, dynamic_array<uint8_t>& out,
                              SerializedFileWriteInfo* info = nullptr);
bool WriteBytesToFile(const CoreString& path, const dynamic_array<uint8_t>& bytes);

class MonoScript;
class SerializedFileWriter;

// The writer's sample content: count script assets ("Script<i>" in namespace "Samples", execution order i)
// produced and added with local identifiers 1 to count. The caller deletes them once the file is written.
std::vector<MonoScript*> AddSampleScriptAssets(SerializedFileWriter& writer, int count);

class SerializedFileWriter
{
public:
    // path: the name the file is known by to the serialized-object manager (references of other files to
    // objects of this one use it); the bytes can be written anywhere.
    explicit SerializedFileWriter(const CoreString& path);

    SerializedFileLayout& GetLayout() { return m_Layout; }
    // Objects must be added in ascending local-identifier order.
    void AddObject(Object& object, int64_t localIdentifier);
    // Builds the layout from the objects: type trees and bytes through the engine's back ends, references
    // through the manager (objects of this file as file 0, others as external references).
    bool BuildLayout();
    bool WriteToBytes(dynamic_array<uint8_t>& out, SerializedFileWriteInfo* info = nullptr);
    bool WriteToFile(const CoreString& filePath);

private:
    struct Added
    {
        Object* object;
        int64_t localIdentifier;
    };
    CoreString m_Path;
    SerializedFileLayout m_Layout;
    dynamic_array<Added> m_Objects;
    bool m_Built = false;
};
