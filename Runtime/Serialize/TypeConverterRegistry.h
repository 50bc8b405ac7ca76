// Type converters: functions that read a stored value of one type into a member of another (integer widths,
// bool, float and double, class ids into `Type` pointers), found by (stored type name, requested type name)
// in a global registry that start-up creates and that is only read while objects are read.
#pragma once

#include <cstdint>

class ConvertingReadSerializer;

// Reads the stored value of the reader's top field and writes the converted value to destination.
typedef bool (*TypeConverter)(void* destination, ConvertingReadSerializer& reader);

void RegisterTypeConverter(const char* storedType, const char* requestedType, TypeConverter function);
TypeConverter FindTypeConverter(const char* storedType, const char* requestedType);
void ClearTypeConverters();
// The built-in set (79 pairs); registers once per process.
void RegisterBuiltinTypeConverters();
// Clears the registry; the built-in set is not registered again in the same process.
void CleanupBuiltinTypeConverters();
uint32_t GetTypeConverterCount();

// Creation and destruction of the registry (start-up records; tests may call them).
void CreateTypeConverterRegistry();
void DestroyTypeConverterRegistry();
