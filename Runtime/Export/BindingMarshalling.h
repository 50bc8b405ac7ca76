// The one marshalling library of the internal-call wrappers: how managed values become engine values and back
// (objects through m_CachedPtr, handle classes, bools, strings, checked array elements, lists, array views,
// creation from script) and how a wrapper refuses a call. The generated wrappers (Tools/BindingGenerator) and
// the hand-written custom bodies use only this.
//
// A wrapper never raises while it owns something: conversions record the exception in `pending` and return;
// the wrapper's body returns (releasing its temporaries) and only then does the wrapper raise, since raising
// unwinds to managed code without running native destructors.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Strings/ScriptingString.h"

// Messages of the refusals (the system's own texts).
extern const char* const kBindingNull_CHECK_PTR;   // "CHECK_PTR"
extern const char* const kBindingNull_GetRef;      // "GetRef"
extern const char* const kBindingNull__tolvo_self; // "_tolvo_self" (an argument-null exception's parameter)
extern const char* const kNoScriptingClassForElementMessage; // "Cannot unmarshal. No scripting class type for element!"
extern const char* const kBindingIndexOutOfRangeFormat;      // "Index %u is out of range (length %u)."

// The managed layouts the wrappers read in place, fixed once the runtime has started.
struct BindingLayouts
{
    // m_CachedPtr, and a handle class's native pointer: the first field, right after the object header.
    int32_t firstFieldOffset = 0;
};
extern BindingLayouts g_BindingLayouts;
// Reads the layouts from the running runtime (at the registration of the internal calls).
void InitializeBindingLayouts();

// ---- objects and handle classes (conventions 3 and 6) ----
inline void* BindingReadFirstField(ManagedObject* object)
{
    void* value;
    std::memcpy(&value, reinterpret_cast<const char*>(object) + g_BindingLayouts.firstFieldOffset, sizeof(value));
    return value;
}

// A handle class's native pointer replaced by value in one atomic exchange, the previous one returned: the
// finalizer thread and a script may free or replace it at the same time, and only the one that takes the
// pointer out frees it.
inline void* BindingExchangeFirstField(ManagedObject* object, void* value)
{
    void** field = reinterpret_cast<void**>(reinterpret_cast<char*>(object) + g_BindingLayouts.firstFieldOffset);
    return __atomic_exchange_n(field, value, __ATOMIC_ACQ_REL);
}

// Puts value (or null) into a handle object's first field and frees the native it held before, if any.
template <class Native>
void BindingReplaceOwnedNative(ManagedObject* self, Native* value, MemoryLabel label)
{
    if (void* previous = BindingExchangeFirstField(self, value))
        TOLVO_DELETE(static_cast<Native*>(previous), label);
}

// `this` or a required object argument: a null reference or a null m_CachedPtr is refused with an empty
// NullReferenceException before any engine operation runs.
template <class T>
T* BindingRequiredObject(ManagedObject* wrapper, ManagedException& pending)
{
    Object* object = wrapper != nullptr ? static_cast<Object*>(BindingReadFirstField(wrapper)) : nullptr;
    if (object == nullptr)
    {
        pending = CreateNullReferenceForObject(wrapper);
        return nullptr;
    }
    return static_cast<T*>(object);
}
template <class T>
T* BindingSelfObject(ManagedObject* wrapper, ManagedException& pending)
{
    return BindingRequiredObject<T>(wrapper, pending);
}
// An object argument the operation accepts as missing: null passes on as the null engine pointer.
template <class T>
T* BindingOptionalObject(ManagedObject* wrapper, ManagedException&)
{
    return wrapper != nullptr ? static_cast<T*>(static_cast<Object*>(BindingReadFirstField(wrapper))) : nullptr;
}

// A handle class's `this`: a null reference or native pointer is refused by the file's rule (kBindingNull_*).
ManagedException CreateBindingNullSelfException(const char* rule);
template <class T>
T* BindingSelfHandle(ManagedObject* self, const char* rule, ManagedException& pending)
{
    void* pointer = self != nullptr ? BindingReadFirstField(self) : nullptr;
    if (pointer == nullptr)
        pending = CreateBindingNullSelfException(rule);
    return static_cast<T*>(pointer);
}
// A handle class's `this` the call accepts as missing: the native pointer, or null.
template <class T>
T* BindingOptionalSelfHandle(ManagedObject* self)
{
    return self != nullptr ? static_cast<T*>(BindingReadFirstField(self)) : nullptr;
}
// The native pointer of a handle class's wrapper is cleared once the native side is gone.
inline void BindingClearFirstField(ManagedObject* object)
{
    void* none = nullptr;
    std::memcpy(reinterpret_cast<char*>(object) + g_BindingLayouts.firstFieldOffset, &none, sizeof(none));
}
// A required handle argument: a null reference names the parameter; a null native pointer is "GetRef".
template <class T>
T* BindingRequiredHandle(ManagedObject* argument, const char* name, ManagedException& pending)
{
    if (argument == nullptr)
    {
        pending = CreateArgumentNullException(name);
        return nullptr;
    }
    void* pointer = BindingReadFirstField(argument);
    if (pointer == nullptr)
        pending = CreateNullReferenceException("%s", kBindingNull_GetRef);
    return static_cast<T*>(pointer);
}
template <class T>
T* BindingOptionalHandle(ManagedObject* argument, const char*, ManagedException& pending)
{
    if (argument == nullptr)
        return nullptr;
    void* pointer = BindingReadFirstField(argument);
    if (pointer == nullptr)
        pending = CreateNullReferenceException("%s", kBindingNull_GetRef);
    return static_cast<T*>(pointer);
}

// ---- results (conventions 5 and 8) ----
// The runtime's shared empty string for an empty text, never null.
ManagedString BindingReturnString(const CoreString& text);
ManagedString BindingReturnString(const char* text);
// A text that may be missing (a `string?` result): null when absent, else as BindingReturnString.
ManagedString BindingReturnNullableString(const std::optional<CoreString>& text);
inline ManagedObject* BindingReturnObject(Object* object)
{
    return object != nullptr ? GetOrCreateManagedWrapper(object) : nullptr;
}

// ---- arrays (conventions 9 and 10) ----
// A managed array argument; every element address is taken only after its index is checked.
template <class T>
class BindingArray
{
public:
    explicit BindingArray(ManagedArray array) : m_Array(array), m_Length(GetManagedArrayLength(array)) {}
    uint32_t Length() const { return m_Length; }
    ManagedArray Get() const { return m_Array; }
    // Null, with an IndexOutOfRangeException pending, for an index beyond the length.
    T* At(uint32_t index, ManagedException& pending) const
    {
        if (index >= m_Length)
        {
            pending = CreateIndexOutOfRangeException(kBindingIndexOutOfRangeFormat, index, m_Length);
            return nullptr;
        }
        return static_cast<T*>(GetManagedArrayElementAddress(m_Array, index, sizeof(T)));
    }
    // The elements in place (null for an empty or null array).
    T* Data() const
    {
        return m_Length != 0 ? static_cast<T*>(GetManagedArrayElementAddress(m_Array, 0, sizeof(T))) : nullptr;
    }

private:
    ManagedArray m_Array;
    uint32_t m_Length;
};

// A new array of the element class; a missing class refuses the call with an ArgumentException.
ManagedArray CreateBindingArray(ManagedClass* elementClass, int32_t elementSize, uint32_t length,
                                ManagedException& pending);

// ---- array views (convention 14) ----
// The caller's array seen as a dynamic_array that does not own its storage (label DynamicArray); the view's
// header lives for the call under TempAlloc. When the engine moved the elements into storage of its own, they
// are copied back (never more than the array holds) and that storage is freed.
void* AllocateBindingViewHeader(size_t size);
void FreeBindingViewHeader(void* header);
template <class T>
class BindingArrayView
{
public:
    explicit BindingArrayView(ManagedArray array) : m_Array(array)
    {
        m_Length = GetManagedArrayLength(array);
        m_First = m_Length != 0 ? static_cast<T*>(GetManagedArrayElementAddress(array, 0, sizeof(T))) : nullptr;
        m_View = new (AllocateBindingViewHeader(sizeof(dynamic_array<T>))) dynamic_array<T>(kMemDynamicArray);
        if (m_First != nullptr)
            m_View->assign_external(m_First, m_Length);
    }
    ~BindingArrayView()
    {
        if (m_View->size() != 0 && m_View->data() != m_First && m_First != nullptr)
        {
            const size_t count = m_View->size() < m_Length ? m_View->size() : m_Length;
            std::memcpy(static_cast<void*>(m_First), m_View->data(), count * sizeof(T));
        }
        m_View->~dynamic_array<T>();
        FreeBindingViewHeader(m_View);
    }
    BindingArrayView(const BindingArrayView&) = delete;
    BindingArrayView& operator=(const BindingArrayView&) = delete;
    dynamic_array<T>& Get() { return *m_View; }

private:
    ManagedArray m_Array;
    uint32_t m_Length = 0;
    T* m_First = nullptr;
    dynamic_array<T>* m_View = nullptr;
};

// ---- lists (convention 13) ----
// A managed List`1 used in place through its backing array, count and version (offsets read at start-up).
template <class T>
class BindingList
{
public:
    explicit BindingList(ManagedObject* list) : m_List(list) {}
    bool IsNull() const { return m_List == nullptr; }
    // The count, bounded by the backing array's length (a list is managed memory scripts can corrupt).
    uint32_t Count() const
    {
        if (m_List == nullptr)
            return 0;
        const int32_t size = GetManagedListSize(m_List);
        const uint32_t length = GetManagedArrayLength(GetManagedListItems(m_List));
        return size <= 0 ? 0 : (static_cast<uint32_t>(size) < length ? static_cast<uint32_t>(size) : length);
    }
    // Element i of 0 .. Count() - 1, in place; null with an IndexOutOfRangeException pending beyond.
    T* At(uint32_t index, ManagedException& pending) const
    {
        const uint32_t count = Count();
        if (index >= count)
        {
            pending = CreateIndexOutOfRangeException(kBindingIndexOutOfRangeFormat, index, count);
            return nullptr;
        }
        return static_cast<T*>(GetManagedArrayElementAddress(GetManagedListItems(m_List), index, sizeof(T)));
    }
    // Stores n value elements: a new backing array of exactly n elements of the list's element class when the
    // old one is shorter (a longer one is reused, its elements beyond n kept), then the count n and version + 1.
    bool Assign(const T* values, uint32_t n, ManagedException& pending)
    {
        if (m_List == nullptr)
            return false;
        ManagedArray items = GetManagedListItems(m_List);
        if (items == nullptr || GetManagedArrayLength(items) < n)
        {
            items = CreateBindingArray(GetManagedArrayElementClass(items), sizeof(T), n, pending);
            if (items == nullptr)
                return false;
            SetManagedListItems(m_List, items);
        }
        if (n != 0)
            std::memcpy(GetManagedArrayElementAddress(items, 0, sizeof(T)), values, n * sizeof(T));
        SetManagedListSizeAndBumpVersion(m_List, static_cast<int32_t>(n));
        return true;
    }

private:
    ManagedObject* m_List;
};

// The reference form of BindingList::Assign: n object references stored into a List of a reference type, its
// backing array replaced by one of exactly n elements of its element class when shorter; nothing for a null list.
void BindingAssignObjectList(ManagedObject* list, ManagedObject* const* values, uint32_t n, ManagedException& pending);

// ---- creation from script (convention 15) ----
// Allocates the engine object of the class under BaseObject, gives it a new run-time id, resets it, binds it
// to the managed object the constructor passes in and awakens it as created at run time (mode 4).
Object* CreateEngineObjectFromScript(const Type* type, ManagedObject* managed);
