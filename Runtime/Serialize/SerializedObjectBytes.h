// Whole objects in memory: writing an object's fields into a byte array and reading them back with the
// binary back ends, comparing two objects' serialized data and copying one object's fields into another.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"

class Object;

extern const char* const kErrorWritingSerializedDataMessage; // "Error while writing serialized data."
extern const char* const kErrorReadingSerializedDataMessage; // "Error while reading serialized data."
extern const char* const kSourceAndDestinationTypesMismatchMessage; // "Source and Destination Types do not match"

// Replaces bytes with the object's fields (the array's own storage is released, outside storage left alone).
// False, reported, when the bytes are incomplete.
bool WriteObjectToBytes(Object& object, dynamic_array<uint8_t>& bytes, uint32_t flags);
// Reads the object's fields from bytes (the object is neither reset before nor notified after). False,
// reported, when the read ran past the bytes.
bool ReadObjectFromBytes(Object& object, const dynamic_array<uint8_t>& bytes, uint32_t flags);
// Both objects' data, hierarchy links left out, are byte for byte the same.
bool ObjectsHaveEqualSerializedData(Object& a, Object& b);
// Copies the serialized fields of source into destination (same class), then checks and awakens it.
void CopySerializedData(Object& source, Object& destination);
void CopySerializedDataIfDifferent(Object& source, Object& destination);
