// The type-converter registry and the built-in converters.
#include "Runtime/Serialize/TypeConverterRegistry.h"

#include <cstring>
#include <map>
#include <utility>

#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/ConvertingReadPlan.h"
#include "Runtime/Serialize/ConvertingReadSerializer.h"
#include "Runtime/Serialize/SerializationAllocator.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
typedef std::pair<const char*, const char*> ConverterKey;

struct ConverterKeyLess
{
    bool operator()(const ConverterKey& a, const ConverterKey& b) const
    {
        const int stored = std::strcmp(a.first, b.first);
        if (stored != 0)
            return stored < 0;
        return std::strcmp(a.second, b.second) < 0;
    }
};

typedef std::map<ConverterKey, TypeConverter, ConverterKeyLess,
                 SerializationAllocator<std::pair<const ConverterKey, TypeConverter>>>
    ConverterMap;

ConverterMap* s_Converters = nullptr;
bool s_BuiltinsRegistered = false;

void InitializeConverters(void*)
{
    CreateTypeConverterRegistry();
}
void CleanupConverters(void*)
{
    DestroyTypeConverterRegistry();
}
RegisterRuntimeInitializeAndCleanup s_ConverterRegistration(InitializeConverters, CleanupConverters, 0);

// A stored "bool" is its byte as stored (2 stays 2 when widened).
template <class T>
struct StoredRepresentation
{
    typedef T type;
};
template <>
struct StoredRepresentation<bool>
{
    typedef uint8_t type;
};

template <class Stored, class Requested>
bool ConvertNumber(void* destination, ConvertingReadSerializer& reader)
{
    const typename StoredRepresentation<Stored>::type stored =
        reader.ReadStoredValue<typename StoredRepresentation<Stored>::type>();
    Requested converted;
    if constexpr (std::is_same_v<Requested, bool>)
        converted = stored != 0;
    else
        converted = static_cast<Requested>(stored);
    std::memcpy(destination, &converted, sizeof(Requested));
    return true;
}

// A stored persistent class id; all ones is "no class".
template <class Stored>
bool ConvertClassID(void* destination, ConvertingReadSerializer& reader)
{
    const Stored stored = reader.ReadStoredValue<Stored>();
    const Type* type = nullptr;
    if (stored != static_cast<Stored>(~static_cast<Stored>(0)))
        type = FindOrCreateTypeByClassID(static_cast<int32_t>(stored));
    std::memcpy(destination, &type, sizeof(type));
    return true;
}

template <class Stored>
void RegisterIntegerRow(const char* storedName)
{
    RegisterTypeConverter(storedName, "UInt64", &ConvertNumber<Stored, uint64_t>);
    RegisterTypeConverter(storedName, "SInt64", &ConvertNumber<Stored, int64_t>);
    RegisterTypeConverter(storedName, "int", &ConvertNumber<Stored, int32_t>);
    RegisterTypeConverter(storedName, "unsigned int", &ConvertNumber<Stored, uint32_t>);
    RegisterTypeConverter(storedName, "UInt16", &ConvertNumber<Stored, uint16_t>);
    RegisterTypeConverter(storedName, "SInt16", &ConvertNumber<Stored, int16_t>);
    RegisterTypeConverter(storedName, "UInt8", &ConvertNumber<Stored, uint8_t>);
    RegisterTypeConverter(storedName, "SInt8", &ConvertNumber<Stored, int8_t>);
    RegisterTypeConverter(storedName, "bool", &ConvertNumber<Stored, bool>);
}
} // namespace

void CreateTypeConverterRegistry()
{
    BumpConvertingReadRegistriesGeneration();
    if (s_Converters == nullptr)
        s_Converters = TOLVO_NEW(ConverterMap, kMemSerialization)();
}

void DestroyTypeConverterRegistry()
{
    BumpConvertingReadRegistriesGeneration();
    if (s_Converters != nullptr)
        TOLVO_DELETE(s_Converters, kMemSerialization);
    s_Converters = nullptr;
}

void RegisterTypeConverter(const char* storedType, const char* requestedType, TypeConverter function)
{
    BumpConvertingReadRegistriesGeneration();
    CreateTypeConverterRegistry();
    (*s_Converters)[ConverterKey(storedType, requestedType)] = function;
}

TypeConverter FindTypeConverter(const char* storedType, const char* requestedType)
{
    if (s_Converters == nullptr || storedType == nullptr || requestedType == nullptr)
        return nullptr;
    auto found = s_Converters->find(ConverterKey(storedType, requestedType));
    return found != s_Converters->end() ? found->second : nullptr;
}

void ClearTypeConverters()
{
    BumpConvertingReadRegistriesGeneration();
    if (s_Converters != nullptr)
        s_Converters->clear();
}

uint32_t GetTypeConverterCount()
{
    return s_Converters != nullptr ? static_cast<uint32_t>(s_Converters->size()) : 0;
}

void RegisterBuiltinTypeConverters()
{
    if (s_BuiltinsRegistered)
        return;
    s_BuiltinsRegistered = true;
    RegisterTypeConverter("float", "double", &ConvertNumber<float, double>);
    RegisterTypeConverter("double", "float", &ConvertNumber<double, float>);
    RegisterTypeConverter("int", "float", &ConvertNumber<int32_t, float>);
    RegisterIntegerRow<uint64_t>("UInt64");
    RegisterIntegerRow<int32_t>("int");
    RegisterIntegerRow<uint32_t>("unsigned int");
    RegisterIntegerRow<uint16_t>("UInt16");
    RegisterIntegerRow<int16_t>("SInt16");
    RegisterIntegerRow<uint8_t>("UInt8");
    RegisterIntegerRow<int8_t>("SInt8");
    RegisterIntegerRow<bool>("bool");
    RegisterTypeConverter("SInt16", "Type*", &ConvertClassID<int16_t>);
    RegisterTypeConverter("UInt16", "Type*", &ConvertClassID<uint16_t>);
    RegisterTypeConverter("int", "Type*", &ConvertClassID<int32_t>);
    RegisterTypeConverter("unsigned int", "Type*", &ConvertClassID<uint32_t>);
}

void CleanupBuiltinTypeConverters()
{
    ClearTypeConverters();
}
