// ShaderPropertyBatch: a property table that a render loop fills for one batch (light colours, shadow
// parameters), with new float, vector and matrix entries kept in a pending list until the batch is complete,
// so the table's sections shift once per batch instead of once per new property.
#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Shaders/ShaderPropertyTable.h"

extern const char* const kPendingPropertyTypeMessage; // a texture or buffer record is refused

struct ShaderPropertyBatch
{
    explicit ShaderPropertyBatch(MemoryLabel label) : table(label), pending(label) {}

    ShaderPropertyTable table;
    dynamic_array<PendingShaderProperty> pending;
};

// The position of the first pending record with that name and type, or -1.
int FindPendingProperty(const ShaderPropertyBatch& batch, FastPropertyName name, ShaderPropertyType type);
// Appends one element's value bytes for a new entry and its pending record (count 1); the value's offset, or
// -1 when refused (a texture or buffer type, or a table past its 20-bit offsets). The bytes are the caller's to
// write through the record's descriptor.
int64_t AddPendingProperty(ShaderPropertyBatch& batch, FastPropertyName name, ShaderPropertyType type);
// Merges every pending record into the table's sections in one pass and empties the list (its storage stays).
// Texture and buffer records are refused with an error and dropped; the table keeps its sections intact.
void CommitPendingProperties(ShaderPropertyBatch& batch);
