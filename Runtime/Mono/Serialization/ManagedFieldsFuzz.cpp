// libFuzzer target for the binary readers of script fields: arbitrary bytes through TransferManagedFields into
// objects of script classes that cover every row of the type table (values, arrays, Lists), nested classes and
// structs, fixed buffers, references, callbacks and a depth chain, in both byte orders. The runtime starts once,
// at the first input. Input: byte 0 picks the byte order (bit 0), the callback flag (bit 1) and the class (the
// rest); the other bytes are the stream, read twice into one object (the second read reuses its arrays and
// nested objects). Not part of the normal build: configure a clang build with -DTOLVO_BUILD_FUZZERS=ON and build
// TolvoMono_ManagedFieldsFuzz. Seeds: streams made by the test support's stream writer. CI: -runs=2500
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Runtime/Mono/Serialization/BinaryReadManagedFields.h"
#include "Runtime/Mono/Serialization/ManagedFieldsTestSupport.h"
#include "Runtime/Serialize/BinaryReadSerializer.h"
#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"

// The runtime handles its own fault signals; its process-lifetime allocations are not leaks.
extern "C" const char* __asan_default_options()
{
    return "handle_segv=0:allow_user_segv_handler=1";
}
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonoboehm-2.0.so\nleak:libmono.so\nleak:libmonobdwgc-2.0.so\nleak:libmono-native.so\n";
}

namespace
{
const char* const kClasses[] = {"AllRows",  "AllArrays",  "AllLists",    "Nested",  "WithFixedBuffers",
                                "Receiver", "Enums",      "References",  "DepthScript", "Mixed16"};
constexpr size_t kClassCount = sizeof(kClasses) / sizeof(kClasses[0]);

template <class Reader>
void ReadInto(const uint8_t* data, size_t size, uint32_t flags, ManagedObject* object, ManagedClass* klass)
{
    MemoryStreamCacheReader cache(data, static_cast<uint32_t>(size));
    Reader reader(flags, kMemBaseObject);
    reader.GetCursor().Begin(&cache, 0, static_cast<uint32_t>(size));
    TransferManagedFields(reader, object, klass, nullptr);
    reader.GetCursor().End();
}
} // namespace

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    for (size_t klass = 0; klass < kClassCount; ++klass)
    {
        for (uint8_t swapped = 0; swapped < 2; ++swapped)
        {
            const char selector[1] = {static_cast<char>((klass << 2) | swapped)};
            ManagedFieldStream zeros(swapped != 0);
            for (int i = 0; i < 96; ++i)
                zeros.Put<int32_t>(0);
            seeds.Add(std::string_view(selector, 1), zeros.Bytes().data(), zeros.Bytes().size());
            ManagedFieldStream twos(swapped != 0);
            for (int i = 0; i < 48; ++i)
                twos.Put<int32_t>(2).Put<int32_t>(i).String("ab");
            seeds.Add(std::string_view(selector, 1), twos.Bytes().data(), twos.Bytes().size());
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || !StartManagedFieldsRuntime())
        return 0;
    const bool swapped = (data[0] & 1) != 0;
    const uint32_t flags = (data[0] & 2) != 0 ? kSerializeNoCallbackMethods : 0;
    ManagedClass* klass = SerializationTestClass(kClasses[(data[0] >> 2) % kClassCount]);
    if (klass == nullptr)
        std::abort();
    ManagedObject* object = CreateManagedObject(klass);
    for (int pass = 0; pass < 2; ++pass)
    {
        if (swapped)
            ReadInto<SwappedBinaryReadSerializer>(data + 1, size - 1, flags, object, klass);
        else
            ReadInto<BinaryReadSerializer>(data + 1, size - 1, flags, object, klass);
    }
    return 0;
}
