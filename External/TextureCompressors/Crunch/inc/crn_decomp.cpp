// The crunched-texture decoder: container, allocator hooks, bit reader, canonical Huffman models, palettes and
// the block walk that rebuilds DXT, DXN and ETC blocks. Every offset and size of a blob is checked against the
// buffer handed in (without wrap-around), every decoded index against its palette, and every loop is bounded
// by the blob's own counts.
#include "crn_decomp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// ---- Allocator hooks ----

const char kAssertFile[] = "External/TextureCompressors/Crunch/inc/crn_decomp";
const unsigned kAllocAssertLine = 2011;
const unsigned kMSizeAssertLine = 1989;
const size_t kMaxAllocSize = 0x7FFF0000;

void* DefaultRealloc(void* p, size_t size, size_t* pActual_size, bool movable, void*)
{
    void* result = nullptr;
    size_t actual = 0;
    if (p == nullptr)
    {
        result = std::malloc(size);
        actual = result != nullptr ? size : 0;
    }
    else if (size == 0)
        std::free(p);
    else
    {
        // A block that may not move is never reallocated in place here.
        result = movable ? std::realloc(p, size) : nullptr;
        actual = size;
    }
    if (pActual_size != nullptr)
        *pActual_size = actual;
    return result;
}

size_t DefaultMSize(void*, void*)
{
    crnd_assert("crnd_msize: not supported", kAssertFile, kMSizeAssertLine);
    return 0;
}

crnd_realloc_func g_Realloc = DefaultRealloc;
crnd_msize_func g_MSize = DefaultMSize;
void* g_UserData = nullptr;

// ---- Byte helpers ----

inline uint32_t ReadBE16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
inline uint32_t ReadBE24(const uint8_t* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }
inline uint32_t ReadBE32(const uint8_t* p) { return (ReadBE16(p) << 16) | ReadBE16(p + 2); }
inline void WriteBE16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
inline void WriteBE32(uint8_t* p, uint32_t v)
{
    WriteBE16(p, v >> 16);
    WriteBE16(p + 2, v);
}
inline void WriteLE16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void WriteLE32(uint8_t* p, uint32_t v)
{
    WriteLE16(p, v);
    WriteLE16(p + 2, v >> 16);
}

// Whether [offset, offset + size) lies inside a buffer of the given size.
inline bool RangeInside(uint32_t offset, uint32_t size, uint32_t bufferSize)
{
    return uint64_t(offset) + size <= bufferSize;
}

void ParseHeader(const uint8_t* p, crn_header& h)
{
    h.m_header_size = uint16_t(ReadBE16(p + 2));
    h.m_header_crc16 = uint16_t(ReadBE16(p + 4));
    h.m_data_size = ReadBE32(p + 6);
    h.m_data_crc16 = uint16_t(ReadBE16(p + 10));
    h.m_width = uint16_t(ReadBE16(p + 12));
    h.m_height = uint16_t(ReadBE16(p + 14));
    h.m_levels = p[16];
    h.m_faces = p[17];
    h.m_format = p[18];
    h.m_flags = uint16_t(ReadBE16(p + 19));
    h.m_userdata0 = ReadBE32(p + 25);
    h.m_userdata1 = ReadBE32(p + 29);
    crn_header::palette* palettes[4] = {&h.m_color_endpoints, &h.m_color_selectors, &h.m_alpha_endpoints,
                                        &h.m_alpha_selectors};
    for (int i = 0; i < 4; ++i)
    {
        const uint8_t* d = p + 33 + 8 * i;
        palettes[i]->m_ofs = ReadBE24(d);
        palettes[i]->m_size = ReadBE24(d + 3);
        palettes[i]->m_num = ReadBE16(d + 6);
    }
    h.m_tables_size = uint16_t(ReadBE16(p + 65));
    h.m_tables_ofs = ReadBE24(p + 67);
}

// Offset of level i from the level table, when the table entry lies inside the header and the buffer.
bool LevelOffset(const uint8_t* p, uint32_t size, const crn_header& h, uint32_t level, uint32_t& offset)
{
    const uint32_t at = 70 + 4 * level;
    if (level >= h.m_levels || at + 4 > h.m_header_size || at + 4 > size)
        return false;
    offset = ReadBE32(p + at);
    return true;
}

// Byte range of level i: from its offset to the next level's offset, or to end for the last level.
bool LevelRange(const uint8_t* p, uint32_t size, const crn_header& h, uint32_t level, uint32_t end,
                uint32_t& offset, uint32_t& length)
{
    if (!LevelOffset(p, size, h, level, offset))
        return false;
    uint32_t next = end;
    if (level + 1 < h.m_levels && !LevelOffset(p, size, h, level + 1, next))
        return false;
    if (offset > next || next > end || end > size)
        return false;
    length = next - offset;
    return true;
}

bool IsETCFormat(uint32_t format)
{
    return format == cCRNFmtETC1 || format == cCRNFmtETC2 || format == cCRNFmtETC2A;
}

uint32_t BlockBytes(uint32_t format)
{
    return (format == cCRNFmtDXT1 || format == cCRNFmtDXT5A || format == cCRNFmtETC1 || format == cCRNFmtETC2) ? 8
                                                                                                               : 16;
}

// ---- Growable array of trivially copyable elements on the library's allocator ----

template <typename T>
class Vector
{
public:
    Vector() = default;
    Vector(const Vector&) = delete;
    Vector& operator=(const Vector&) = delete;
    ~Vector() { Clear(); }

    uint32_t Size() const { return m_Size; }
    T* Data() { return m_Data; }
    const T* Data() const { return m_Data; }
    T& operator[](uint32_t i) { return m_Data[i]; }
    const T& operator[](uint32_t i) const { return m_Data[i]; }
    bool AllocationFailed() const { return m_AllocFailed; }

    void Clear()
    {
        if (m_Data != nullptr)
            crnd_free(m_Data);
        m_Data = nullptr;
        m_Size = m_Capacity = 0;
        m_AllocFailed = false;
    }

    // New elements are zeroed.
    bool Resize(uint32_t size)
    {
        if (size > m_Capacity && !Grow(size, size == m_Size + 1))
        {
            m_AllocFailed = true;
            return false;
        }
        if (size > m_Size)
            std::memset(m_Data + m_Size, 0, size_t(size - m_Size) * sizeof(T));
        m_Size = size;
        return true;
    }

    // Grows the capacity without changing the size; the row buffer only ever grows.
    bool Reserve(uint32_t size)
    {
        if (size <= m_Capacity)
            return true;
        if (!Grow(size, false))
        {
            m_AllocFailed = true;
            return false;
        }
        return true;
    }

private:
    bool Grow(uint32_t size, bool nextPowerOfTwo)
    {
        uint64_t capacity = size;
        if (nextPowerOfTwo)
        {
            capacity = 1;
            while (capacity < size)
                capacity <<= 1;
        }
        const uint64_t bytes = capacity * sizeof(T);
        if (bytes > kMaxAllocSize)
            return false;
        size_t actual = 0;
        T* data = static_cast<T*>(crnd_malloc(size_t(bytes), &actual));
        if (data == nullptr)
            return false;
        if (m_Data != nullptr)
        {
            std::memcpy(data, m_Data, size_t(m_Size) * sizeof(T));
            crnd_free(m_Data);
        }
        m_Data = data;
        m_Capacity = uint32_t(actual / sizeof(T));
        return true;
    }

    T* m_Data = nullptr;
    uint32_t m_Size = 0;
    uint32_t m_Capacity = 0;
    bool m_AllocFailed = false;
};

// ---- Canonical Huffman models ----

const uint32_t kMaxCodeSize = 16;
const uint32_t kMaxTableBits = 11;

struct HuffmanDecodeTables
{
    uint32_t m_num_syms = 0;
    uint32_t m_total_used_syms = 0;
    uint32_t m_table_bits = 0;
    uint32_t m_table_shift = 0;
    uint32_t m_table_max_code = 0;
    uint32_t m_decode_start_code_size = 0;
    uint8_t m_min_code_size = 0;
    uint8_t m_max_code_size = 0;
    uint32_t m_max_codes[kMaxCodeSize + 2] = {}; // index 1..16, 17 the sentinel
    int32_t m_val_ptrs[kMaxCodeSize + 2] = {};
    Vector<uint32_t> m_lookup;
    Vector<uint16_t> m_sorted_symbol_order;
};

uint32_t CeilLog2(uint32_t v)
{
    uint32_t bits = 0;
    while ((uint64_t(1) << bits) < v)
        ++bits;
    return bits;
}

// Builds the decode tables of a code; refuses lengths above 16 and over-subscribed codes, whose lookup fill
// would run past the table.
bool BuildDecodeTables(const uint8_t* codeSizes, uint32_t numSyms, HuffmanDecodeTables& t)
{
    uint32_t numCodes[kMaxCodeSize + 1] = {};
    for (uint32_t i = 0; i < numSyms; ++i)
    {
        if (codeSizes[i] > kMaxCodeSize)
            return false;
        ++numCodes[codeSizes[i]];
    }
    uint64_t kraft = 0;
    for (uint32_t len = 1; len <= kMaxCodeSize; ++len)
        kraft += uint64_t(numCodes[len]) << (kMaxCodeSize - len);
    if (kraft > (uint64_t(1) << kMaxCodeSize))
        return false;

    t.m_num_syms = numSyms;
    t.m_min_code_size = 0;
    t.m_max_code_size = 0;
    uint32_t firstCode[kMaxCodeSize + 1] = {};
    uint32_t offsets[kMaxCodeSize + 1] = {};
    uint32_t nextCode = 0, total = 0;
    for (uint32_t len = 1; len <= kMaxCodeSize; ++len)
    {
        const uint32_t n = numCodes[len];
        firstCode[len] = nextCode;
        offsets[len] = total;
        if (n != 0)
        {
            if (t.m_min_code_size == 0)
                t.m_min_code_size = uint8_t(len);
            t.m_max_code_size = uint8_t(len);
            const uint32_t lowBits = (1u << (kMaxCodeSize - len)) - 1;
            t.m_max_codes[len] = (((nextCode + n - 1) << (kMaxCodeSize - len)) | lowBits) + 1;
            t.m_val_ptrs[len] = int32_t(total) - int32_t(nextCode);
        }
        else
        {
            t.m_max_codes[len] = 0;
            t.m_val_ptrs[len] = 0;
        }
        total += n;
        nextCode = (nextCode + n) << 1;
    }
    t.m_max_codes[kMaxCodeSize + 1] = 0xFFFFFFFF;
    t.m_val_ptrs[kMaxCodeSize + 1] = 0xFFFFF;
    t.m_total_used_syms = total;

    if (!t.m_sorted_symbol_order.Resize(total))
        return false;
    uint32_t fill[kMaxCodeSize + 1];
    std::memcpy(fill, offsets, sizeof(fill));
    for (uint32_t i = 0; i < numSyms; ++i)
        if (codeSizes[i] != 0)
            t.m_sorted_symbol_order[fill[codeSizes[i]]++] = uint16_t(i);

    uint32_t tableBits = numSyms > 16 ? CeilLog2(numSyms) + 1 : 0;
    if (tableBits > kMaxTableBits)
        tableBits = kMaxTableBits;
    if (tableBits <= t.m_min_code_size)
        tableBits = 0;
    t.m_table_bits = tableBits;
    t.m_table_shift = tableBits != 0 ? 32 - tableBits : 0;
    t.m_table_max_code = 0;
    if (tableBits != 0)
    {
        if (!t.m_lookup.Resize(1u << tableBits))
            return false;
        for (uint32_t i = 0; i < (1u << tableBits); ++i)
            t.m_lookup[i] = 0xFFFFFFFF;
        for (uint32_t len = 1; len <= tableBits; ++len)
        {
            if (numCodes[len] == 0)
                continue;
            t.m_table_max_code = t.m_max_codes[len];
            for (uint32_t k = 0; k < numCodes[len]; ++k)
            {
                const uint32_t code = firstCode[len] + k;
                const uint32_t symbol = t.m_sorted_symbol_order[offsets[len] + k];
                const uint32_t start = code << (tableBits - len);
                const uint32_t count = 1u << (tableBits - len);
                for (uint32_t e = 0; e < count; ++e)
                    t.m_lookup[start + e] = symbol | (len << 16);
            }
        }
        t.m_decode_start_code_size = tableBits + 1;
        for (uint32_t len = tableBits + 1; len <= kMaxCodeSize; ++len)
            if (numCodes[len] != 0)
            {
                t.m_decode_start_code_size = len;
                break;
            }
    }
    else
    {
        t.m_lookup.Clear();
        t.m_decode_start_code_size = t.m_min_code_size != 0 ? t.m_min_code_size : 1;
    }
    return true;
}

struct HuffmanModel
{
    uint32_t m_total_syms = 0;
    Vector<uint8_t> m_code_sizes;
    HuffmanDecodeTables* m_pDecode_tables = nullptr;

    HuffmanModel() = default;
    HuffmanModel(const HuffmanModel&) = delete;
    HuffmanModel& operator=(const HuffmanModel&) = delete;
    ~HuffmanModel() { Clear(); }

    void Clear()
    {
        m_total_syms = 0;
        m_code_sizes.Clear();
        if (m_pDecode_tables != nullptr)
        {
            m_pDecode_tables->~HuffmanDecodeTables();
            crnd_free(m_pDecode_tables);
            m_pDecode_tables = nullptr;
        }
    }

    bool Init(const uint8_t* codeSizes, uint32_t numSyms)
    {
        m_total_syms = numSyms;
        if (m_pDecode_tables == nullptr)
        {
            void* memory = crnd_malloc(sizeof(HuffmanDecodeTables));
            if (memory == nullptr)
                return false;
            m_pDecode_tables = new (memory) HuffmanDecodeTables;
        }
        return BuildDecodeTables(codeSizes, numSyms, *m_pDecode_tables);
    }

    // Usable for decoding: built and with at least one code.
    bool Usable() const { return m_pDecode_tables != nullptr && m_pDecode_tables->m_total_used_syms != 0; }
};

// ---- Bit reader (symbol codec) ----

class SymbolCodec
{
public:
    bool StartDecoding(const uint8_t* data, uint32_t size)
    {
        if (size == 0)
            return false;
        m_Start = m_Next = data;
        m_End = data + size;
        m_Size = size;
        m_BitBuf = 0;
        m_BitCount = 0;
        m_PastEnd = 0;
        return true;
    }

    uint32_t GetBits(uint32_t count)
    {
        if (count > 16)
        {
            const uint32_t high = GetBits(count - 16);
            return (high << 16) | GetBits(16);
        }
        while (m_BitCount < int32_t(count))
        {
            m_BitBuf |= uint32_t(NextByte()) << (24 - m_BitCount);
            m_BitCount += 8;
        }
        const uint32_t result = count != 0 ? m_BitBuf >> (32 - count) : 0;
        m_BitBuf = count != 0 ? m_BitBuf << count : m_BitBuf;
        m_BitCount -= int32_t(count);
        return result;
    }

    // One symbol; an unusable (empty) model yields 0 and marks the stream failed.
    uint32_t Decode(const HuffmanModel& model)
    {
        if (!model.Usable())
        {
            m_Failed = true;
            return 0;
        }
        const HuffmanDecodeTables& t = *model.m_pDecode_tables;
        if (m_BitCount < 24)
        {
            if (m_BitCount < 16)
            {
                const uint32_t c0 = NextByte();
                const uint32_t c1 = NextByte();
                m_BitBuf |= (c0 << (24 - m_BitCount)) | (c1 << (16 - m_BitCount));
                m_BitCount += 16;
            }
            else
            {
                m_BitBuf |= uint32_t(NextByte()) << (24 - m_BitCount);
                m_BitCount += 8;
            }
        }
        const uint32_t k = (m_BitBuf >> 16) + 1;
        uint32_t symbol, length;
        if (t.m_table_bits != 0 && k <= t.m_table_max_code)
        {
            const uint32_t entry = t.m_lookup[m_BitBuf >> t.m_table_shift];
            if (entry == 0xFFFFFFFF)
                return NoCode();
            symbol = entry & 0xFFFF;
            length = entry >> 16;
        }
        else
        {
            uint32_t len = t.m_decode_start_code_size;
            while (k > t.m_max_codes[len])
                ++len;
            if (len > kMaxCodeSize)
                return NoCode();
            const int64_t index = int64_t(t.m_val_ptrs[len]) + int64_t(m_BitBuf >> (32 - len));
            if (index < 0 || index >= int64_t(t.m_total_used_syms))
                return NoCode();
            symbol = t.m_sorted_symbol_order[uint32_t(index)];
            length = len;
        }
        m_BitBuf <<= length;
        m_BitCount -= int32_t(length);
        return symbol;
    }

    bool ReadModel(HuffmanModel& model);

    bool Failed() const { return m_Failed; }
    void ClearFailed() { m_Failed = false; }
    // Whether the reader has gone well past the end of its stream: no encoder's data does, so a block walk
    // stops there instead of running on through zeros for as many blocks as a hostile header names.
    bool RanPastEnd() const { return m_PastEnd > 16; }

private:
    uint32_t NextByte()
    {
        if (m_Next < m_End)
            return *m_Next++;
        if (m_PastEnd < 0xFFFF)
            ++m_PastEnd;
        return 0;
    }
    // A bit pattern that is no code: symbol 0, nothing consumed, and the data marked corrupt (every encoder
    // writes whole codes), so no walk can go on without consuming bits.
    uint32_t NoCode()
    {
        m_Failed = true;
        return 0;
    }

    const uint8_t* m_Start = nullptr;
    const uint8_t* m_Next = nullptr;
    const uint8_t* m_End = nullptr;
    uint32_t m_Size = 0;
    uint32_t m_BitBuf = 0;
    int32_t m_BitCount = 0;
    uint32_t m_PastEnd = 0;
    bool m_Failed = false;
};

const uint8_t kCodeLengthOrder[21] = {17, 18, 19, 20, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15, 16};

bool SymbolCodec::ReadModel(HuffmanModel& model)
{
    const uint32_t numSyms = GetBits(14);
    if (numSyms == 0)
    {
        model.Clear();
        return true;
    }
    model.m_code_sizes.Clear();
    if (!model.m_code_sizes.Resize(numSyms))
        return false;
    const uint32_t sent = GetBits(5);
    if (sent < 1 || sent > 21)
        return false;
    uint8_t codeLengthSizes[21] = {};
    for (uint32_t i = 0; i < sent; ++i)
        codeLengthSizes[kCodeLengthOrder[i]] = uint8_t(GetBits(3));
    HuffmanModel codeLengthModel;
    if (!codeLengthModel.Init(codeLengthSizes, 21) || !codeLengthModel.Usable())
        return false;

    uint8_t* sizes = model.m_code_sizes.Data();
    uint32_t filled = 0;
    while (filled < numSyms)
    {
        const uint32_t symbol = Decode(codeLengthModel);
        if (symbol <= 16)
        {
            sizes[filled++] = uint8_t(symbol);
            continue;
        }
        uint32_t run;
        bool repeat = false;
        if (symbol == 17)
            run = GetBits(3) + 3;
        else if (symbol == 18)
            run = GetBits(7) + 11;
        else if (symbol == 19)
        {
            run = GetBits(2) + 3;
            repeat = true;
        }
        else if (symbol == 20)
        {
            run = GetBits(6) + 7;
            repeat = true;
        }
        else
            return false;
        if (run > numSyms - filled)
            return false;
        uint8_t value = 0;
        if (repeat)
        {
            if (filled == 0 || sizes[filled - 1] == 0)
                return false;
            value = sizes[filled - 1];
        }
        std::memset(sizes + filled, value, run);
        filled += run;
    }
    return model.Init(sizes, numSyms);
}

// ---- Unpack context ----

const uint32_t kContextMagic = 0x1EF9CABD;

struct RowElement
{
    uint16_t m_reference;
    uint16_t m_color;
    uint16_t m_alpha0;
    uint16_t m_alpha1;
};

struct UnpackContext
{
    uint32_t m_magic = kContextMagic;
    const uint8_t* m_pData = nullptr;
    uint32_t m_data_size = 0;
    crn_header m_header = {};
    SymbolCodec m_codec;
    HuffmanModel m_reference_model;
    HuffmanModel m_endpoint_delta_model[2]; // colour, alpha
    HuffmanModel m_selector_delta_model[2];
    Vector<uint32_t> m_color_endpoints;
    Vector<uint32_t> m_color_selectors;
    Vector<uint16_t> m_alpha_endpoints;
    Vector<uint8_t> m_alpha_selectors; // 6 bytes per selector, 12 for ETC2 alpha
    Vector<RowElement> m_row;

    uint32_t AlphaSelectorBytes() const { return m_header.m_format == cCRNFmtETC2A ? 12 : 6; }
};

void DestroyContext(UnpackContext* context)
{
    context->m_magic = 0;
    context->~UnpackContext();
    crnd_free(context);
}

UnpackContext* LiveContext(crnd_unpack_context pContext)
{
    UnpackContext* context = static_cast<UnpackContext*>(pContext);
    return context != nullptr && context->m_magic == kContextMagic ? context : nullptr;
}

bool StartPalette(UnpackContext& c, const crn_header::palette& palette)
{
    return c.m_codec.StartDecoding(c.m_pData + palette.m_ofs, palette.m_size);
}

bool DecodeColorEndpoints(UnpackContext& c)
{
    const crn_header::palette& palette = c.m_header.m_color_endpoints;
    const uint32_t count = palette.m_num;
    if (palette.m_size == 0 || !c.m_color_endpoints.Resize(count) || !StartPalette(c, palette))
        return false;
    SymbolCodec& codec = c.m_codec;
    if (IsETCFormat(c.m_header.m_format))
    {
        HuffmanModel model;
        if (!codec.ReadModel(model))
            return false;
        uint32_t value = 0;
        for (uint32_t i = 0; i < count; ++i)
        {
            for (uint32_t shift = 0; shift < 32; shift += 8)
                value += codec.Decode(model) << shift;
            value &= 0x1F1F1F1F;
            c.m_color_endpoints[i] = value;
        }
    }
    else
    {
        HuffmanModel redBlue, green;
        if (!codec.ReadModel(redBlue) || !codec.ReadModel(green))
            return false;
        uint32_t r0 = 0, g0 = 0, b0 = 0, r1 = 0, g1 = 0, b1 = 0;
        for (uint32_t i = 0; i < count; ++i)
        {
            r0 = (r0 + codec.Decode(redBlue)) % 32;
            g0 = (g0 + codec.Decode(green)) % 64;
            b0 = (b0 + codec.Decode(redBlue)) % 32;
            r1 = (r1 + codec.Decode(redBlue)) % 32;
            g1 = (g1 + codec.Decode(green)) % 64;
            b1 = (b1 + codec.Decode(redBlue)) % 32;
            c.m_color_endpoints[i] = (b0 | (g0 << 5) | (r0 << 11)) | ((b1 | (g1 << 5) | (r1 << 11)) << 16);
        }
    }
    return !codec.Failed();
}

// A selector palette of byte size 0 is read on from the stream of its endpoints.
bool StartSelectorPalette(UnpackContext& c, const crn_header::palette& palette, HuffmanModel& model)
{
    if (palette.m_size != 0 && !StartPalette(c, palette))
        return false;
    return c.m_codec.ReadModel(model);
}

bool DecodeColorSelectors(UnpackContext& c)
{
    const uint32_t count = c.m_header.m_color_selectors.m_num;
    SymbolCodec& codec = c.m_codec;
    HuffmanModel model;
    if (!StartSelectorPalette(c, c.m_header.m_color_selectors, model))
        return false;
    const bool etc = IsETCFormat(c.m_header.m_format);
    if (!c.m_color_selectors.Resize(etc ? 2 * count : count))
        return false;
    static const uint8_t kLinearToDXT[4] = {0, 2, 3, 1};
    static const uint8_t kLinearToETC[4] = {3, 2, 0, 1};
    uint32_t s = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        for (uint32_t shift = 0; shift < 32; shift += 4)
            s ^= codec.Decode(model) << shift;
        if (!etc)
        {
            uint32_t selector = 0;
            for (uint32_t p = 0; p < 16; ++p)
                selector |= uint32_t(kLinearToDXT[(s >> (2 * p)) & 3]) << (2 * p);
            c.m_color_selectors[i] = selector;
            continue;
        }
        // Two words: crunch pixel p as ETC pixel p, and transposed; the block's flip picks one.
        uint32_t planes[2][2] = {}; // [word][msb plane, lsb plane]
        for (uint32_t p = 0; p < 16; ++p)
        {
            const uint32_t index = kLinearToETC[(s >> (2 * p)) & 3];
            const uint32_t transposed = 4 * (p & 3) + (p >> 2);
            planes[0][0] |= (index >> 1) << p;
            planes[0][1] |= (index & 1) << p;
            planes[1][0] |= (index >> 1) << transposed;
            planes[1][1] |= (index & 1) << transposed;
        }
        for (uint32_t w = 0; w < 2; ++w)
        {
            const uint8_t bytes[4] = {uint8_t(planes[w][0] >> 8), uint8_t(planes[w][0]), uint8_t(planes[w][1] >> 8),
                                      uint8_t(planes[w][1])};
            c.m_color_selectors[2 * i + w] = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) |
                                             (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
        }
    }
    return !codec.Failed();
}

bool DecodeAlphaEndpoints(UnpackContext& c)
{
    const crn_header::palette& palette = c.m_header.m_alpha_endpoints;
    const uint32_t count = palette.m_num;
    if (palette.m_size == 0 || !StartPalette(c, palette))
        return false;
    SymbolCodec& codec = c.m_codec;
    HuffmanModel model;
    if (!codec.ReadModel(model) || !c.m_alpha_endpoints.Resize(count))
        return false;
    uint32_t lo = 0, hi = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        lo = (lo + codec.Decode(model)) & 0xFF;
        hi = (hi + codec.Decode(model)) & 0xFF;
        c.m_alpha_endpoints[i] = uint16_t(lo | (hi << 8));
    }
    return !codec.Failed();
}

bool DecodeAlphaSelectors(UnpackContext& c)
{
    const uint32_t count = c.m_header.m_alpha_selectors.m_num;
    SymbolCodec& codec = c.m_codec;
    HuffmanModel model;
    if (!StartSelectorPalette(c, c.m_header.m_alpha_selectors, model))
        return false;
    const uint32_t entryBytes = c.AlphaSelectorBytes();
    if (!c.m_alpha_selectors.Resize(count * entryBytes))
        return false;
    if (c.m_header.m_format == cCRNFmtETC2A)
    {
        uint8_t history[8] = {};
        for (uint32_t i = 0; i < count; ++i)
        {
            uint64_t first = 0, second = 0; // 48-bit big-endian fields
            for (uint32_t j = 0; j < 16; ++j)
            {
                uint32_t v;
                if ((j & 1) == 0)
                {
                    history[j / 2] = uint8_t(history[j / 2] ^ codec.Decode(model));
                    v = history[j / 2] & 7;
                }
                else
                    v = (history[j / 2] >> 3) & 7;
                const uint64_t index = v <= 3 ? 3 - v : v;
                first |= index << (45 - 3 * j);
                second |= index << (45 - 3 * (4 * (j & 3) + (j >> 2)));
            }
            uint8_t* out = &c.m_alpha_selectors[i * 12];
            for (uint32_t b = 0; b < 6; ++b)
            {
                out[b] = uint8_t(first >> (40 - 8 * b));
                out[6 + b] = uint8_t(second >> (40 - 8 * b));
            }
        }
    }
    else
    {
        static const uint8_t kLinearToDXT5[8] = {0, 2, 3, 4, 5, 6, 7, 1};
        uint8_t pairTable[64];
        for (uint32_t x = 0; x < 64; ++x)
            pairTable[x] = uint8_t(kLinearToDXT5[x >> 3] * 8 + kLinearToDXT5[x & 7]);
        uint32_t historyX = 0, historyY = 0;
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t x = 0, y = 0;
            for (uint32_t s = 0; s < 24; s += 6)
            {
                historyX ^= codec.Decode(model) << s;
                x |= uint32_t(pairTable[(historyX >> s) & 63]) << s;
            }
            for (uint32_t s = 0; s < 24; s += 6)
            {
                historyY ^= codec.Decode(model) << s;
                y |= uint32_t(pairTable[(historyY >> s) & 63]) << s;
            }
            const uint64_t value = uint64_t(x & 0xFFFFFF) | (uint64_t(y & 0xFFFFFF) << 24);
            uint8_t* out = &c.m_alpha_selectors[i * 6];
            for (uint32_t b = 0; b < 6; ++b)
                out[b] = uint8_t(value >> (8 * b));
        }
    }
    return !codec.Failed();
}

bool InitContext(UnpackContext& c)
{
    const crn_header& h = c.m_header;
    if (h.m_tables_size == 0 || !c.m_codec.StartDecoding(c.m_pData + h.m_tables_ofs, h.m_tables_size))
        return false;
    SymbolCodec& codec = c.m_codec;
    if (!codec.ReadModel(c.m_reference_model))
        return false;
    if (h.m_color_endpoints.m_num != 0 &&
        (!codec.ReadModel(c.m_endpoint_delta_model[0]) || !codec.ReadModel(c.m_selector_delta_model[0])))
        return false;
    if (h.m_alpha_endpoints.m_num != 0 &&
        (!codec.ReadModel(c.m_endpoint_delta_model[1]) || !codec.ReadModel(c.m_selector_delta_model[1])))
        return false;
    if (h.m_color_endpoints.m_num != 0 && (!DecodeColorEndpoints(c) || !DecodeColorSelectors(c)))
        return false;
    if (h.m_alpha_endpoints.m_num != 0 && (!DecodeAlphaEndpoints(c) || !DecodeAlphaSelectors(c)))
        return false;
    return !codec.Failed();
}

// ---- Level block walk ----

// index + delta, wrapped once by the palette size; false when the result is still outside the palette.
inline bool AdvanceIndex(uint32_t& index, uint32_t delta, uint32_t count)
{
    index += delta;
    if (index >= count)
        index -= count;
    return index < count;
}

struct LevelWalk
{
    UnpackContext& c;
    uint8_t** faces;
    uint32_t faceCount, blocksX, blocksY, paddedX, paddedY, rowPitch, blockBytes;
};

void WriteAlphaBlock(uint8_t* out, const UnpackContext& c, uint32_t endpoint, uint32_t selector)
{
    WriteLE16(out, c.m_alpha_endpoints[endpoint]);
    std::memcpy(out + 2, &c.m_alpha_selectors[selector * 6], 6);
}

void WriteColorBlock(uint8_t* out, const UnpackContext& c, uint32_t endpoint, uint32_t selector)
{
    WriteLE32(out, c.m_color_endpoints[endpoint]);
    WriteLE32(out + 4, c.m_color_selectors[selector]);
}

bool UnpackDXT(LevelWalk& walk)
{
    UnpackContext& c = walk.c;
    SymbolCodec& codec = c.m_codec;
    const uint32_t format = c.m_header.m_format;
    const bool hasColor = format == cCRNFmtDXT1 || (format >= cCRNFmtDXT5 && format <= cCRNFmtDXT5_AGBR);
    const bool hasAlpha0 = format != cCRNFmtDXT1;
    const bool hasAlpha1 = format == cCRNFmtDXN_XY || format == cCRNFmtDXN_YX;
    const uint32_t colorCount = c.m_color_endpoints.Size(), alphaCount = c.m_alpha_endpoints.Size();
    const uint32_t colorSelectorCount = c.m_color_selectors.Size();
    const uint32_t alphaSelectorCount = c.m_alpha_selectors.Size() / 6;
    uint32_t color = 0, alpha0 = 0, alpha1 = 0, group = 0;
    for (uint32_t f = 0; f < walk.faceCount; ++f)
    {
        for (uint32_t y = 0; y < walk.paddedY; ++y)
        {
            if (codec.Failed() || codec.RanPastEnd())
                return false;
            for (uint32_t x = 0; x < walk.paddedX; ++x)
            {
                RowElement& column = c.m_row[x];
                uint32_t reference;
                if ((y & 1) == 0)
                {
                    if ((x & 1) == 0)
                        group = codec.Decode(c.m_reference_model);
                    reference = group & 3;
                    column.m_reference = uint16_t((group >> 2) & 3);
                    group >>= 4;
                }
                else
                    reference = column.m_reference & 3;

                if (reference == 0)
                {
                    if (hasColor && !AdvanceIndex(color, codec.Decode(c.m_endpoint_delta_model[0]), colorCount))
                        return false;
                    if (hasAlpha0 && !AdvanceIndex(alpha0, codec.Decode(c.m_endpoint_delta_model[1]), alphaCount))
                        return false;
                    if (hasAlpha1 && !AdvanceIndex(alpha1, codec.Decode(c.m_endpoint_delta_model[1]), alphaCount))
                        return false;
                }
                if (reference <= 1)
                {
                    column.m_color = uint16_t(color);
                    column.m_alpha0 = uint16_t(alpha0);
                    column.m_alpha1 = uint16_t(alpha1);
                }
                else
                {
                    color = column.m_color;
                    alpha0 = column.m_alpha0;
                    alpha1 = column.m_alpha1;
                }

                uint32_t colorSelector = 0, alphaSelector0 = 0, alphaSelector1 = 0;
                if (hasColor)
                    colorSelector = codec.Decode(c.m_selector_delta_model[0]);
                if (hasAlpha0)
                    alphaSelector0 = codec.Decode(c.m_selector_delta_model[1]);
                if (hasAlpha1)
                    alphaSelector1 = codec.Decode(c.m_selector_delta_model[1]);
                // Indices from the stream or from a stale row buffer must name palette entries.
                if ((hasColor && (color >= colorCount || colorSelector >= colorSelectorCount)) ||
                    (hasAlpha0 && (alpha0 >= alphaCount || alphaSelector0 >= alphaSelectorCount)) ||
                    (hasAlpha1 && (alpha1 >= alphaCount || alphaSelector1 >= alphaSelectorCount)))
                    return false;

                if (x >= walk.blocksX || y >= walk.blocksY)
                    continue;
                uint8_t* out = walk.faces[f] + size_t(y) * walk.rowPitch + size_t(x) * walk.blockBytes;
                if (format == cCRNFmtDXT1)
                    WriteColorBlock(out, c, color, colorSelector);
                else if (format == cCRNFmtDXT5A)
                    WriteAlphaBlock(out, c, alpha0, alphaSelector0);
                else if (hasAlpha1)
                {
                    WriteAlphaBlock(out, c, alpha0, alphaSelector0);
                    WriteAlphaBlock(out + 8, c, alpha1, alphaSelector1);
                }
                else
                {
                    WriteAlphaBlock(out, c, alpha0, alphaSelector0);
                    WriteColorBlock(out + 8, c, color, colorSelector);
                }
            }
        }
    }
    return !codec.Failed() && !codec.RanPastEnd();
}

// The colour half of an ETC1 block from the endpoints of its two sub-blocks.
void WriteETC1ColorHalf(uint8_t* out, uint32_t first, uint32_t second, uint32_t flip)
{
    bool differential = true;
    for (uint32_t ch = 0; ch < 3; ++ch)
    {
        const int d = int((second >> (8 * ch)) & 0xFF) - int((first >> (8 * ch)) & 0xFF);
        if (d < -4 || d > 3)
            differential = false;
    }
    for (uint32_t ch = 0; ch < 3; ++ch)
    {
        const uint32_t s = (first >> (8 * ch)) & 0xFF, u = (second >> (8 * ch)) & 0xFF;
        out[ch] = differential ? uint8_t((s << 3) | ((u - s) & 7)) : uint8_t(((s >> 1) << 4) | (u >> 1));
    }
    out[3] = uint8_t(((first >> 24) << 5) | ((second >> 24) << 2) | ((differential ? 1u : 0u) << 1) | flip);
}

bool UnpackETC(LevelWalk& walk)
{
    UnpackContext& c = walk.c;
    SymbolCodec& codec = c.m_codec;
    const bool hasAlpha = c.m_header.m_format == cCRNFmtETC2A;
    const uint32_t colorCount = c.m_color_endpoints.Size(), alphaCount = c.m_alpha_endpoints.Size();
    const uint32_t colorSelectorCount = c.m_color_selectors.Size() / 2;
    const uint32_t alphaSelectorCount = c.m_alpha_selectors.Size() / 12;
    uint32_t color = 0, alpha = 0, carryColor = 0, carryAlpha = 0;
    for (uint32_t f = 0; f < walk.faceCount; ++f)
    {
        for (uint32_t y = 0; y < walk.paddedY; ++y)
        {
            if (codec.Failed() || codec.RanPastEnd())
                return false;
            for (uint32_t x = 0; x < walk.paddedX; ++x)
            {
                RowElement& first = c.m_row[2 * x];
                RowElement& second = c.m_row[2 * x + 1];
                uint32_t reference, split;
                if ((y & 1) == 0)
                {
                    const uint32_t g = codec.Decode(c.m_reference_model);
                    reference = g & 3;
                    split = (g >> 4) & 3;
                    first.m_reference = uint16_t(((g >> 2) & 3) | (((g >> 6) & 3) << 4));
                }
                else
                {
                    reference = first.m_reference & 3;
                    split = (first.m_reference >> 4) & 3;
                }

                if (reference == 0)
                {
                    if (!AdvanceIndex(color, codec.Decode(c.m_endpoint_delta_model[0]), colorCount))
                        return false;
                    if (hasAlpha && !AdvanceIndex(alpha, codec.Decode(c.m_endpoint_delta_model[1]), alphaCount))
                        return false;
                }
                else if (reference == 2)
                {
                    color = first.m_color;
                    alpha = first.m_alpha0;
                }
                else if (reference == 3)
                {
                    color = carryColor;
                    alpha = carryAlpha;
                }
                if (color >= colorCount || (hasAlpha && alpha >= alphaCount))
                    return false;
                first.m_color = uint16_t(color);
                first.m_alpha0 = uint16_t(alpha);
                const uint32_t firstEndpoint = c.m_color_endpoints[color];

                const uint32_t colorSelector = codec.Decode(c.m_selector_delta_model[0]);
                const uint32_t alphaSelector = hasAlpha ? codec.Decode(c.m_selector_delta_model[1]) : 0;
                if (colorSelector >= colorSelectorCount || (hasAlpha && alphaSelector >= alphaSelectorCount))
                    return false;
                if (split != 0 && !AdvanceIndex(color, codec.Decode(c.m_endpoint_delta_model[0]), colorCount))
                    return false;

                carryColor = second.m_color;
                carryAlpha = second.m_alpha0;
                second.m_color = uint16_t(color);
                second.m_alpha0 = uint16_t(alpha);
                const uint32_t secondEndpoint = c.m_color_endpoints[color];
                const uint32_t flip = 1 ^ (split >> 1);

                if (x >= walk.blocksX || y >= walk.blocksY)
                    continue;
                uint8_t* out = walk.faces[f] + size_t(y) * walk.rowPitch + size_t(x) * walk.blockBytes;
                if (hasAlpha)
                {
                    WriteLE16(out, c.m_alpha_endpoints[alpha]);
                    std::memcpy(out + 2, &c.m_alpha_selectors[alphaSelector * 12 + 6 * flip], 6);
                    out += 8;
                }
                WriteETC1ColorHalf(out, firstEndpoint, secondEndpoint, flip);
                WriteLE32(out + 4, c.m_color_selectors[2 * colorSelector + flip]);
            }
        }
    }
    return !codec.Failed() && !codec.RanPastEnd();
}

bool UnpackLevel(UnpackContext& c, const uint8_t* src, uint32_t srcSize, void** ppDst, uint32_t dstSize,
                 uint32_t rowPitch, uint32_t level)
{
    const crn_header& h = c.m_header;
    if (level >= h.m_levels)
        return false;
    const uint32_t format = h.m_format;
    if (format == cCRNFmtDXT3 || format >= cCRNFmtTotal)
        return false;
    const uint32_t width = h.m_width >> level > 1 ? h.m_width >> level : 1;
    const uint32_t height = h.m_height >> level > 1 ? h.m_height >> level : 1;
    const uint32_t blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    const uint32_t blockBytes = BlockBytes(format);
    const uint32_t minPitch = blocksX * blockBytes;
    if (rowPitch == 0)
        rowPitch = minPitch;
    else if (rowPitch < minPitch || (rowPitch & 3) != 0)
        return false;
    if (uint64_t(rowPitch) * blocksY > dstSize || srcSize == 0)
        return false;
    for (uint32_t f = 0; f < h.m_faces; ++f)
        if (ppDst[f] == nullptr)
            return false;
    if (!c.m_codec.StartDecoding(src, srcSize))
        return false;
    c.m_codec.ClearFailed();

    const uint32_t paddedX = (blocksX + 1) & ~1u, paddedY = (blocksY + 1) & ~1u;
    const bool etc = IsETCFormat(format);
    const uint32_t rowElements = etc ? 2 * paddedX : paddedX;
    // The row buffer only grows; new elements are cleared so that references to the row above on a level's
    // first row read zeros rather than leftovers.
    if (c.m_row.Size() < rowElements && !c.m_row.Resize(rowElements))
        return false;

    LevelWalk walk{c, reinterpret_cast<uint8_t**>(ppDst), h.m_faces, blocksX, blocksY, paddedX, paddedY,
                   rowPitch, blockBytes};
    return etc ? UnpackETC(walk) : UnpackDXT(walk);
}

bool HeaderCheck(const uint8_t* p, uint32_t size)
{
    return p != nullptr && size >= cCRNHeaderMinSize && p[0] == 'H' && p[1] == 'x' &&
           ReadBE16(p + 2) >= cCRNHeaderMinSize && ReadBE32(p + 6) <= size;
}
} // namespace

// ---- Public functions ----

void crnd_assert(const char* pExp, const char* pFile, unsigned line)
{
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "%s(%u): Assertion failure: \"%s\"\n", pFile, line, pExp);
    std::puts(buffer);
}

void crnd_set_allocator(crnd_realloc_func pRealloc, crnd_msize_func pMSize, void* pUser_data)
{
    if (pRealloc != nullptr && pMSize != nullptr)
    {
        g_Realloc = pRealloc;
        g_MSize = pMSize;
        g_UserData = pUser_data;
    }
    else
    {
        g_Realloc = DefaultRealloc;
        g_MSize = DefaultMSize;
        g_UserData = nullptr;
    }
}

void* crnd_malloc(size_t size, size_t* pActual_size)
{
    if (size > kMaxAllocSize)
    {
        crnd_assert("crnd_malloc: size too big", kAssertFile, kAllocAssertLine);
        return nullptr;
    }
    size = (size + 3) & ~size_t(3);
    if (size == 0)
        size = 4;
    size_t actual = size;
    void* p = g_Realloc(nullptr, size, &actual, true, g_UserData);
    if (p == nullptr || actual < size)
    {
        if (p != nullptr)
            g_Realloc(p, 0, nullptr, true, g_UserData);
        crnd_assert("crnd_malloc: out of memory", kAssertFile, kAllocAssertLine);
        return nullptr;
    }
    if (pActual_size != nullptr)
        *pActual_size = actual;
    return p;
}

void* crnd_realloc(void* p, size_t size, size_t* pActual_size, bool movable)
{
    if ((reinterpret_cast<uintptr_t>(p) & 7) != 0)
    {
        crnd_assert("crnd_realloc: bad ptr", kAssertFile, kAllocAssertLine);
        return nullptr;
    }
    if (size > kMaxAllocSize)
    {
        crnd_assert("crnd_malloc: size too big", kAssertFile, kAllocAssertLine);
        return nullptr;
    }
    return g_Realloc(p, size, pActual_size, movable, g_UserData);
}

void crnd_free(void* p)
{
    if (p == nullptr)
        return;
    if ((reinterpret_cast<uintptr_t>(p) & 7) != 0)
    {
        crnd_assert("crnd_free: bad ptr", kAssertFile, kAllocAssertLine);
        return;
    }
    g_Realloc(p, 0, nullptr, true, g_UserData);
}

size_t crnd_msize(void* p)
{
    if (p == nullptr)
        return 0;
    if ((reinterpret_cast<uintptr_t>(p) & 7) != 0)
    {
        crnd_assert("crnd_msize: bad ptr", kAssertFile, kAllocAssertLine);
        return 0;
    }
    return g_MSize(p, g_UserData);
}

uint32_t crnd_crc16(const void* pBuf, uint32_t size, uint32_t crc)
{
    // CRC-16/GENIBUS: polynomial 0x1021 most significant bit first, initial 0xFFFF, result complemented. crc
    // continues an earlier result.
    uint32_t value = (~crc) & 0xFFFF;
    const uint8_t* p = static_cast<const uint8_t*>(pBuf);
    for (uint32_t i = 0; i < size; ++i)
    {
        value ^= uint32_t(p[i]) << 8;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x8000) != 0 ? ((value << 1) ^ 0x1021) & 0xFFFF : (value << 1) & 0xFFFF;
    }
    return (~value) & 0xFFFF;
}

uint32_t crnd_format_fourcc(crn_format fmt)
{
    static const char kCodes[cCRNFmtTotal][5] = {"DXT1", "DXT3", "DXT5", "CCxY", "xGxR", "xGBR", "AGBR",
                                                 "A2XY", "ATI2", "ATI1", "ETC1", "ETC2", "ET2A"};
    if (fmt >= cCRNFmtTotal)
        return 0;
    const char* code = kCodes[fmt];
    return uint32_t(uint8_t(code[0])) | (uint32_t(uint8_t(code[1])) << 8) | (uint32_t(uint8_t(code[2])) << 16) |
           (uint32_t(uint8_t(code[3])) << 24);
}

uint32_t crnd_format_bits_per_texel(crn_format fmt)
{
    return fmt >= cCRNFmtTotal ? 0 : BlockBytes(fmt) / 2;
}

uint32_t crnd_format_block_bytes(crn_format fmt)
{
    return fmt >= cCRNFmtTotal ? 0 : BlockBytes(fmt);
}

crn_format crnd_format_base_dxt(crn_format fmt)
{
    return fmt >= cCRNFmtDXT5_CCxY && fmt <= cCRNFmtDXT5_AGBR ? cCRNFmtDXT5 : fmt;
}

uint32_t crnd_mip_level_count(uint32_t width, uint32_t height)
{
    if (width == 0 && height == 0)
        return 0;
    if (width < 2 && height < 2)
        return 1;
    uint32_t largest = width > height ? width : height, levels = 0;
    while (largest != 0)
    {
        ++levels;
        largest >>= 1;
    }
    return levels;
}

const uint8_t* crnd_header_at(const void* pData, uint32_t data_size, crn_header* pHeader)
{
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    if (!HeaderCheck(p, data_size))
        return nullptr;
    if (pHeader != nullptr)
        ParseHeader(p, *pHeader);
    return p;
}

bool crnd_validate(const void* pData, uint32_t data_size, crn_file_info* pFile_info)
{
    if (pFile_info != nullptr)
    {
        if (pFile_info->m_struct_size != sizeof(crn_file_info))
            return false;
        std::memset(reinterpret_cast<uint8_t*>(pFile_info) + 4, 0, sizeof(crn_file_info) - 4);
    }
    crn_header h;
    const uint8_t* p = crnd_header_at(pData, data_size, &h);
    if (p == nullptr || h.m_header_size > h.m_data_size)
        return false;
    if (crnd_crc16(p + 6, h.m_header_size - 6u) != h.m_header_crc16)
        return false;
    if (crnd_crc16(p + h.m_header_size, h.m_data_size - h.m_header_size) != h.m_data_crc16)
        return false;
    if (h.m_faces != 1 && h.m_faces != 6)
        return false;
    if (h.m_width < 1 || h.m_width > cCRNMaxLevelResolution || h.m_height < 1 ||
        h.m_height > cCRNMaxLevelResolution)
        return false;
    if (h.m_levels < 1 || h.m_levels > crnd_mip_level_count(h.m_width, h.m_height))
        return false;
    if (h.m_format >= cCRNFmtTotal)
        return false;
    // Level data must lie inside the blob, except in a segmented blob, which keeps its levels elsewhere.
    const bool segmented = (h.m_flags & cCRNHeaderFlagSegmented) != 0;
    uint32_t levelSizes[cCRNMaxLevels] = {};
    for (uint32_t i = 0; i < h.m_levels; ++i)
    {
        uint32_t offset, length;
        if (LevelRange(p, data_size, h, i, h.m_data_size, offset, length))
            levelSizes[i] = length;
        else if (!segmented)
            return false;
    }
    if (pFile_info != nullptr)
    {
        pFile_info->m_actual_data_size = h.m_data_size;
        pFile_info->m_header_size = h.m_header_size;
        pFile_info->m_total_palette_size = h.m_color_endpoints.m_size + h.m_color_selectors.m_size +
                                           h.m_alpha_endpoints.m_size + h.m_alpha_selectors.m_size;
        pFile_info->m_tables_size = h.m_tables_size;
        pFile_info->m_levels = h.m_levels;
        std::memcpy(pFile_info->m_level_compressed_size, levelSizes, sizeof(levelSizes));
        pFile_info->m_color_endpoint_palette_entries = h.m_color_endpoints.m_num;
        pFile_info->m_color_selector_palette_entries = h.m_color_selectors.m_num;
        pFile_info->m_alpha_endpoint_palette_entries = h.m_alpha_endpoints.m_num;
        pFile_info->m_alpha_selector_palette_entries = h.m_alpha_selectors.m_num;
    }
    return true;
}

bool crnd_read_texture_info(const void* pData, uint32_t data_size, crn_texture_info* pInfo)
{
    crn_header h;
    if (pInfo == nullptr || pInfo->m_struct_size != sizeof(crn_texture_info) ||
        crnd_header_at(pData, data_size, &h) == nullptr)
        return false;
    pInfo->m_width = h.m_width;
    pInfo->m_height = h.m_height;
    pInfo->m_levels = h.m_levels;
    pInfo->m_faces = h.m_faces;
    pInfo->m_bytes_per_block = BlockBytes(h.m_format);
    pInfo->m_userdata0 = h.m_userdata0;
    pInfo->m_userdata1 = h.m_userdata1;
    pInfo->m_format = h.m_format;
    return true;
}

bool crnd_read_level_info(const void* pData, uint32_t data_size, uint32_t level_index, crn_level_info* pInfo)
{
    crn_header h;
    if (pInfo == nullptr || pInfo->m_struct_size != sizeof(crn_level_info) ||
        crnd_header_at(pData, data_size, &h) == nullptr || level_index >= h.m_levels)
        return false;
    const uint32_t width = h.m_width >> level_index, height = h.m_height >> level_index;
    pInfo->m_width = width > 1 ? width : 1;
    pInfo->m_height = height > 1 ? height : 1;
    pInfo->m_faces = h.m_faces;
    pInfo->m_blocks_x = (pInfo->m_width + 3) / 4;
    pInfo->m_blocks_y = (pInfo->m_height + 3) / 4;
    pInfo->m_bytes_per_block = BlockBytes(h.m_format);
    pInfo->m_format = h.m_format;
    return true;
}

const void* crnd_find_level_data(const void* pData, uint32_t data_size, uint32_t level_index,
                                 uint32_t* pSize_of_level_data)
{
    if (pSize_of_level_data != nullptr)
        *pSize_of_level_data = 0;
    crn_header h;
    const uint8_t* p = crnd_header_at(pData, data_size, &h);
    uint32_t offset, length;
    if (p == nullptr || !LevelRange(p, data_size, h, level_index, data_size, offset, length))
        return nullptr;
    if (pSize_of_level_data != nullptr)
        *pSize_of_level_data = length;
    return p + offset;
}

uint32_t crnd_segmented_size(const void* pData, uint32_t data_size)
{
    crn_header h;
    if (crnd_header_at(pData, data_size, &h) == nullptr)
        return 0;
    uint32_t size = h.m_header_size;
    const crn_header::palette* palettes[4] = {&h.m_color_endpoints, &h.m_color_selectors, &h.m_alpha_endpoints,
                                              &h.m_alpha_selectors};
    for (const crn_header::palette* palette : palettes)
        if (palette->m_ofs + palette->m_size > size)
            size = palette->m_ofs + palette->m_size;
    if (h.m_tables_ofs + h.m_tables_size > size)
        size = h.m_tables_ofs + h.m_tables_size;
    return size;
}

bool crnd_make_segmented(const void* pData, uint32_t data_size, void* pBase_data, uint32_t base_data_size)
{
    crn_header h;
    const uint8_t* p = crnd_header_at(pData, data_size, &h);
    if (p == nullptr || (h.m_flags & cCRNHeaderFlagSegmented) != 0 || pBase_data == nullptr)
        return false;
    const uint32_t size = crnd_segmented_size(pData, data_size);
    // The copy reads size bytes of the source: they must exist.
    if (base_data_size < size || size > data_size)
        return false;
    uint8_t* out = static_cast<uint8_t*>(pBase_data);
    std::memmove(out, p, size);
    WriteBE16(out + 19, h.m_flags | cCRNHeaderFlagSegmented);
    WriteBE32(out + 6, size);
    WriteBE16(out + 10, crnd_crc16(out + h.m_header_size, size - h.m_header_size));
    WriteBE16(out + 4, crnd_crc16(out + 6, h.m_header_size - 6u));
    return true;
}

crnd_unpack_context crnd_begin_unpacking(const void* pData, uint32_t data_size)
{
    if (pData == nullptr || data_size < 62)
        return nullptr;
    void* memory = crnd_malloc(sizeof(UnpackContext));
    if (memory == nullptr)
        return nullptr;
    UnpackContext* context = new (memory) UnpackContext;
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    crn_header& h = context->m_header;
    bool ok = crnd_header_at(p, data_size, &h) != nullptr;
    if (ok)
    {
        context->m_pData = p;
        context->m_data_size = data_size;
        // The header CRC is checked here as validation does; every range the context reads lies inside the
        // buffer; the face count bounds the caller's face pointer array.
        ok = h.m_header_size <= data_size && crnd_crc16(p + 6, h.m_header_size - 6u) == h.m_header_crc16 &&
             h.m_faces >= 1 && h.m_faces <= cCRNMaxFaces && h.m_format < cCRNFmtTotal &&
             RangeInside(h.m_tables_ofs, h.m_tables_size, data_size) &&
             RangeInside(h.m_color_endpoints.m_ofs, h.m_color_endpoints.m_size, data_size) &&
             RangeInside(h.m_color_selectors.m_ofs, h.m_color_selectors.m_size, data_size) &&
             RangeInside(h.m_alpha_endpoints.m_ofs, h.m_alpha_endpoints.m_size, data_size) &&
             RangeInside(h.m_alpha_selectors.m_ofs, h.m_alpha_selectors.m_size, data_size);
    }
    if (!ok || !InitContext(*context))
    {
        DestroyContext(context);
        return nullptr;
    }
    return context;
}

bool crnd_end_unpacking(crnd_unpack_context pContext)
{
    UnpackContext* context = LiveContext(pContext);
    if (context == nullptr)
        return false;
    DestroyContext(context);
    return true;
}

bool crnd_context_data(crnd_unpack_context pContext, const void** ppData, uint32_t* pData_size)
{
    UnpackContext* context = LiveContext(pContext);
    if (context == nullptr)
        return false;
    if (ppData != nullptr)
        *ppData = context->m_pData;
    if (pData_size != nullptr)
        *pData_size = context->m_data_size;
    return true;
}

bool crnd_unpack_mip_level(crnd_unpack_context pContext, void** ppDst, uint32_t dst_size_in_bytes,
                           uint32_t row_pitch_in_bytes, uint32_t level_index)
{
    UnpackContext* context = LiveContext(pContext);
    if (context == nullptr || ppDst == nullptr || dst_size_in_bytes < 8 || level_index >= cCRNMaxLevels)
        return false;
    uint32_t offset, length;
    if (!LevelRange(context->m_pData, context->m_data_size, context->m_header, level_index, context->m_data_size,
                    offset, length))
        return false;
    return UnpackLevel(*context, context->m_pData + offset, length, ppDst, dst_size_in_bytes, row_pitch_in_bytes,
                       level_index);
}

bool crnd_unpack_mip_level_from(crnd_unpack_context pContext, const void* pSrc, uint32_t src_size_in_bytes,
                                void** ppDst, uint32_t dst_size_in_bytes, uint32_t row_pitch_in_bytes,
                                uint32_t level_index)
{
    UnpackContext* context = LiveContext(pContext);
    if (context == nullptr || pSrc == nullptr || ppDst == nullptr || dst_size_in_bytes < 8 ||
        level_index >= cCRNMaxLevels)
        return false;
    return UnpackLevel(*context, static_cast<const uint8_t*>(pSrc), src_size_in_bytes, ppDst, dst_size_in_bytes,
                       row_pitch_in_bytes, level_index);
}
