// libFuzzer target: the input is one expression text as shader data would carry it. It is parsed with an
// error text attached and, when accepted, evaluated against every name set to an int, a float and a bool
// vector in turn, with the condition-mask built-ins installed.
#include <cstddef>
#include <cstdint>

#include "Runtime/Shaders/Expression/ExpressionConditionMask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ExpressionNameTable names;
    CoreString errors;
    CompiledExpression expression(CoreString(reinterpret_cast<const char*>(data), size, kMemString), kMemUtility);
    if (!expression.Parse(&names, &errors))
        return 0;

    const int32_t ints[4] = {-2147483647 - 1, -1, 0, 7};
    const float floats[4] = {0.0f, -0.0f, 1e30f, -2.5f};
    const uint8_t bools[4] = {1, 0, 1, 1};
    const struct
    {
        ExpressionBaseType type;
        const void* data;
    } kinds[3] = {{kExpressionInt, ints}, {kExpressionFloat, floats}, {kExpressionBool, bools}};
    for (uint32_t k = 0; k < 3; ++k)
    {
        ExpressionParameterValue parameters[64];
        const uint32_t count = names.Size() < 64 ? names.Size() : 64;
        for (uint32_t i = 0; i < count; ++i)
            parameters[i] = {i, kinds[(k + i) % 3].type, 1 + (i % 4), kinds[(k + i) % 3].data};
        CompiledExpression* list[1] = {&expression};
        ComputeConditionMask(list, 1, names, parameters, count);
    }
    return 0;
}
