// Decoder of crunched texture data: a compact, losslessly re-expandable coding of DXT, DXN and ETC block data
// (per-texture endpoint and selector palettes coded with static Huffman codes, and one block stream per mip
// level whose symbols pick palette entries). A self-contained library of crnd_ functions with its own
// allocator hooks; it uses nothing of the engine. Blobs are outside data: every offset, size, count and
// decoded index is checked against the buffer and the palettes, and a corrupt blob fails cleanly.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint32_t crn_uint32;

// Crunch formats (header byte 18).
enum crn_format : uint32_t
{
    cCRNFmtDXT1 = 0,
    cCRNFmtDXT3 = 1,
    cCRNFmtDXT5 = 2,
    cCRNFmtDXT5_CCxY = 3,
    cCRNFmtDXT5_xGxR = 4,
    cCRNFmtDXT5_xGBR = 5,
    cCRNFmtDXT5_AGBR = 6,
    cCRNFmtDXN_XY = 7,
    cCRNFmtDXN_YX = 8,
    cCRNFmtDXT5A = 9,
    cCRNFmtETC1 = 10,
    cCRNFmtETC2 = 11,
    cCRNFmtETC2A = 12,
    cCRNFmtTotal = 13,
};

enum
{
    cCRNHeaderMinSize = 74,
    cCRNMaxLevels = 16,
    cCRNMaxFaces = 6,
    cCRNMaxLevelResolution = 4096,
    cCRNHeaderFlagSegmented = 1,
};

struct crn_texture_info
{
    uint32_t m_struct_size; // set to sizeof(crn_texture_info) (40) by the caller
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_levels;
    uint32_t m_faces;
    uint32_t m_bytes_per_block;
    uint32_t m_userdata0;
    uint32_t m_userdata1;
    uint64_t m_format; // a crn_format
};

struct crn_level_info
{
    uint32_t m_struct_size; // 36
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_faces;
    uint32_t m_blocks_x;
    uint32_t m_blocks_y;
    uint32_t m_bytes_per_block;
    uint64_t m_format;
} __attribute__((packed));

struct crn_file_info
{
    uint32_t m_struct_size; // 104
    uint32_t m_actual_data_size;
    uint32_t m_header_size;
    uint32_t m_total_palette_size;
    uint32_t m_tables_size;
    uint32_t m_levels;
    uint32_t m_level_compressed_size[cCRNMaxLevels];
    uint32_t m_color_endpoint_palette_entries;
    uint32_t m_color_selector_palette_entries;
    uint32_t m_alpha_endpoint_palette_entries;
    uint32_t m_alpha_selector_palette_entries;
};

static_assert(sizeof(crn_texture_info) == 40, "texture info record");
static_assert(sizeof(crn_level_info) == 36, "level info record");
static_assert(sizeof(crn_file_info) == 104, "file info record");

// The header fields, read from the blob's big-endian bytes.
struct crn_header
{
    uint16_t m_header_size;
    uint16_t m_header_crc16;
    uint32_t m_data_size;
    uint16_t m_data_crc16;
    uint16_t m_width;
    uint16_t m_height;
    uint8_t m_levels;
    uint8_t m_faces;
    uint8_t m_format;
    uint16_t m_flags;
    uint32_t m_userdata0;
    uint32_t m_userdata1;
    struct palette
    {
        uint32_t m_ofs;
        uint32_t m_size;
        uint32_t m_num;
    } m_color_endpoints, m_color_selectors, m_alpha_endpoints, m_alpha_selectors;
    uint16_t m_tables_size;
    uint32_t m_tables_ofs;
};

typedef void* crnd_unpack_context;

// Allocator hooks: reallocation (pointer, size, out actual size, movable, user) and usable size (pointer, user).
typedef void* (*crnd_realloc_func)(void* p, size_t size, size_t* pActual_size, bool movable, void* pUser_data);
typedef size_t (*crnd_msize_func)(void* p, void* pUser_data);

void crnd_set_allocator(crnd_realloc_func pRealloc, crnd_msize_func pMSize, void* pUser_data);
void* crnd_malloc(size_t size, size_t* pActual_size = nullptr);
void* crnd_realloc(void* p, size_t size, size_t* pActual_size = nullptr, bool movable = true);
void crnd_free(void* p);
size_t crnd_msize(void* p);

// Prints "<file>(<line>): Assertion failure: "<message>"" to standard output.
void crnd_assert(const char* pExp, const char* pFile, unsigned line);

uint32_t crnd_crc16(const void* pBuf, uint32_t size, uint32_t crc = 0);

uint32_t crnd_format_fourcc(crn_format fmt);
uint32_t crnd_format_bits_per_texel(crn_format fmt);
uint32_t crnd_format_block_bytes(crn_format fmt);
crn_format crnd_format_base_dxt(crn_format fmt);
uint32_t crnd_mip_level_count(uint32_t width, uint32_t height);

// The header check (size, signature, header size, data size); fills the header fields when given.
const uint8_t* crnd_header_at(const void* pData, uint32_t data_size, crn_header* pHeader = nullptr);
bool crnd_validate(const void* pData, uint32_t data_size, crn_file_info* pFile_info);
bool crnd_read_texture_info(const void* pData, uint32_t data_size, crn_texture_info* pTexture_info);
bool crnd_read_level_info(const void* pData, uint32_t data_size, uint32_t level_index, crn_level_info* pLevel_info);
const void* crnd_find_level_data(const void* pData, uint32_t data_size, uint32_t level_index,
                                 uint32_t* pSize_of_level_data);
uint32_t crnd_segmented_size(const void* pData, uint32_t data_size);
bool crnd_make_segmented(const void* pData, uint32_t data_size, void* pBase_data, uint32_t base_data_size);

crnd_unpack_context crnd_begin_unpacking(const void* pData, uint32_t data_size);
bool crnd_end_unpacking(crnd_unpack_context pContext);
bool crnd_context_data(crnd_unpack_context pContext, const void** ppData, uint32_t* pData_size);
bool crnd_unpack_mip_level(crnd_unpack_context pContext, void** ppDst, uint32_t dst_size_in_bytes,
                           uint32_t row_pitch_in_bytes, uint32_t level_index);
bool crnd_unpack_mip_level_from(crnd_unpack_context pContext, const void* pSrc, uint32_t src_size_in_bytes,
                                void** ppDst, uint32_t dst_size_in_bytes, uint32_t row_pitch_in_bytes,
                                uint32_t level_index);
