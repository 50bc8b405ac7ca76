// libFuzzer target for the stored type-tree readers and the converting reader over hostile trees and data.
// Input: byte 0 picks the file version and byte order; the rest is a stored tree followed by object data,
// which the converting reader reads into a small record of every field kind. Not part of the normal build:
// configure a clang build with -DTOLVO_BUILD_FUZZERS=ON (see README.md, "Fuzzing") and build
// TolvoSerialize_TypeTreeFuzz, then run
//   TolvoSerialize_TypeTreeFuzz -max_len=4096 corpus/
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Serialize/SerializeTestSupport.h"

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const int32_t kVersions[] = {3, 5, 9, 10, 11, 17};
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
