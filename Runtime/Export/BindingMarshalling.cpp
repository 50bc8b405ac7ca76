// The marshalling library's out-of-line parts: layouts, refusals, strings, arrays, view headers and creation
// from script.
#include "Runtime/Export/BindingMarshalling.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/TypeRegistry.h"

const char* const kBindingNull_CHECK_PTR = "CHECK_PTR";
const char* const kBindingNull_GetRef = "GetRef";
const char* const kBindingNull__tolvo_self = "_tolvo_self";
const char* const kNoScriptingClassForElementMessage = "Cannot unmarshal. No scripting class type for element!";
const char* const kBindingIndexOutOfRangeFormat = "Index %u is out of range (length %u).";

BindingLayouts g_BindingLayouts;

void InitializeBindingLayouts()
{
    // The first instance field sits right after the runtime's object header (16 bytes on x86_64); the header
    // size is the runtime's own answer, checked against m_CachedPtr's field offset when the engine loads.
    g_BindingLayouts.firstFieldOffset = GetManagedLayouts().objectHeaderSize;
}

ManagedException CreateBindingNullSelfException(const char* rule)
{
    if (rule == kBindingNull__tolvo_self)
        return CreateArgumentNullException(kBindingNull__tolvo_self);
    return CreateNullReferenceException("%s", rule);
}

ManagedString BindingReturnString(const CoreString& text)
{
    return CreateManagedStringWithLength(text.c_str(), static_cast<uint32_t>(text.size()));
}

ManagedString BindingReturnString(const char* text)
{
    return MonoCreateString(text != nullptr ? text : "");
}

ManagedString BindingReturnNullableString(const std::optional<CoreString>& text)
{
    return text.has_value() ? BindingReturnString(*text) : nullptr;
}

ManagedArray CreateBindingArray(ManagedClass* elementClass, int32_t elementSize, uint32_t length,
                                ManagedException& pending)
{
    if (elementClass == nullptr)
    {
        pending = CreateArgumentException("%s", kNoScriptingClassForElementMessage);
        return nullptr;
    }
    return CreateManagedArray(elementClass, elementSize, length);
}

void* AllocateBindingViewHeader(size_t size)
{
    return TOLVO_MALLOC(kMemTempAlloc, size);
}

void FreeBindingViewHeader(void* header)
{
    TOLVO_FREE(kMemTempAlloc, header);
}

Object* CreateEngineObjectFromScript(const Type* type, ManagedObject* managed)
{
    if (type == nullptr || type->GetFactory() == nullptr)
        return nullptr;
    Object* object = type->GetFactory()(kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    Object::AssignNewInstanceID(object);
    object->Reset();
    BindManagedWrapper(managed, object);
    object->AwakeFromLoad(4);
    return object;
}

void BindingAssignObjectList(ManagedObject* list, ManagedObject* const* values, uint32_t n, ManagedException& pending)
{
    if (list == nullptr)
        return;
    ManagedArray items = GetManagedListItems(list);
    if (items == nullptr || GetManagedArrayLength(items) < n)
    {
        items = CreateBindingArray(GetManagedArrayElementClass(items), sizeof(void*), n, pending);
        if (items == nullptr)
            return;
        SetManagedListItems(list, items);
    }
    for (uint32_t i = 0; i < n; ++i)
        SetManagedArrayObjectElement(items, i, values[i]);
    SetManagedListSizeAndBumpVersion(list, static_cast<int32_t>(n));
}
