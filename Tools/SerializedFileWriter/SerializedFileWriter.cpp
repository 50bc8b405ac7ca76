// The serialized-file writer: layouts to bytes for every format version, and objects to layouts through the
// engine's binary write and type-tree back ends.
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/SpookyHash.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

const char* const kSerializedFileWriterSwapFailedMessage =
    "The serialized-file writer could not turn an object's data big-endian: its data does not follow its type tree.";

namespace
{
constexpr int32_t kUseClassIDKey = 0x7FFFFFFF;

// Appends values in the file's byte order; alignment is measured from the start of the metadata block.
class Emitter
{
public:
    Emitter(std::vector<uint8_t>& out, bool swap) : m_Out(out), m_Swap(swap), m_Base(out.size()) {}

    template <class T>
    void Put(T value)
    {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        if (m_Swap)
            std::reverse(bytes, bytes + sizeof(T));
        m_Out.insert(m_Out.end(), bytes, bytes + sizeof(T));
    }
    void Words(const uint32_t words[4])
    {
        for (int i = 0; i < 4; ++i)
            Put(words[i]);
    }
    void Text(const char* text) { m_Out.insert(m_Out.end(), text, text + std::strlen(text) + 1); }
    void Bytes(const uint8_t* data, size_t size) { m_Out.insert(m_Out.end(), data, data + size); }
    void Align4()
    {
        while ((m_Out.size() - m_Base) % 4 != 0)
            m_Out.push_back(0);
    }
    size_t Size() const { return m_Out.size() - m_Base; }

private:
    std::vector<uint8_t>& m_Out;
    bool m_Swap;
    size_t m_Base;
};

void PutBigEndian32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

uint32_t Align(uint32_t value, uint32_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// The keys objects of version 15 and older use for their type entries.
std::vector<int32_t> ComputeTypeKeys(const SerializedFileLayout& layout)
{
    std::vector<int32_t> keys;
    std::map<int32_t, int> seen;
    int32_t nextNegative = -2;
    for (const SerializedFileLayout::TypeEntry& type : layout.types)
    {
        if (type.storedKey != kUseClassIDKey)
            keys.push_back(type.storedKey);
        else if (seen[type.classID]++ == 0)
            keys.push_back(type.classID);
        else
            keys.push_back(nextNegative--);
    }
    return keys;
}

// The metadata block (for version 8 and older without its leading endianness byte).
void WriteMetadata(const SerializedFileLayout& layout, const std::vector<uint32_t>& byteStarts,
                   std::vector<uint8_t>& out, uint32_t& objectTableOffset)
{
    const int32_t version = layout.version;
    Emitter emit(out, layout.bigEndian);
    if (version >= 7)
        emit.Text(layout.engineVersion.c_str());
    if (version >= 8)
        emit.Put<int32_t>(layout.buildTarget);
    if (version >= 13)
        emit.Put<uint8_t>(layout.typeTreesEnabled ? 1 : 0);
    const bool typeTrees = version < 13 || layout.typeTreesEnabled;
    const std::vector<int32_t> keys = ComputeTypeKeys(layout);

    emit.Put<int32_t>(static_cast<int32_t>(layout.types.size()));
    for (size_t i = 0; i < layout.types.size(); ++i)
    {
        const SerializedFileLayout::TypeEntry& type = layout.types[i];
        const int32_t storedClassID = version <= 15 ? (keys[i] < 0 ? keys[i] : type.classID) : type.classID;
        emit.Put<int32_t>(storedClassID);
        if (version >= 16)
            emit.Put<uint8_t>(type.stripped);
        if (version >= 17)
            emit.Put<int16_t>(type.scriptTypeIndex);
        if (version >= 13)
        {
            const int32_t folded = version <= 15 && storedClassID < 0 ? -1 : storedClassID;
            if (folded == kMonoBehaviourClassID || folded == -1)
                emit.Words(type.scriptHash.hashData.u32);
            emit.Words(type.typeHash.hashData.u32);
        }
        if (typeTrees)
        {
            dynamic_array<uint8_t> tree(kMemTempAlloc);
            TypeTree empty(kMemTypeTree);
            const TypeTree& source = type.hasTree ? type.tree : empty;
            if (TypeTreeUsesBlobLayout(version))
                WriteTypeTree(source, tree, layout.bigEndian);
            else
                WriteTypeTreeRecursive(source, version, tree, layout.bigEndian, false);
            emit.Bytes(tree.data(), tree.size());
        }
    }
    if (version >= 7 && version <= 13)
        emit.Put<int32_t>(0);

    emit.Put<int32_t>(static_cast<int32_t>(layout.objects.size()));
    objectTableOffset = static_cast<uint32_t>(emit.Size());
    for (size_t i = 0; i < layout.objects.size(); ++i)
    {
        const SerializedFileLayout::ObjectEntry& object = layout.objects[i];
        const SerializedFileLayout::TypeEntry* type =
            object.typeIndex < layout.types.size() ? &layout.types[object.typeIndex] : nullptr;
        if (version >= 14)
        {
            emit.Align4();
            emit.Put<int64_t>(object.localIdentifier);
        }
        else
        {
            emit.Put<int32_t>(static_cast<int32_t>(object.localIdentifier));
        }
        emit.Put<uint32_t>(object.overrideRange ? object.byteStart : byteStarts[i]);
        emit.Put<uint32_t>(object.overrideRange ? object.byteSize : static_cast<uint32_t>(object.data.size()));
        int32_t reference = version >= 16 ? static_cast<int32_t>(object.typeIndex)
                                          : (type != nullptr ? keys[object.typeIndex] : -1);
        if (object.overrideTypeReference)
            reference = object.typeReference;
        emit.Put<int32_t>(reference);
        if (version <= 15)
            emit.Put<int16_t>(static_cast<int16_t>(type != nullptr ? type->classID : -1));
        if (version <= 10)
            emit.Put<int16_t>(0);
        if (version >= 11 && version <= 16)
            emit.Put<int16_t>(object.scriptTypeIndex);
        if (version >= 15 && version <= 16)
            emit.Put<uint8_t>(object.stripped);
    }

    if (version >= 11)
    {
        emit.Put<int32_t>(static_cast<int32_t>(layout.scriptTypes.size()));
        for (const ScriptTypeReference& script : layout.scriptTypes)
        {
            emit.Put<int32_t>(script.fileIndex);
            if (version >= 14)
            {
                emit.Align4();
                emit.Put<int64_t>(script.localIdentifier);
            }
            else
            {
                emit.Put<int32_t>(static_cast<int32_t>(script.localIdentifier));
            }
        }
    }
    emit.Put<int32_t>(static_cast<int32_t>(layout.externals.size()));
    for (const SerializedFileLayout::External& external : layout.externals)
    {
        if (version >= 6)
            emit.Text("");
        if (version >= 5)
        {
            emit.Words(external.guid.data);
            emit.Put<int32_t>(external.type);
        }
        emit.Text(external.path.c_str());
    }
    if (version >= 5)
        emit.Text("");
}
}

bool WriteSerializedFileBytes(const SerializedFileLayout& layout, dynamic_array<uint8_t>& out,
                              SerializedFileWriteInfo* info)
{
    const int32_t version = layout.version;
    if (version < 0 || version == 1 || version > kLatestSerializedFileVersion)
        return false;
    // Objects are placed 8-byte aligned; for version 8 and older the data area starts after the header and
    // byteStart is a file offset.
    std::vector<uint32_t> byteStarts;
    uint64_t cursor = version >= 9 ? 0 : kSerializedFileHeaderSize;
    for (const SerializedFileLayout::ObjectEntry& object : layout.objects)
    {
        cursor = Align(static_cast<uint32_t>(cursor), 8);
        byteStarts.push_back(static_cast<uint32_t>(cursor));
        cursor += object.data.size();
        if (cursor > 0xF0000000u)
            return false;
    }
    const uint32_t dataLength = static_cast<uint32_t>(cursor);

    std::vector<uint8_t> metadata;
    uint32_t objectTableOffset = 0;
    WriteMetadata(layout, byteStarts, metadata, objectTableOffset);

    std::vector<uint8_t> file(kSerializedFileHeaderSize, 0);
    uint32_t metadataSize = 0;
    uint32_t dataOffset = 0;
    uint32_t metadataOffset = 0;
    if (version >= 9)
    {
        metadataSize = static_cast<uint32_t>(metadata.size());
        metadataOffset = kSerializedFileHeaderSize;
        file.insert(file.end(), metadata.begin(), metadata.end());
        dataOffset = Align(static_cast<uint32_t>(file.size()), 16);
        file.resize(dataOffset + dataLength, 0);
        for (size_t i = 0; i < layout.objects.size(); ++i)
            std::copy(layout.objects[i].data.begin(), layout.objects[i].data.end(), file.begin() + dataOffset + byteStarts[i]);
        file[16] = layout.bigEndian ? 1 : 0;
    }
    else
    {
        file.resize(dataLength, 0);
        for (size_t i = 0; i < layout.objects.size(); ++i)
            std::copy(layout.objects[i].data.begin(), layout.objects[i].data.end(), file.begin() + byteStarts[i]);
        file.push_back(layout.bigEndian ? 1 : 0);
        metadataOffset = static_cast<uint32_t>(file.size());
        file.insert(file.end(), metadata.begin(), metadata.end());
        metadataSize = static_cast<uint32_t>(metadata.size()) + 1;
    }
    const uint32_t fileSize = static_cast<uint32_t>(file.size());
    PutBigEndian32(&file[0], metadataSize);
    PutBigEndian32(&file[4], fileSize);
    PutBigEndian32(&file[8], static_cast<uint32_t>(version));
    PutBigEndian32(&file[12], dataOffset);

    out.clear();
    out.assign(file.data(), file.data() + file.size());
    if (info != nullptr)
    {
        info->metadataOffset = metadataOffset;
        info->metadataSize = metadataSize;
        info->dataOffset = dataOffset;
        info->objectTableOffset = metadataOffset + objectTableOffset;
        info->fileSize = fileSize;
    }
    return true;
}

std::vector<MonoScript*> AddSampleScriptAssets(SerializedFileWriter& writer, int count)
{
    std::vector<MonoScript*> scripts;
    for (int i = 0; i < count; ++i)
    {
        MonoScript* script = static_cast<MonoScript*>(
            ProduceObject(MonoScript::GetClassType(), MonoScript::GetClassType(), 0, kMemDefault, kCreateObjectDefault));
        script->SetName(Format("Script%d", i).c_str());
        script->SetClassName(Format("Script%d", i).c_str());
        script->SetNamespace("Samples");
        script->SetExecutionOrder(i);
        scripts.push_back(script);
        writer.AddObject(*script, i + 1);
    }
    return scripts;
}

bool WriteBytesToFile(const CoreString& path, const dynamic_array<uint8_t>& bytes)
{
    // Whole or not at all: a failed write (a full disk) leaves an existing file as it was.
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

// ---------------------------------------------------------------------------------------------------------------
// Objects to layouts

SerializedFileWriter::SerializedFileWriter(const CoreString& path) : m_Path(path), m_Objects(kMemTempAlloc) {}

void SerializedFileWriter::AddObject(Object& object, int64_t localIdentifier)
{
    m_Objects.push_back(Added{&object, localIdentifier});
    m_Built = false;
}

namespace
{
void WriteObjectBytes(Object& object, uint32_t flags, std::vector<uint8_t>& out)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryStreamCacheWriter cache(bytes);
    BinaryWriteSerializer serializer(flags);
    serializer.GetCursor().Begin(&cache);
    object.VirtualSerialize(serializer);
    serializer.GetCursor().End();
    out.assign(bytes.begin(), bytes.end());
}

// Walks object data as its type tree describes it and hands every leaf and array size to visit (offset, size);
// aligned: the data carries the tree's 4-byte alignment padding. False when the data does not fit the tree.
template <class Visit>
bool WalkTreeData(const TypeTreeIterator& node, const std::vector<uint8_t>& data, size_t& position, bool aligned,
                  Visit& visit)
{
    const TypeTreeNode& fields = node.GetNode();
    if (fields.m_IsArray)
    {
        const TypeTreeIterator sizeNode = node.FirstChild();
        const TypeTreeIterator element = sizeNode.IsNull() ? TypeTreeIterator() : sizeNode.NextSibling();
        if (element.IsNull() || position + 4 > data.size())
            return false;
        int32_t count = 0;
        std::memcpy(&count, &data[position], 4);
        visit(position, size_t(4));
        position += 4;
        if (count < 0 || static_cast<size_t>(count) > data.size())
            return false;
        for (int32_t i = 0; i < count; ++i)
        {
            if (!WalkTreeData(element, data, position, aligned, visit))
                return false;
        }
    }
    else if (node.FirstChild().IsNull())
    {
        if (fields.m_ByteSize < 0 || position + static_cast<size_t>(fields.m_ByteSize) > data.size())
            return false;
        visit(position, static_cast<size_t>(fields.m_ByteSize));
        position += static_cast<size_t>(fields.m_ByteSize);
    }
    else
    {
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            if (!WalkTreeData(child, data, position, aligned, visit))
                return false;
        }
    }
    if (aligned && (fields.m_MetaFlag & kFieldAlignBytes) != 0)
        position = (position + 3) & ~static_cast<size_t>(3);
    return true;
}

// Copies object data written with alignment padding without it: format version 3 stores trees without
// alignment flags, so a reader following such a tree expects every field right after the previous one.
bool StripAlignment(const TypeTree& tree, std::vector<uint8_t>& data)
{
    std::vector<uint8_t> packed;
    auto copy = [&](size_t offset, size_t size) {
        packed.insert(packed.end(), data.begin() + static_cast<std::ptrdiff_t>(offset),
                      data.begin() + static_cast<std::ptrdiff_t>(offset + size));
    };
    size_t position = 0;
    if (!WalkTreeData(tree.Root(), data, position, true, copy) || position != data.size())
        return false;
    data = std::move(packed);
    return true;
}

// Turns little-endian object data into big-endian data in place: every leaf of 2, 4 or 8 bytes is reversed,
// array sizes included.
bool SwapToBigEndian(const TypeTree& tree, std::vector<uint8_t>& data, bool aligned)
{
    auto swap = [&](size_t offset, size_t size) {
        if (size == 2 || size == 4 || size == 8)
            std::reverse(data.begin() + static_cast<std::ptrdiff_t>(offset),
                         data.begin() + static_cast<std::ptrdiff_t>(offset + size));
    };
    size_t position = 0;
    return WalkTreeData(tree.Root(), data, position, aligned, swap) && position == data.size();
}

Hash128 HashTree(const TypeTree& tree)
{
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    WriteTypeTree(tree, blob, false);
    Hash128 hash;
    SpookyHash::Hash128(blob.data(), blob.size(), &hash.hashData.u64[0], &hash.hashData.u64[1]);
    return hash;
}
}

bool SerializedFileWriter::BuildLayout()
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const int32_t fileIndex = manager.PathToFileIndex(m_Path, true);
    m_Layout.types.clear();
    m_Layout.objects.clear();
    m_Layout.scriptTypes.clear();
    m_Layout.externals.clear();

    // Each object is known as {this file, its local identifier} while it is written, so references between
    // them become references inside the file; previous identities come back afterwards.
    std::vector<SerializedObjectIdentifier> previous;
    for (const Added& added : m_Objects)
    {
        SerializedObjectIdentifier identifier;
        manager.InstanceIDToObjectIdentifier(added.object->GetInstanceID(), identifier);
        previous.push_back(identifier);
        manager.BindInstanceID(added.object->GetInstanceID(), SerializedObjectIdentifier{fileIndex, added.localIdentifier});
    }
    manager.SetActiveFile(1, fileIndex);

    std::map<std::pair<int32_t, int32_t>, uint32_t> typeIndexByClassAndScript;
    bool succeeded = true;
    const uint32_t flags = kSerializeForFile;
    for (const Added& added : m_Objects)
    {
        Object& object = *added.object;
        const Type* type = object.GetType();
        int16_t scriptTypeIndex = -1;
        if (object.Is<MonoBehaviour>())
        {
            SerializedPPtr script;
            manager.InstanceIDToFileReference(static_cast<MonoBehaviour&>(object).GetScriptInstanceID(), script);
            if (script.m_PathID != 0)
            {
                auto found = std::find_if(m_Layout.scriptTypes.begin(), m_Layout.scriptTypes.end(),
                                          [&](const ScriptTypeReference& s) {
                                              return s.fileIndex == script.m_FileID && s.localIdentifier == script.m_PathID;
                                          });
                if (found == m_Layout.scriptTypes.end())
                {
                    m_Layout.scriptTypes.push_back(ScriptTypeReference{script.m_FileID, script.m_PathID});
                    found = m_Layout.scriptTypes.end() - 1;
                }
                scriptTypeIndex = static_cast<int16_t>(found - m_Layout.scriptTypes.begin());
            }
        }
        const std::pair<int32_t, int32_t> key(type->GetPersistentTypeID(), scriptTypeIndex);
        auto typeSlot = typeIndexByClassAndScript.find(key);
        if (typeSlot == typeIndexByClassAndScript.end())
        {
            SerializedFileLayout::TypeEntry entry;
            entry.classID = type->GetPersistentTypeID();
            entry.scriptTypeIndex = scriptTypeIndex;
            BuildObjectTypeTree(object, entry.tree, flags);
            if (m_Layout.version >= 13)
                entry.typeHash = HashTree(entry.tree);
            m_Layout.types.push_back(std::move(entry));
            typeSlot = typeIndexByClassAndScript.emplace(key, static_cast<uint32_t>(m_Layout.types.size() - 1)).first;
        }
        SerializedFileLayout::ObjectEntry entry;
        entry.localIdentifier = added.localIdentifier;
        entry.typeIndex = typeSlot->second;
        entry.scriptTypeIndex = scriptTypeIndex;
        WriteObjectBytes(object, flags, entry.data);
        const TypeTree& tree = m_Layout.types[entry.typeIndex].tree;
        const bool aligned = m_Layout.version != 3;
        if (!aligned && !StripAlignment(tree, entry.data))
            succeeded = false;
        if (m_Layout.bigEndian && !SwapToBigEndian(tree, entry.data, aligned))
            succeeded = false;
        m_Layout.objects.push_back(std::move(entry));
    }

    dynamic_array<int32_t> referenced(kMemTempAlloc);
    manager.GetReferencedFiles(fileIndex, referenced);
    for (int32_t target : referenced)
    {
        SerializedFileLayout::External external;
        external.path = manager.FileIndexToPath(target);
        m_Layout.externals.push_back(external);
    }

    manager.ClearActiveFile(1);
    for (size_t i = 0; i < m_Objects.size(); ++i)
    {
        const InstanceID id = m_Objects[i].object->GetInstanceID();
        manager.ForgetInstanceID(id);
        if (previous[i].serializedFileIndex != -1)
            manager.BindInstanceID(id, previous[i]);
    }
    m_Built = succeeded;
    if (!succeeded)
        ErrorString(kSerializedFileWriterSwapFailedMessage);
    return succeeded;
}

bool SerializedFileWriter::WriteToBytes(dynamic_array<uint8_t>& out, SerializedFileWriteInfo* info)
{
    if (!m_Built && !BuildLayout())
        return false;
    return WriteSerializedFileBytes(m_Layout, out, info);
}

bool SerializedFileWriter::WriteToFile(const CoreString& filePath)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    return WriteToBytes(bytes) && WriteBytesToFile(filePath, bytes);
}
