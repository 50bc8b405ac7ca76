// Test-only writer of crunched blobs: canonical Huffman models (with run-coded code lengths), the four
// palettes and reference-coded level streams for the DXT and ETC formats. Tests give palettes and, per level
// and face, the palette indices of every block of the padded grid; the writer picks references the way the
// decoder resolves them. Used by the crunch decoder's tests, fuzz seeds and benchmark, and by the engine's
// cross-check through its DXT decoder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <queue>
#include <vector>

#include "External/TextureCompressors/Crunch/inc/crn_decomp.h"

namespace crunchtest
{
class BitWriter
{
public:
    void Put(uint32_t value, uint32_t bits)
    {
        for (int i = int(bits) - 1; i >= 0; --i)
        {
            m_Acc = (m_Acc << 1) | ((value >> i) & 1);
            if (++m_Count == 8)
            {
                m_Bytes.push_back(uint8_t(m_Acc));
                m_Acc = m_Count = 0;
            }
        }
    }
    std::vector<uint8_t> Finish()
    {
        if (m_Count != 0)
            Put(0, 8 - m_Count);
        std::vector<uint8_t> bytes;
        bytes.swap(m_Bytes);
        // A few spare bytes let a reader that looks ahead stay inside the stream.
        bytes.push_back(0);
        return bytes;
    }

private:
    std::vector<uint8_t> m_Bytes;
    uint32_t m_Acc = 0, m_Count = 0;
};

// Code lengths (at most maxLength) for the given symbol frequencies: Huffman when that fits, else flat.
inline std::vector<uint8_t> CodeLengths(const std::vector<uint32_t>& frequencies, uint32_t maxLength)
{
    std::vector<uint8_t> lengths(frequencies.size(), 0);
    std::vector<uint32_t> used;
    for (uint32_t s = 0; s < frequencies.size(); ++s)
        if (frequencies[s] != 0)
            used.push_back(s);
    if (used.size() == 1)
    {
        lengths[used[0]] = 1;
        return lengths;
    }
    // Huffman tree over (weight, node); leaves are the used symbols.
    struct Node
    {
        uint64_t weight;
        int left, right, symbol;
    };
    std::vector<Node> nodes;
    typedef std::pair<uint64_t, int> Item;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    for (uint32_t s : used)
    {
        nodes.push_back({frequencies[s], -1, -1, int(s)});
        queue.push({frequencies[s], int(nodes.size() - 1)});
    }
    while (queue.size() > 1)
    {
        const Item a = queue.top();
        queue.pop();
        const Item b = queue.top();
        queue.pop();
        nodes.push_back({a.first + b.first, a.second, b.second, -1});
        queue.push({a.first + b.first, int(nodes.size() - 1)});
    }
    uint32_t longest = 0;
    std::function<void(int, uint32_t)> walk = [&](int node, uint32_t depth) {
        if (nodes[node].symbol >= 0)
        {
            lengths[nodes[node].symbol] = uint8_t(depth);
            longest = std::max(longest, depth);
            return;
        }
        walk(nodes[node].left, depth + 1);
        walk(nodes[node].right, depth + 1);
    };
    walk(queue.top().second, 0);
    if (longest > maxLength)
    {
        uint32_t bits = 0;
        while ((1u << bits) < used.size())
            ++bits;
        for (uint32_t s : used)
            lengths[s] = uint8_t(bits);
    }
    return lengths;
}

// Canonical codes of the lengths: per length, increasing symbols take consecutive codes.
inline std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths)
{
    uint32_t counts[17] = {}, next[18] = {};
    for (uint8_t l : lengths)
        if (l != 0)
            ++counts[l];
    uint32_t code = 0;
    for (uint32_t l = 1; l <= 16; ++l)
    {
        next[l] = code;
        code = (code + counts[l]) << 1;
    }
    std::vector<uint32_t> codes(lengths.size(), 0);
    for (uint32_t s = 0; s < lengths.size(); ++s)
        if (lengths[s] != 0)
            codes[s] = next[lengths[s]]++;
    return codes;
}

// A model over the symbols it will code (at least one symbol), and the writing of those symbols.
class Model
{
public:
    explicit Model(const std::vector<uint32_t>& symbols)
    {
        uint32_t count = 1;
        for (uint32_t s : symbols)
            count = std::max(count, s + 1);
        std::vector<uint32_t> frequencies(count, 0);
        for (uint32_t s : symbols)
            ++frequencies[s];
        if (symbols.empty())
            frequencies[0] = 1;
        m_Lengths = CodeLengths(frequencies, 16);
        m_Codes = CanonicalCodes(m_Lengths);
    }
    const std::vector<uint8_t>& Lengths() const { return m_Lengths; }

    // The model as the decoder reads it: symbol count, code-length code, run-coded lengths.
    void WriteTo(BitWriter& w) const
    {
        static const uint8_t kOrder[21] = {17, 18, 19, 20, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15, 16};
        struct Item
        {
            uint32_t symbol, extra, extraBits;
        };
        std::vector<Item> items;
        const uint32_t n = uint32_t(m_Lengths.size());
        for (uint32_t i = 0; i < n;)
        {
            const uint8_t l = m_Lengths[i];
            uint32_t run = 1;
            while (i + run < n && m_Lengths[i + run] == l)
                ++run;
            if (l == 0)
            {
                if (run >= 11)
                {
                    run = std::min(run, 138u);
                    items.push_back({18, run - 11, 7});
                }
                else if (run >= 3)
                {
                    run = std::min(run, 10u);
                    items.push_back({17, run - 3, 3});
                }
                else
                {
                    run = 1;
                    items.push_back({0, 0, 0});
                }
                i += run;
                continue;
            }
            items.push_back({l, 0, 0});
            ++i;
            uint32_t repeats = run - 1;
            while (repeats >= 3)
            {
                if (repeats >= 7)
                {
                    const uint32_t r = std::min(repeats, 70u);
                    items.push_back({20, r - 7, 6});
                    repeats -= r;
                    i += r;
                }
                else
                {
                    const uint32_t r = std::min(repeats, 6u);
                    items.push_back({19, r - 3, 2});
                    repeats -= r;
                    i += r;
                }
            }
            for (; repeats != 0; --repeats, ++i)
                items.push_back({l, 0, 0});
        }
        std::vector<uint32_t> frequencies(21, 0);
        for (const Item& item : items)
            ++frequencies[item.symbol];
        const std::vector<uint8_t> codeLengthLengths = CodeLengths(frequencies, 7);
        const std::vector<uint32_t> codeLengthCodes = CanonicalCodes(codeLengthLengths);
        uint32_t sent = 1;
        for (uint32_t i = 0; i < 21; ++i)
            if (codeLengthLengths[kOrder[i]] != 0)
                sent = i + 1;
        w.Put(n, 14);
        w.Put(sent, 5);
        for (uint32_t i = 0; i < sent; ++i)
            w.Put(codeLengthLengths[kOrder[i]], 3);
        for (const Item& item : items)
        {
            w.Put(codeLengthCodes[item.symbol], codeLengthLengths[item.symbol]);
            w.Put(item.extra, item.extraBits);
        }
    }

    void Write(BitWriter& w, uint32_t symbol) const { w.Put(m_Codes[symbol], m_Lengths[symbol]); }

private:
    std::vector<uint8_t> m_Lengths;
    std::vector<uint32_t> m_Codes;
};

// One block of the padded grid: palette indices (colour2 is the second sub-block's colour of an ETC block with
// a split) and, for ETC, the split (0 to 3).
struct BlockChoice
{
    uint16_t color = 0, color2 = 0, alpha0 = 0, alpha1 = 0;
    uint16_t colorSelector = 0, alphaSelector0 = 0, alphaSelector1 = 0;
    uint8_t split = 0;
};

struct Texture
{
    crn_format format = cCRNFmtDXT1;
    uint32_t width = 4, height = 4, faces = 1, levels = 1;
    uint32_t userdata0 = 1, userdata1 = 0;
    // Colour endpoints: DXT two RGB565 words (low word first); ETC bytes red, green, blue (5 bits) and table.
    std::vector<uint32_t> colorEndpoints;
    // Colour selectors: DXT the selector word of a DXT1 block; ETC the linear 2-bit value of each pixel.
    std::vector<uint32_t> colorSelectors;
    // Alpha endpoints: first byte low, second byte high.
    std::vector<uint16_t> alphaEndpoints;
    // Alpha selectors: DXT the 48-bit index field of a DXT5 alpha block; ETC2 alpha the linear 3-bit values.
    std::vector<uint64_t> alphaSelectors;
    // blocks[level][face]: the padded grid, row by row.
    std::vector<std::vector<std::vector<BlockChoice>>> blocks;
    bool useReferences = true;        // else every block is coded new
    bool selectorsContinueStream = false; // selector palettes of byte size 0, read on from their endpoints
    std::vector<uint8_t> tablesOverride;  // when not empty, the Huffman-table stream written instead
    std::vector<uint8_t> paletteOverride[4]; // likewise for the four palettes (entry counts stay as above)
};

inline uint32_t LevelBlocks(uint32_t size, uint32_t level)
{
    const uint32_t s = std::max(1u, size >> level);
    return (s + 3) / 4;
}
inline uint32_t Padded(uint32_t blocks) { return (blocks + 1) & ~1u; }

inline void PutBE(std::vector<uint8_t>& b, size_t at, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + i] = uint8_t(value >> (8 * (bytes - 1 - i)));
}

// Recomputes the data and header CRCs after a test changed bytes.
inline void FixCrcs(std::vector<uint8_t>& blob)
{
    const uint32_t headerSize = (uint32_t(blob[2]) << 8) | blob[3];
    PutBE(blob, 10, crnd_crc16(blob.data() + headerSize, uint32_t(blob.size()) - headerSize), 2);
    PutBE(blob, 4, crnd_crc16(blob.data() + 6, headerSize - 6), 2);
}

struct Symbol
{
    int model; // 0 reference, 1 colour delta, 2 alpha delta, 3 colour selector, 4 alpha selector
    uint32_t value;
};

// The symbols of one level, choosing references from the decoder's running state.
inline std::vector<Symbol> LevelSymbols(const Texture& t, uint32_t level)
{
    const uint32_t px = Padded(LevelBlocks(t.width, level)), py = Padded(LevelBlocks(t.height, level));
    const bool etc = t.format == cCRNFmtETC1 || t.format == cCRNFmtETC2 || t.format == cCRNFmtETC2A;
    const bool etcAlpha = t.format == cCRNFmtETC2A;
    const bool hasColor = t.format == cCRNFmtDXT1 || (t.format >= cCRNFmtDXT5 && t.format <= cCRNFmtDXT5_AGBR);
    const bool hasAlpha0 = !etc && t.format != cCRNFmtDXT1;
    const bool hasAlpha1 = t.format == cCRNFmtDXN_XY || t.format == cCRNFmtDXN_YX;
    const uint32_t colorCount = uint32_t(t.colorEndpoints.size()), alphaCount = uint32_t(t.alphaEndpoints.size());
    auto delta = [](uint32_t to, uint32_t from, uint32_t count) { return (to + count - from) % count; };

    // Pass 1: the reference of every block in decode order, from the state the decoder will have.
    struct Key
    {
        uint32_t c, a0, a1;
        bool valid;
        bool operator==(const Key& o) const { return valid && o.valid && c == o.c && a0 == o.a0 && a1 == o.a1; }
    };
    std::vector<std::vector<uint32_t>> refs(t.faces, std::vector<uint32_t>(px * py, 0));
    {
        Key running{0, 0, 0, true}, carry{0, 0, 0, false};
        std::vector<Key> first(px, Key{0, 0, 0, false}), second(px, Key{0, 0, 0, false});
        for (uint32_t f = 0; f < t.faces; ++f)
            for (uint32_t y = 0; y < py; ++y)
                for (uint32_t x = 0; x < px; ++x)
                {
                    const BlockChoice& b = t.blocks[level][f][y * px + x];
                    const Key key{hasColor || etc ? b.color : 0u, hasAlpha0 || etcAlpha ? b.alpha0 : 0u,
                                  hasAlpha1 ? b.alpha1 : 0u, true};
                    uint32_t ref = 0;
                    if (t.useReferences)
                    {
                        if (key == running)
                            ref = 1;
                        else if (key == first[x])
                            ref = 2;
                        else if (etc && key == carry)
                            ref = 3;
                    }
                    refs[f][y * px + x] = ref;
                    first[x] = key;
                    if (etc)
                    {
                        const Key last{b.split != 0 ? b.color2 : b.color, key.a0, 0, true};
                        carry = second[x];
                        second[x] = last;
                        running = last;
                    }
                    else
                        running = key;
                }
    }

    // Pass 2: the symbols.
    std::vector<Symbol> symbols;
    uint32_t color = 0, alpha0 = 0, alpha1 = 0;
    for (uint32_t f = 0; f < t.faces; ++f)
        for (uint32_t y = 0; y < py; ++y)
            for (uint32_t x = 0; x < px; ++x)
            {
                const BlockChoice& b = t.blocks[level][f][y * px + x];
                const uint32_t ref = refs[f][y * px + x];
                if ((y & 1) == 0)
                {
                    const uint32_t below = refs[f][(y + 1) * px + x];
                    if (etc)
                    {
                        const uint32_t splitBelow = t.blocks[level][f][(y + 1) * px + x].split;
                        symbols.push_back({0, ref | (below << 2) | (uint32_t(b.split) << 4) | (splitBelow << 6)});
                    }
                    else if ((x & 1) == 0)
                    {
                        const uint32_t right = refs[f][y * px + x + 1], diagonal = refs[f][(y + 1) * px + x + 1];
                        symbols.push_back({0, ref | (below << 2) | (right << 4) | (diagonal << 6)});
                    }
                }
                if (etc)
                {
                    if (ref == 0)
                    {
                        symbols.push_back({1, delta(b.color, color, colorCount)});
                        if (etcAlpha)
                            symbols.push_back({2, delta(b.alpha0, alpha0, alphaCount)});
                    }
                    color = b.color;
                    alpha0 = b.alpha0;
                    symbols.push_back({3, b.colorSelector});
                    if (etcAlpha)
                        symbols.push_back({4, b.alphaSelector0});
                    if (b.split != 0)
                    {
                        symbols.push_back({1, delta(b.color2, color, colorCount)});
                        color = b.color2;
                    }
                    continue;
                }
                if (ref == 0)
                {
                    if (hasColor)
                        symbols.push_back({1, delta(b.color, color, colorCount)});
                    if (hasAlpha0)
                        symbols.push_back({2, delta(b.alpha0, alpha0, alphaCount)});
                    if (hasAlpha1)
                        symbols.push_back({2, delta(b.alpha1, alpha1, alphaCount)});
                }
                color = b.color;
                alpha0 = b.alpha0;
                alpha1 = b.alpha1;
                if (hasColor)
                    symbols.push_back({3, b.colorSelector});
                if (hasAlpha0)
                    symbols.push_back({4, b.alphaSelector0});
                if (hasAlpha1)
                    symbols.push_back({4, b.alphaSelector1});
            }
    return symbols;
}

// The level streams need models built from the symbols of every level.
inline std::vector<uint8_t> WriteBlob(const Texture& t)
{
    const bool etc = t.format == cCRNFmtETC1 || t.format == cCRNFmtETC2 || t.format == cCRNFmtETC2A;
    std::vector<std::vector<Symbol>> levelSymbols;
    std::vector<uint32_t> perModel[5];
    for (uint32_t l = 0; l < t.levels; ++l)
    {
        levelSymbols.push_back(LevelSymbols(t, l));
        for (const Symbol& s : levelSymbols.back())
            perModel[s.model].push_back(s.value);
    }
    const Model models[5] = {Model(perModel[0]), Model(perModel[1]), Model(perModel[2]), Model(perModel[3]),
                             Model(perModel[4])};

    BitWriter tables;
    models[0].WriteTo(tables);
    if (!t.colorEndpoints.empty())
    {
        models[1].WriteTo(tables);
        models[3].WriteTo(tables);
    }
    if (!t.alphaEndpoints.empty())
    {
        models[2].WriteTo(tables);
        models[4].WriteTo(tables);
    }

    // Palettes: [colour endpoints (+ selectors)], [colour selectors], [alpha endpoints (+ selectors)], [...].
    std::vector<uint8_t> palettes[4];
    if (!t.colorEndpoints.empty())
    {
        BitWriter w;
        if (etc)
        {
            std::vector<uint32_t> symbols;
            uint32_t previous = 0;
            for (uint32_t e : t.colorEndpoints)
            {
                for (int i = 0; i < 4; ++i)
                    symbols.push_back((((e >> (8 * i)) & 0x1F) + 32 - ((previous >> (8 * i)) & 0x1F)) % 32);
                previous = e;
            }
            const Model m(symbols);
            m.WriteTo(w);
            for (uint32_t s : symbols)
                m.Write(w, s);
        }
        else
        {
            std::vector<uint32_t> a, b, order;
            uint32_t prev[6] = {};
            for (uint32_t e : t.colorEndpoints)
            {
                const uint32_t v[6] = {(e >> 11) & 31, (e >> 5) & 63, e & 31, (e >> 27) & 31, (e >> 21) & 63,
                                       (e >> 16) & 31};
                for (int i = 0; i < 6; ++i)
                {
                    const uint32_t modulo = (i == 1 || i == 4) ? 64 : 32;
                    const uint32_t d = (v[i] + modulo - prev[i]) % modulo;
                    (modulo == 64 ? b : a).push_back(d);
                    order.push_back(d | (modulo == 64 ? 0x100u : 0u));
                    prev[i] = v[i];
                }
            }
            const Model ma(a), mb(b);
            ma.WriteTo(w);
            mb.WriteTo(w);
            for (uint32_t s : order)
                ((s & 0x100) != 0 ? mb : ma).Write(w, s & 0xFF);
        }
        BitWriter separate;
        BitWriter& sw = t.selectorsContinueStream ? w : separate;
        static const uint32_t kDXTToLinear[4] = {0, 3, 1, 2};
        std::vector<uint32_t> symbols;
        uint32_t previous = 0;
        for (uint32_t s : t.colorSelectors)
        {
            uint32_t linear = s;
            if (!etc)
            {
                linear = 0;
                for (int p = 0; p < 16; ++p)
                    linear |= kDXTToLinear[(s >> (2 * p)) & 3] << (2 * p);
            }
            for (int shift = 0; shift < 32; shift += 4)
                symbols.push_back(((linear ^ previous) >> shift) & 15);
            previous = linear;
        }
        const Model m(symbols);
        m.WriteTo(sw);
        for (uint32_t s : symbols)
            m.Write(sw, s);
        palettes[0] = w.Finish();
        if (!t.selectorsContinueStream)
            palettes[1] = separate.Finish();
    }
    if (!t.alphaEndpoints.empty())
    {
        BitWriter w;
        std::vector<uint32_t> symbols;
        uint32_t lo = 0, hi = 0;
        for (uint16_t e : t.alphaEndpoints)
        {
            symbols.push_back(((e & 0xFF) + 256 - lo) & 0xFF);
            symbols.push_back(((e >> 8) + 256 - hi) & 0xFF);
            lo = e & 0xFF;
            hi = e >> 8;
        }
        const Model m(symbols);
        m.WriteTo(w);
        for (uint32_t s : symbols)
            m.Write(w, s);
        BitWriter separate;
        BitWriter& sw = t.selectorsContinueStream ? w : separate;
        std::vector<uint32_t> selectorSymbols;
        if (t.format == cCRNFmtETC2A)
        {
            uint8_t history[8] = {};
            for (uint64_t linear : t.alphaSelectors)
                for (int k = 0; k < 8; ++k)
                {
                    const uint8_t h = uint8_t(((linear >> (6 * k)) & 7) | (((linear >> (6 * k + 3)) & 7) << 3));
                    selectorSymbols.push_back(h ^ history[k]);
                    history[k] = h;
                }
        }
        else
        {
            static const uint32_t kDXT5ToLinear[8] = {0, 7, 1, 2, 3, 4, 5, 6};
            uint32_t previous[2] = {};
            for (uint64_t s : t.alphaSelectors)
            {
                uint64_t linear = 0;
                for (int p = 0; p < 16; ++p)
                    linear |= uint64_t(kDXT5ToLinear[(s >> (3 * p)) & 7]) << (3 * p);
                for (int half = 0; half < 2; ++half)
                {
                    const uint32_t value = uint32_t(linear >> (24 * half)) & 0xFFFFFF;
                    for (int shift = 0; shift < 24; shift += 6)
                        selectorSymbols.push_back(((value ^ previous[half]) >> shift) & 63);
                    previous[half] = value;
                }
            }
        }
        const Model ms(selectorSymbols);
        ms.WriteTo(sw);
        for (uint32_t s : selectorSymbols)
            ms.Write(sw, s);
        palettes[2] = w.Finish();
        if (!t.selectorsContinueStream)
            palettes[3] = separate.Finish();
    }

    for (int i = 0; i < 4; ++i)
        if (!t.paletteOverride[i].empty())
            palettes[i] = t.paletteOverride[i];

    std::vector<std::vector<uint8_t>> levels;
    for (uint32_t l = 0; l < t.levels; ++l)
    {
        BitWriter w;
        for (const Symbol& s : levelSymbols[l])
            models[s.model].Write(w, s.value);
        levels.push_back(w.Finish());
    }

    const uint32_t headerSize = 70 + 4 * t.levels;
    std::vector<uint8_t> blob(headerSize, 0);
    blob[0] = 'H';
    blob[1] = 'x';
    PutBE(blob, 2, headerSize, 2);
    PutBE(blob, 12, t.width, 2);
    PutBE(blob, 14, t.height, 2);
    blob[16] = uint8_t(t.levels);
    blob[17] = uint8_t(t.faces);
    blob[18] = uint8_t(t.format);
    PutBE(blob, 25, t.userdata0, 4);
    PutBE(blob, 29, t.userdata1, 4);
    const std::vector<uint8_t> tableBytes = t.tablesOverride.empty() ? tables.Finish() : t.tablesOverride;
    PutBE(blob, 65, tableBytes.size(), 2);
    PutBE(blob, 67, blob.size(), 3);
    blob.insert(blob.end(), tableBytes.begin(), tableBytes.end());
    const uint32_t counts[4] = {uint32_t(t.colorEndpoints.size()), uint32_t(t.colorSelectors.size()),
                                uint32_t(t.alphaEndpoints.size()), uint32_t(t.alphaSelectors.size())};
    for (int i = 0; i < 4; ++i)
    {
        PutBE(blob, 33 + 8 * i, palettes[i].empty() ? 0 : blob.size(), 3);
        PutBE(blob, 36 + 8 * i, palettes[i].size(), 3);
        PutBE(blob, 39 + 8 * i, counts[i], 2);
        blob.insert(blob.end(), palettes[i].begin(), palettes[i].end());
    }
    for (uint32_t l = 0; l < t.levels; ++l)
    {
        PutBE(blob, 70 + 4 * l, blob.size(), 4);
        blob.insert(blob.end(), levels[l].begin(), levels[l].end());
    }
    PutBE(blob, 6, blob.size(), 4);
    FixCrcs(blob);
    return blob;
}

// Fills every level and face of t with blocks produced by pick(level, face, x, y) over the padded grid.
template <typename Pick>
void FillBlocks(Texture& t, Pick pick)
{
    t.blocks.assign(t.levels, {});
    for (uint32_t l = 0; l < t.levels; ++l)
    {
        const uint32_t px = Padded(LevelBlocks(t.width, l)), py = Padded(LevelBlocks(t.height, l));
        t.blocks[l].assign(t.faces, std::vector<BlockChoice>(px * py));
        for (uint32_t f = 0; f < t.faces; ++f)
            for (uint32_t y = 0; y < py; ++y)
                for (uint32_t x = 0; x < px; ++x)
                    t.blocks[l][f][y * px + x] = pick(l, f, x, y);
    }
}
} // namespace crunchtest
