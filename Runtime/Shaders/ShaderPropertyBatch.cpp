// The pending list of property batches and its merge.
#include "Runtime/Shaders/ShaderPropertyBatch.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kPendingPropertyTypeMessage =
    "Pending property (%s) of type %d refused: only float, vector and matrix properties can be batched.";

namespace
{
bool IsPendingType(int type)
{
    return type >= kShaderPropFloat && type <= kShaderPropMatrix;
}

void ReportRefused(FastPropertyName name, int type)
{
    const CoreString message = Format(kPendingPropertyTypeMessage, name.GetName(), type);
    ErrorString(message.c_str());
}
} // namespace

int FindPendingProperty(const ShaderPropertyBatch& batch, FastPropertyName name, ShaderPropertyType type)
{
    for (uint32_t i = 0; i < batch.pending.size(); ++i)
        if (batch.pending[i].name == name && batch.pending[i].type == type)
            return static_cast<int>(i);
    return -1;
}

int64_t AddPendingProperty(ShaderPropertyBatch& batch, FastPropertyName name, ShaderPropertyType type)
{
    if (!IsPendingType(type))
    {
        ReportRefused(name, type);
        return -1;
    }
    const int64_t offset = batch.table.AppendPendingValue(name, type);
    if (offset < 0)
        return -1;
    batch.pending.push_back(PendingShaderProperty{
        type, name, static_cast<ShaderPropertyDescriptor>(offset) | (1u << kShaderPropCountShift)});
    return offset;
}

void CommitPendingProperties(ShaderPropertyBatch& batch)
{
    // Records pushed by hand bypass AddPendingProperty: a texture or buffer record would shift the sections
    // by the wrong amounts, so it is dropped here.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < batch.pending.size(); ++i)
    {
        if (!IsPendingType(batch.pending[i].type))
        {
            ReportRefused(batch.pending[i].name, batch.pending[i].type);
            continue;
        }
        batch.pending[kept++] = batch.pending[i];
    }
    batch.table.MergePending(batch.pending.data(), static_cast<int>(kept));
    batch.pending.resize_uninitialized(0);
}
