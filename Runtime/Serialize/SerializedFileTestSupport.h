// Test support for serialized files and the serialized-object manager: the object model with the script
// classes, a small asset class that records its awake calls, and files written by the fixture writer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Loading/CacheReaderBase.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Player/StandaloneObjectModel.h"
#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Serialize/SerializedObjectFile.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

// Every awake call of the recording classes, as "name:mode".
inline std::vector<std::string>& AwakeLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

// An asset with fields of several kinds (a class id that fits the int16 of old object tables); records AwakeFromLoad and counts PrepareResourceData.
class FileTestAsset : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS_INLINE(FileTestAsset, NamedObject)
    FileTestAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    // Files may still name the class by its former ids 30150 (single kind) and 30151, 30152 (list kind).
    static constexpr int32_t kFormerClassID = 30150;
    static void Register()
    {
        static const int32_t s_Former = kFormerClassID;
        static const FormerClassIDsAttributeData s_FormerList = {2, {30151, 30152, 0, 0, 0, 0}};
        static const TypeAttribute s_Attributes[] = {
            {SerializedObjectFile::GetFormerClassIDAttributeType(), &s_Former},
            {SerializedObjectFile::GetFormerClassIDsAttributeType(), &s_FormerList}};
        TypeRegistrationInfo info = MakeTypeRegistrationInfo<FileTestAsset>("FileTestAsset", 30101, "Tests", false);
        info.attributes = s_Attributes;
        info.attributeCount = 2;
        RegisterType(info);
    }
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        Super::Serialize(serializer);
        serializer.Transfer(m_Value, "m_Value");
        serializer.Transfer(m_Text, "m_Text");
        serializer.Transfer(m_Reference, "m_Reference");
        serializer.Transfer(m_Numbers, "m_Numbers");
    }
    void AwakeFromLoad(int mode) override
    {
        AwakeLog().push_back(std::string(GetName()) + ":" + std::to_string(mode));
        if (m_OnAwake != nullptr)
            m_OnAwake(this);
    }
    void PrepareResourceData() override { ++m_Prepared; }
    void Reset() override { ++m_Resets; }

    int32_t m_Value = 0;
    CoreString m_Text;
    PPtr<FileTestAsset> m_Reference;
    dynamic_array<int32_t> m_Numbers;
    int m_Prepared = 0;
    int m_Resets = 0;
    void (*m_OnAwake)(FileTestAsset*) = nullptr;
};

// A class whose factory produces nothing: production of its objects fails.
class FileTestBroken : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS_INLINE(FileTestBroken, NamedObject)
    FileTestBroken(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    static Object* FailingFactory(MemoryLabel, ObjectCreationMode) { return nullptr; }
    static void Register()
    {
        TypeRegistrationInfo info = MakeTypeRegistrationInfo<FileTestBroken>("FileTestBroken", 30102, "Tests", false);
        info.factory = &FailingFactory;
        RegisterType(info);
    }
};

inline void RegisterSerializedFileTestClasses()
{
    RegisterScriptClassesIfMissing();
    FileTestAsset::Register();
    FileTestBroken::Register();
}

template <class T>
T* MakeTestObject(const char* name = "")
{
    T* object = static_cast<T*>(ProduceObject(T::GetClassType(), T::GetClassType(), 0, kMemDefault, kCreateObjectDefault));
    object->SetName(name);
    return object;
}

// The bytes of a file written from a layout (fails the test when the layout cannot be written).
inline std::vector<uint8_t> LayoutBytes(const SerializedFileLayout& layout, SerializedFileWriteInfo* info = nullptr)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    EXPECT_TRUE(WriteSerializedFileBytes(layout, bytes, info));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A file object opened over bytes in memory (the bytes must outlive it); released by the holder.
class MemorySerializedFile
{
public:
    explicit MemorySerializedFile(std::vector<uint8_t> bytes, uint32_t flags = 0, uint32_t startOffset = 0, int64_t length = -1)
        : m_Bytes(std::move(bytes))
    {
        m_File = new (MallocWithLabel(sizeof(SerializedObjectFile), alignof(SerializedObjectFile), kMemSerialization,
                                      kAllocateOptionNone, __FILE__, __LINE__)) SerializedObjectFile(kMemSerialization);
        CacheReaderBase* cache = TOLVO_NEW(MemoryStreamCacheReader, kMemSerialization)(m_Bytes.data(),
                                                                                      static_cast<uint32_t>(m_Bytes.size()));
        m_Result = m_File->OpenFromCache(cache, flags, startOffset, length);
    }
    ~MemorySerializedFile() { m_File->Release(); }
    MemorySerializedFile(const MemorySerializedFile&) = delete;
    MemorySerializedFile& operator=(const MemorySerializedFile&) = delete;

    SerializedObjectFile& File() { return *m_File; }
    int32_t Result() const { return m_Result; }

private:
    std::vector<uint8_t> m_Bytes;
    SerializedObjectFile* m_File;
    int32_t m_Result;
};

inline void EnsureSerializedFileTests()
{
    EnsureObjectModelForTests();
    static const bool s_Built = [] {
        SerializedObjectFile::BuildFormerClassIDTable();
        return true;
    }();
    (void)s_Built;
}
