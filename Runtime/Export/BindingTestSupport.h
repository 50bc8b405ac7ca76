// Engine-side targets of the test binding table (BindingTestTargets.bindings): what the generated wrappers call,
// with counters that show whether the engine was reached, and the plain functions that the benchmark also
// registers by hand and imports through P/Invoke.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Export/BindingMarshalling.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Strings/CoreString.h"

struct BindingTestRecord
{
    int32_t engineCalls = 0;
    bool lastBool = false;
    CoreString lastText;
};
inline BindingTestRecord& GetBindingTestRecord()
{
    static BindingTestRecord record;
    return record;
}

// A handle class's native side: TolvoTests.NativeCounter keeps its address in its first field.
struct BindingTestCounter
{
    int32_t value = 0;
};

extern "C" void BindingBenchEmpty();
extern "C" void BindingBenchAdd(const Vector3f* a, const Vector3f* b, Vector3f* result);

inline bool BindingTestRecordBool(bool value)
{
    ++GetBindingTestRecord().engineCalls;
    GetBindingTestRecord().lastBool = value;
    return value;
}
inline CoreString BindingTestRecordName(Object* object)
{
    ++GetBindingTestRecord().engineCalls;
    return CoreString(object->GetName());
}
inline void BindingTestRecordText(const CoreString& text)
{
    ++GetBindingTestRecord().engineCalls;
    GetBindingTestRecord().lastText = text;
}
inline Vector3f BindingTestAdd(const Vector3f& a, const Vector3f& b)
{
    Vector3f result;
    BindingBenchAdd(&a, &b, &result);
    return result;
}
