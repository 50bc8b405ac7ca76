// libFuzzer target for the stored type-tree readers and the converting reader over hostile trees and data.
// Input: byte 0 picks the file version and byte order; the rest is a stored tree followed by object data,
// which the converting reader reads into a small record of every field kind. Not part of the normal build:
// configure a clang build with -DTOLVO_BUILD_FUZZERS=ON (see README.md, "Fuzzing") and build
// TolvoSerialize_TypeTreeFuzz, then run
//   TolvoSerialize_TypeTreeFuzz -max_len=4096 corpus/
// Seeds: the record's own tree and bytes as the type-tree and binary writers store them. CI: -runs=220000
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Serialize/SerializeTestSupport.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"

namespace
{
struct FuzzRecord
{
    int32_t number = 0;
    double real = 0;
    CoreString text;
    dynamic_array<int16_t> shorts;
    dynamic_array<CoreString> texts;
    static const char* GetTypeString() { return "FuzzRecord"; }
    template <class S>
    void Serialize(S& s)
    {
        s.Transfer(number, "number");
        s.Transfer(real, "real");
        s.Transfer(text, "text");
        s.Transfer(shorts, "shorts");
        s.Transfer(texts, "texts");
    }
};
} // namespace

static const int32_t kVersions[] = {3, 5, 9, 10, 11, 17};

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    FuzzRecord record;
    record.number = 7;
    record.real = 2.5;
    record.text = "seed";
    record.shorts.push_back(3);
    record.shorts.push_back(-4);
    record.texts.push_back(CoreString("a"));
    const TypeTree tree = BuildValueTypeTree(record);
    const std::vector<uint8_t> data = WriteValueBytes(record);
    for (uint8_t index = 0; index < 6; ++index)
    {
        const int32_t version = kVersions[index];
        dynamic_array<uint8_t> stored(kMemTempAlloc);
        stored.push_back(static_cast<uint8_t>(index << 1));
        if (TypeTreeUsesBlobLayout(version))
            WriteTypeTree(tree, stored, false);
        else
            WriteTypeTreeRecursive(tree, version, stored, false, false);
        seeds.Add(std::string_view(reinterpret_cast<const char*>(stored.data()), stored.size()), data.data(),
                  data.size());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int32_t version = kVersions[(data[0] >> 1) % 6];
    const bool swapped = (data[0] & 1) != 0;
    const uint8_t* cursor = data + 1;
    const uint8_t* end = data + size;

    TypeTree tree(kMemTempAlloc);
    if (!ReadTypeTree(tree, cursor, end, version, swapped) || !tree.IsStructurallyValid())
        return 0;
    const std::vector<uint8_t> bytes(cursor, end);
    FuzzRecord record;
    ConvertingReadValue(tree, bytes, record, swapped ? kSerializeSwapEndianness : 0u);
    return 0;
}
