// Helpers every back end's command functions share: field addresses in objects and inline structs, List`1
// backing arrays, nested objects created on demand, element cursors over arrays of nested classes, the
// nested-command runner and the GUIStyle after-read hook. Managed layouts (object header, array data start,
// List`1 fields) come from the running runtime (GetManagedLayouts), never from fixed 32-bit offsets.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/Serialization/ManagedTransferCommands.h"

// A field's address: instance + offset for an object; instance + owner offset + offset - header size for an
// inline struct (offsets count the object header, an inline struct's fields do not have one).
void* GetManagedFieldAddress(const ManagedFieldOwner& owner, int32_t fieldOffset);
inline void* GetManagedFieldAddress(const ManagedTransferState& state, int32_t fieldOffset)
{
    return GetManagedFieldAddress(state.GetOwner(), fieldOffset);
}

// The object a reference field holds, or a new constructed object of fieldClass (stored when create is set);
// {1, null, null, -1} when the owner has no instance.
ManagedFieldOwner GetOrCreateNestedObject(const ManagedFieldOwner& owner, int32_t fieldOffset, ManagedClass* fieldClass,
                                          bool create);
// Stores an object reference into the field of the owner.
void StoreManagedFieldObject(const ManagedFieldOwner& owner, int32_t fieldOffset, ManagedObject* object);
ManagedObject* LoadManagedFieldObject(const ManagedFieldOwner& owner, int32_t fieldOffset);

// The state a nested class's commands run on. Without an instance: a new unconstructed object of a value-type
// class, nothing for a reference type. With one: the inline struct for a value type, else the object the field
// holds (a null field gets a new constructed object, stored into the field).
ManagedFieldOwner GetNestedFieldOwner(const TransferCommand& command, const ManagedTransferState& state);

// A new object of klass whose parameterless constructor ran (a thrown exception is logged; the object stays).
ManagedObject* CreateConstructedManagedObject(ManagedClass* klass);

// The array of an array field, or the backing array of a List`1 field.
class ManagedArrayFieldAccessor
{
public:
    void Init(const ManagedTransferState& state, const TransferCommand& command);
    // {array, length}: the List's _size for a list, the array length for an array, -1 without an array.
    ManagedArrayRef Read() const;
    // Stores the array; a List also gets its size and version, and is stored into its own field.
    void Write(const ManagedArrayRef& ref) const;
    ManagedClass* GetElementClass() const { return m_ElementClass; }
    bool IsList() const { return m_IsList; }

private:
    ManagedFieldOwner m_Owner;
    int32_t m_ItemsOffset = 0;
    ManagedClass* m_ElementClass = nullptr;
    bool m_IsList = false;
    int32_t m_ListFieldOffset = 0;
    ManagedFieldOwner m_ListOwner;
};

// The array command frame shared by the back ends: accessor, current array, element function, write-back.
void RunArrayFieldCommand(const TransferCommand& command, ManagedTransferState& state, bool writeBack);

// Steps through the elements of an array of nested classes.
struct ManagedArrayElementCursor
{
    ManagedArrayRef* arrayRef = nullptr;
    bool elementsAreValues = false;
    int32_t elementSize = 0;
    int32_t index = 0;
    ManagedClass* elementClass = nullptr;
    TransferCommandCursor subCursor;
    ManagedFieldOwner elementState;

    // Over the nestedCount commands after command.
    void Init(ManagedArrayRef* ref, ManagedClass* klass, const TransferCommand& command);
    // Prepares element index: an inline struct in the array, or the element object (a null one is replaced by a
    // new constructed object, stored first).
    void Select();
};

// Runs the element commands that follow command on each of the first count elements of the ref's array.
void RunNestedArrayElementCommands(const TransferCommand& command, ManagedArrayRef* ref, int32_t count,
                                   void* transfer);

// Runs the cursor's remaining commands on owner.
void RunNestedTransferCommands(TransferCommandCursor& cursor, void* transfer, const ManagedFieldOwner& owner);
// The cursor over the nestedCount commands after command; the outer cursor moves past them.
TransferCommandCursor TakeNestedCommands(const TransferCommand& command, TransferCommandCursor& outer);

// The BinaryWriteSerializer's element function of arrays and Lists of nested classes: the length, then every
// element's commands (a null element is first replaced by a new constructed object, so the written data always
// holds length complete elements).
void WriteNestedArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args);

// Calls the command's callback method on the state's object (an inline struct in place); an exception is
// logged and the caller goes on.
void InvokeManagedCallbackMethod(const TransferCommand& command, const ManagedTransferState& state);

// Calls "InternalOnAfterDeserialize" (bases included) on a GUIStyle; nothing for null.
void CallGUIStyleAfterDeserialize(ManagedObject* style);
// The native object whose address a wrapper (AnimationCurve, Gradient, RectOffset, GUIStyle) holds in its first
// instance field; null for a null wrapper or one that holds none.
void* GetManagedWrapperNativePointer(ManagedObject* wrapper);
