// libFuzzer target: a crunched blob through validation, the info readers, segmenting, context creation and
// the unpacking of every level at a tight and a padded row pitch.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "External/TextureCompressors/Crunch/inc/crn_decomp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const uint32_t size32 = uint32_t(size);
    crn_file_info file{};
    file.m_struct_size = sizeof(file);
    crnd_validate(data, size32, &file);
    crn_texture_info info{};
    info.m_struct_size = sizeof(info);
    crnd_read_texture_info(data, size32, &info);
    std::vector<uint8_t> segmented(crnd_segmented_size(data, size32) + 1);
    crnd_make_segmented(data, size32, segmented.data(), uint32_t(segmented.size()));

    crnd_unpack_context context = crnd_begin_unpacking(data, size32);
    if (context == nullptr)
        return 0;
    for (uint32_t level = 0; level < cCRNMaxLevels; ++level)
    {
        crn_level_info levelInfo{};
        levelInfo.m_struct_size = sizeof(levelInfo);
        uint32_t levelSize = 0;
        crnd_find_level_data(data, size32, level, &levelSize);
        if (!crnd_read_level_info(data, size32, level, &levelInfo))
            break;
        const uint64_t pitch = uint64_t(levelInfo.m_blocks_x) * levelInfo.m_bytes_per_block + 4;
        const uint64_t bytes = pitch * levelInfo.m_blocks_y;
        if (bytes > (256u << 10))
            continue;
        std::vector<std::vector<uint8_t>> faces(cCRNMaxFaces, std::vector<uint8_t>(size_t(bytes) + 8));
        void* pointers[cCRNMaxFaces];
        for (uint32_t f = 0; f < cCRNMaxFaces; ++f)
            pointers[f] = faces[f].data();
        crnd_unpack_mip_level(context, pointers, uint32_t(bytes), 0, level);
        crnd_unpack_mip_level(context, pointers, uint32_t(bytes), uint32_t(pitch), level);
    }
    crnd_end_unpacking(context);
    return 0;
}
