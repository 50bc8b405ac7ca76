// libFuzzer target for the serialized-file header check and metadata parse, and the object reads behind it.
// Input: byte 0 picks the open flags (bit 0: built-in resources) and whether objects are read (bit 1); bytes
// 1-2 the start offset inside the source; the rest is the source. Objects of registered classes are produced
// and read from the file. Not part of the normal build: configure a clang build with -DTOLVO_BUILD_FUZZERS=ON
// (see README.md, "Fuzzing") and build TolvoSerialize_SerializedObjectFileFuzz. Seeds come from the
// serialized-file writer. CI: -runs=220000
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Player/StandaloneObjectModel.h"
#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeFuzzSupport.h"
#include "Runtime/Serialize/SerializedObjectFile.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    for (const SerializeFuzzSupport::Bytes& file : SerializeFuzzSupport::ScriptAssetsFiles())
    {
        seeds.Add(std::string_view("\x02\0\0", 3), file.data(), file.size());
        seeds.Add(std::string_view("\x03\0\0", 3), file.data(), file.size());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    SerializeFuzzSupport::InitializeObjectModelOnce();
    const uint32_t flags = (data[0] & 1) != 0 ? kSerializeBuiltinResources : 0;
    const bool readObjects = (data[0] & 2) != 0;
    const uint32_t startOffset = static_cast<uint32_t>(data[1] | (data[2] << 8)) % 64;
    const std::vector<uint8_t> source(data + 3, data + size);

    SerializedObjectFile* file = new (MallocWithLabel(sizeof(SerializedObjectFile), alignof(SerializedObjectFile),
                                                      kMemSerialization, kAllocateOptionNone, __FILE__, __LINE__))
        SerializedObjectFile(kMemSerialization);
    CacheReaderBase* cache =
        TOLVO_NEW(MemoryStreamCacheReader, kMemSerialization)(source.data(), static_cast<uint32_t>(source.size()));
    if (file->OpenFromCache(cache, flags, startOffset, -1) == kSerializedFileOpenSuccess && readObjects)
    {
        for (uint32_t i = 0; i < file->GetObjects().size() && i < 64; ++i)
        {
            const int64_t id = file->GetObjects()[i].localIdentifierInFile;
            const Type* type = file->GetObjectType(id);
            if (type == nullptr || type->GetFactory() == nullptr)
                continue;
            Object* object = ProduceObject(Object::GetClassType(), type, 0, kMemDefault, kCreateObjectDefault);
            if (object == nullptr)
                continue;
            file->ReadObject(id, 1, false, nullptr, nullptr, *object);
            DeleteObject(object);
        }
    }
    file->Release();
    return 0;
}
