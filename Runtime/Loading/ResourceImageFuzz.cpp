// libFuzzer target for the offset and size reads that point into resource images and streamed data: stored
// streaming infos (offset, size, path) and streamed-resource references read by the binary back end, each
// looked up in the file's resource images through the read cursor's bounds check. Input: bytes 0-1 the
// size of the shared image, then its bytes; the rest is the object data (records read until it runs out).
// CI: -runs=80000
#include <cstddef>
#include <cstdint>

#include "Runtime/Loading/ResourceImage.h"
#include "Runtime/Serialize/BinaryReadSerializer.h"
#include "Runtime/Serialize/BinaryWriteSerializer.h"
#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Serialize/SerializeFuzzSupport.h"
#include "Runtime/Player/StandaloneObjectModel.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/StreamedResource.h"

namespace
{
const char* const kFilePath = "mem:/fuzz/level0";

void WriteImage(const char* suffix, const uint8_t* data, size_t size)
{
    const CoreString path = CoreString(kFilePath) + "." + suffix;
    FileAccessor file;
    uint64_t written = 0;
    if (file.Open(FileEntry(path.c_str()), kFileOpenWrite, 0) && size != 0)
        file.Write(size, data, &written);
    file.Close();
}
} // namespace

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    InitializeStandaloneObjectModel();
    // Records as the binary writer stores them: inside the image, at its end, and past it.
    dynamic_array<uint8_t> records(kMemTempAlloc);
    {
        MemoryStreamCacheWriter cache(records);
        BinaryWriteSerializer writer(0);
        writer.GetCursor().Begin(&cache);
        const uint32_t ranges[][2] = {{0, 16}, {48, 16}, {64, 0}, {60, 8}};
        for (const auto& range : ranges)
        {
            StreamingInfo info;
            info.offset = range[0];
            info.size = range[1];
            info.path = "archive:/CAB-0a/CAB-0a.resS";
            writer.SerializeStreamingInfo("m_StreamData", info);
            StreamedResource resource;
            resource.m_Source = "level0.resS";
            resource.m_Offset = range[0];
            resource.m_Size = range[1];
            writer.Transfer(resource, "m_Resource");
        }
        writer.GetCursor().End();
    }
    uint8_t input[2 + 64];
    input[0] = 64;
    input[1] = 0;
    for (int i = 0; i < 64; ++i)
        input[2 + i] = static_cast<uint8_t>(i * 3);
    seeds.Add(std::string_view(reinterpret_cast<const char*>(input), sizeof(input)), records.data(), records.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    SerializeFuzzSupport::InitializeObjectModelOnce();
    const size_t imageSize = SerializeFuzzSupport::FirstPartSize(data, size);
    const uint8_t* image = data + 2;
    const uint8_t* records = image + imageSize;
    const uint32_t recordSize = static_cast<uint32_t>(data + size - records);
    // The shared image holds the bytes; the resource image their first half.
    WriteImage(kResourceGroupSuffixes[kResourceGroupShared], image, imageSize);
    WriteImage(kResourceGroupSuffixes[kResourceGroupResource], image, imageSize / 2);
    ResourceImage* images[kResourceGroupCount];
    LoadResourceImages(CoreString(kFilePath), images);

    MemoryStreamCacheReader cache(records, recordSize);
    BinaryReadSerializer reader(0, kMemTempAlloc);
    reader.GetCursor().Begin(&cache, 0, recordSize);
    reader.GetCursor().SetResourceImages(images[0], images[1], images[2]);
    for (int record = 0; record < 4096 && !reader.HasFailed() && reader.GetCursor().GetRemainingBytes() > 0; ++record)
    {
        StreamingInfo info;
        reader.SerializeStreamingInfo("m_StreamData", info);
        StreamedResource resource;
        reader.Transfer(resource, "m_Resource");
        const int group = static_cast<int>(info.path.size() % 4);
        const uint8_t* found =
            static_cast<const uint8_t*>(reader.GetCursor().GetResourceImageData(group, info.offset, info.size));
        // Every byte the lookup grants lies inside the image: ASan sees the first and the last.
        if (found != nullptr && info.size != 0)
        {
            volatile uint8_t sink = found[0];
            sink = found[info.size - 1];
            (void)sink;
        }
        reader.GetCursor().GetResourceImageData(kResourceGroupShared, static_cast<uint32_t>(resource.m_Offset),
                                                static_cast<uint32_t>(resource.m_Size));
    }
    reader.GetCursor().End();
    DestroyResourceImages(images);
    return 0;
}
