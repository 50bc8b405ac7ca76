// libFuzzer target for the converting reader of script fields: the type tree the type-tree back end generates
// for a script class (every row as a value, an array and a List; nested classes and structs; fixed buffers;
// references; callbacks; two versions of one class), with arbitrary data, read by name into an object of that
// class or of its other version. The runtime starts once, at the first input. Input: byte 0 picks the byte
// order (bit 0), whether the stored tree is the other version's (bit 1) and the class (the rest); the other
// bytes are the object's stored data, read twice into one object (the second read reuses its arrays and nested
// objects). Not part of the normal build: configure a clang build with -DTOLVO_BUILD_FUZZERS=ON and build
// TolvoMono_ManagedFieldsConvertingReadFuzz. Seeds: the writer back end's bytes of each class. CI: -runs=2500
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "Runtime/Mono/Serialization/BinaryReadManagedFields.h"
#include "Runtime/Mono/Serialization/BinaryWriteManagedFields.h"
#include "Runtime/Mono/Serialization/ConvertingReadManagedFields.h"
#include "Runtime/Mono/Serialization/ManagedFieldAccess.h"
#include "Runtime/Mono/Serialization/ManagedFieldsTestSupport.h"
#include "Runtime/Mono/Serialization/TypeTreeManagedFields.h"
#include "Runtime/Serialize/BinaryWriteSerializer.h"
#include "Runtime/Serialize/ConvertingReadSerializer.h"
#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Serialize/TypeConverterRegistry.h"
#include "Runtime/Serialize/TypeTreeBuildSerializer.h"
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
// Each class with the class whose tree it is read against when bit 1 is set.
const char* const kClasses[][2] = {{"AllRows", "AllRows"},   {"AllArrays", "AllLists"},
                                   {"AllLists", "AllArrays"}, {"Nested", "Nested"},
                                   {"WithFixedBuffers", "WithFixedBuffers"}, {"Receiver", "Receiver"},
                                   {"VersionOld", "VersionNew"}, {"VersionNew", "VersionOld"},
                                   {"References", "References"}, {"Mixed16", "Mixed16"}};
constexpr size_t kClassCount = sizeof(kClasses) / sizeof(kClasses[0]);

bool Start()
{
    static const bool s_Started = [] {
        if (!StartManagedFieldsRuntime())
            return false;
        RegisterBuiltinTypeConverters();
        return true;
    }();
    return s_Started;
}

// The generated tree of a class, built once.
const TypeTree& GeneratedTree(const char* className)
{
    static std::map<std::string, TypeTree>* s_Trees = new std::map<std::string, TypeTree>();
    auto found = s_Trees->find(className);
    if (found != s_Trees->end())
        return found->second;
    TypeTree& tree = (*s_Trees)[className];
    TypeTreeBuildSerializer builder(tree, 0, nullptr, 0);
    builder.BeginField("Base", "MonoBehaviour", nullptr, kFieldNoMeta);
    TransferManagedFields(builder, nullptr, SerializationTestClass(className), nullptr);
    builder.EndField();
    return tree;
}

void ReadInto(const TypeTree& stored, const uint8_t* data, size_t size, uint32_t flags, ManagedObject* object,
              ManagedClass* klass)
{
    MemoryStreamCacheReader cache(data, static_cast<uint32_t>(size));
    ConvertingReadSerializer reader;
    reader.Start(stored.Root(), 0, size, flags, kMemDefault).Begin(&cache, 0, static_cast<uint32_t>(size));
    TypeConverter converter = nullptr;
    reader.BeginField("Base", "MonoBehaviour", &converter, true);
    TransferManagedFields(reader, object, klass, nullptr);
    reader.EndField();
    reader.GetCursor().End();
}
} // namespace

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    if (!Start())
        return;
    for (size_t klass = 0; klass < kClassCount; ++klass)
    {
        ManagedObject* object = CreateConstructedManagedObject(SerializationTestClass(kClasses[klass][0]));
        dynamic_array<uint8_t> bytes;
        MemoryStreamCacheWriter cache(bytes);
        BinaryWriteSerializer writer(0);
        writer.GetCursor().Begin(&cache);
        TransferManagedFields(writer, object, GetManagedObjectClass(object), nullptr);
        writer.GetCursor().End();
        const char selector[1] = {static_cast<char>(klass << 2)};
        seeds.Add(std::string_view(selector, 1), bytes.data(), bytes.size());
    }
    ManagedFieldStream rows;
    rows.AllRows(0, 2, 2);
    seeds.Add(std::string_view("\0", 1), rows.Bytes().data(), rows.Bytes().size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || !Start())
        return 0;
    const uint32_t flags = (data[0] & 1) != 0 ? kSerializeSwapEndianness : 0;
    const char* const* names = kClasses[(data[0] >> 2) % kClassCount];
    ManagedClass* klass = SerializationTestClass(names[0]);
    if (klass == nullptr)
        std::abort();
    const TypeTree& stored = GeneratedTree(names[(data[0] & 2) != 0 ? 1 : 0]);
    ManagedObject* object = CreateManagedObject(klass);
    for (int pass = 0; pass < 2; ++pass)
        ReadInto(stored, data + 1, size - 1, flags, object, klass);
    return 0;
}
