// The custom bodies of the test binding table and the plain functions the benchmark calls three ways.
#include "Runtime/Export/BindingTestSupport.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Export/BindingTestTargets.gen.h"

extern "C" __attribute__((visibility("default"), noinline)) void BindingBenchEmpty()
{
    asm volatile("");
}

extern "C" __attribute__((visibility("default"), noinline)) void BindingBenchAdd(const Vector3f* a, const Vector3f* b,
                                                                              Vector3f* result)
{
    result->x = a->x + b->x;
    result->y = a->y + b->y;
    result->z = a->z + b->z;
}

void BindingCalls_Create_Custom(ManagedObject* wrapper, const CoreString& name, ManagedException&)
{
    Object* object = CreateEngineObjectFromScript(GameObject::GetClassType(), wrapper);
    if (object != nullptr)
        object->SetName(name.c_str());
}

CoreString BindingCalls_Echo_Custom(const CoreString& text, ManagedException&)
{
    BindingTestRecordText(text);
    return text;
}

float BindingCalls_ElementAt_Custom(BindingArray<float>& values, int32_t index, ManagedException& pending)
{
    const float* element = values.At(static_cast<uint32_t>(index), pending);
    if (element == nullptr)
        return 0.0f;
    ++GetBindingTestRecord().engineCalls;
    return *element;
}

int32_t BindingCalls_SumList_Custom(BindingList<int32_t>& values, ManagedException& pending)
{
    int32_t sum = 0;
    for (uint32_t i = 0; i < values.Count(); ++i)
        sum += *values.At(i, pending);
    return sum;
}

void BindingCalls_FillSquares_Custom(BindingList<int32_t>& values, int32_t count, ManagedException& pending)
{
    dynamic_array<int32_t> squares(kMemTempAlloc);
    for (int32_t i = 0; i < count; ++i)
        squares.push_back(i * i);
    values.Assign(squares.data(), static_cast<uint32_t>(squares.size()), pending);
}

int32_t BindingCalls_FillView_Custom(dynamic_array<int32_t>& values, int32_t extra, ManagedException&)
{
    // Doubles every element in place; with extra elements the view must grow, which moves it into storage of
    // its own, and only the array's own length comes back.
    for (int32_t& value : values)
        value *= 2;
    for (int32_t i = 0; i < extra; ++i)
        values.push_back(-1);
    return static_cast<int32_t>(values.size());
}

void BindingCalls_Fail_Custom(const CoreString& message, ManagedException& pending)
{
    pending = CreateArgumentException("%s", message.c_str());
}

intptr_t BindingCalls_NewCounter_Custom(ManagedException&)
{
    return reinterpret_cast<intptr_t>(TOLVO_NEW(BindingTestCounter, kMemTempAlloc)());
}

void BindingCalls_DeleteCounter_Custom(intptr_t counter, ManagedException&)
{
    TOLVO_DELETE(reinterpret_cast<BindingTestCounter*>(counter), kMemTempAlloc);
}
