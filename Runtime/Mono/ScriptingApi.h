// The thin layer over the runtime that the rest of the engine uses: strings in both directions, arrays,
// objects, and queries on classes, methods, fields and types. Every call goes through gMono; where the
// runtime wants a domain, the current one is used. Managed layouts (object header, array and string data,
// List`1 fields) are read from the running runtime at domain start, never assumed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Mono/ScriptingManagedInstance.h"
#include "Runtime/Strings/ScriptingString.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Containers/dynamic_array.h"

class Object;
struct ManagedArgumentList;

// Reported when the runtime cannot convert a string to UTF-8.
extern const char* const kUTF16ToUTF8ConversionFailedMessage;
// "Thread is not attached to scripting runtime" (error without stack trace).
extern const char* const kThreadNotAttachedMessage;
// "Unsupported enum type '%s' used for field '%s' in class '%s'"
extern const char* const kUnsupportedEnumFieldFormat;

// Layouts of this host's runtime, filled by ReadManagedLayouts at domain start.
struct ManagedLayouts
{
    int32_t objectHeaderSize = 0;     // the two-word header every object starts with
    int32_t stringLengthOffset = 0;   // int32 length in UTF-16 units
    int32_t stringCharsOffset = 0;    // first UTF-16 unit
    int32_t arrayLengthOffset = 0;    // pointer-sized length
    int32_t arrayDataOffset = 0;      // first element
    int32_t listItemsOffset = 0;      // List`1._items
    int32_t listSizeOffset = 0;       // List`1._size
    int32_t listVersionOffset = 0;    // List`1._version
};
const ManagedLayouts& GetManagedLayouts();
// Reads the layouts from the runtime; false (and reported) when corlib lacks what is needed.
bool ReadManagedLayouts();

// Method search flags of FindManagedMethodWithSignature.
enum ManagedMethodSearchFlags : int32_t
{
    kManagedMethodInstanceOnly = 0x1,
    kManagedMethodStaticOnly = 0x2,
    kManagedMethodWithoutParameters = 0x4,
    kManagedMethodNoBaseClasses = 0x8,
};

// ---- strings ----
CoreString MonoStringToUtf8(ManagedString string);
inline CoreString ManagedStringToUtf8(ManagedString string) { return MonoStringToUtf8(string); }
CoreString MonoStringToUtf8Logged(ManagedString string);
ManagedString MonoCreateString(const char* utf8);
ManagedString CreateManagedStringWithLength(const char* utf8, uint32_t byteLength);
inline ManagedString MonoCreateStringWithLength(const char* utf8, uint32_t length)
{
    return CreateManagedStringWithLength(utf8, length);
}
uint32_t GetManagedStringLength(ManagedString string);

// ---- arrays ----
ManagedArray CreateManagedArray(ManagedClass* elementClass, int32_t elementSize, uint32_t length);
ManagedArray CreateManagedArray2D(ManagedClass* elementClass, int32_t elementSize, uint32_t length0, uint32_t length1);
ManagedArray CreateManagedArray3D(ManagedClass* elementClass, int32_t elementSize, uint32_t length0, uint32_t length1,
                                  uint32_t length2);
ManagedClass* GetManagedArrayClass(ManagedClass* elementClass, uint32_t rank);
uint32_t GetManagedArrayLength(ManagedArray array);
uint32_t GetManagedArrayLengthUnchecked(ManagedArray array);
// No bounds check: callers compare the index with GetManagedArrayLength first.
void* GetManagedArrayElementAddress(ManagedArray array, uint32_t index, int32_t elementSize);
// Reference elements are pointer-sized; stores are plain (the collector does not move objects).
void SetManagedArrayObjectElement(ManagedArray array, uint32_t index, ManagedObject* value);
void SetManagedArrayStringElement(ManagedArray array, uint32_t index, ManagedString value);
ManagedObject** GetManagedArrayObjectSlot(ManagedArray array, uint32_t index);
ManagedObject** GetManagedArrayReferenceSlot(ManagedArray array, uint32_t index);
ManagedObject* GetManagedArrayObjectElement(ManagedArray array, uint32_t index);
ManagedObject* GetManagedArrayHandleElement(ManagedArray array, uint32_t index);
int32_t GetManagedArrayElementSize(ManagedClass* arrayClass);
// The element class of the array's own class; null for a null array.
ManagedClass* GetManagedArrayElementClass(ManagedArray array);
// Stores a reference into a managed object's field or element, through the collector's write barrier.
void StoreManagedReference(void* address, ManagedObject* value);

// ---- generic lists (List`1), through the fields whose offsets were read at start-up ----
ManagedArray GetManagedListItems(ManagedObject* list);
int32_t GetManagedListSize(ManagedObject* list);
void SetManagedListItems(ManagedObject* list, ManagedArray items);
// Sets the element count and adds one to the version counter (enumerators in flight then fail).
void SetManagedListSizeAndBumpVersion(ManagedObject* list, int32_t size);
int32_t GetManagedClassArrayElementSize(ManagedClass* elementClass);

// ---- objects ----
ManagedObject* CreateManagedObject(ManagedClass* klass);
ManagedObject* CreateManagedWrapperObject(ManagedClass* klass, Object* object);
ManagedObject* CreateManagedObjectAndConstruct(ManagedClass* klass, ManagedException* exception);
ManagedObject* CreateManagedWrapperAndConstruct(ManagedClass* klass, Object* object, ManagedException* exception);
void InvokeDefaultConstructor(ManagedObject* object, ManagedException* exception);
void RunDefaultConstructorAndLog(ManagedObject* object);
inline void RunDefaultConstructor(ManagedObject* object) { RunDefaultConstructorAndLog(object); }
void SetManagedWrapperCachedPtr(ManagedObject* wrapper, Object* object);
Object* GetManagedWrapperCachedPtr(ManagedObject* wrapper);
// GetManagedObjectClass: ScriptingManagedInstance.h.
void* UnboxManagedObject(ManagedObject* object);
ManagedObject* BoxManagedValue(ManagedClass* klass, void* value);
ManagedObject* InvokeManagedMethodRaw(ManagedMethod* method, ManagedObject* target, ManagedArgumentList* arguments,
                                      ManagedException* exception);
int32_t GetManagedGCMaxGeneration();
void CollectManagedGarbage(int32_t generation);

// ---- classes ----
ManagedClass* FindManagedClassInImage(ManagedImage* image, const char* nameSpace, const char* name);
ManagedClass* FindTopLevelManagedClass(const char* assemblyName, const char* nameSpace, const char* name);
ManagedImage* GetCorlibImage();
const char* GetManagedClassName(ManagedClass* klass);
const char* GetManagedClassNamespace(ManagedClass* klass);
uint32_t GetManagedClassFlags(ManagedClass* klass);
// GetManagedClassInstanceSize: ScriptingManagedInstance.h.
ManagedImage* GetManagedClassImage(ManagedClass* klass);
const char* GetManagedClassImageName(ManagedClass* klass);
const char* GetManagedImageName(ManagedImage* image);
ManagedClass* GetManagedClassParent(ManagedClass* klass);
ManagedClass* GetManagedClassNestingClass(ManagedClass* klass);
ManagedType* GetManagedClassType(ManagedClass* klass);
ManagedType* GetManagedEnumBaseType(ManagedClass* klass);
bool IsManagedClassValueType(ManagedClass* klass);
bool IsManagedClassBlittable(ManagedClass* klass);
bool IsManagedClassAbstract(ManagedClass* klass);
bool IsManagedClassInterface(ManagedClass* klass);
bool IsManagedClassEnum(ManagedClass* klass);
bool IsManagedClassGeneric(ManagedClass* klass);
bool IsManagedClassInflated(ManagedClass* klass);
bool IsManagedSubclassOf(ManagedClass* klass, ManagedClass* parent);      // interfaces considered
bool IsManagedSubclassOfClass(ManagedClass* klass, ManagedClass* parent); // interfaces not considered
bool ManagedClassHasAttribute(ManagedClass* klass, ManagedClass* attributeClass);
ManagedField* GetManagedClassFieldByName(ManagedClass* klass, const char* name);
// The class's own methods whose signatures load, fields, and nested types, in the runtime's order.
void GetManagedClassMethods(ManagedClass* klass, dynamic_array<ManagedMethod*>& out);
void GetManagedClassFields(ManagedClass* klass, dynamic_array<ManagedField*>& out);
void GetManagedClassNestedTypes(ManagedClass* klass, dynamic_array<ManagedClass*>& out);
ManagedObject* MonoGetSystemTypeObject(ManagedClass* klass);
inline ManagedObject* GetSystemTypeObjectForClass(ManagedClass* klass) { return MonoGetSystemTypeObject(klass); }
ManagedClass* GetManagedClassFromSystemType(ManagedObject* typeObject);
int32_t GetManagedValueTypeSize(ManagedObject* typeObject);
void SetManagedClassUserData(ManagedClass* klass, void* userData);
void* GetManagedClassUserData(ManagedClass* klass);
bool IsGenericListClass(ManagedClass* klass);
ManagedField* GetListItemsField(ManagedClass* klass);

// ---- methods ----
ManagedMethod* ValidateManagedMethod(ManagedMethod* method);
const char* GetManagedMethodName(ManagedMethod* method);
ManagedClass* GetManagedMethodClass(ManagedMethod* method);
int32_t GetManagedMethodParamCount(ManagedMethod* method);
ManagedType* GetManagedMethodReturnType(ManagedMethod* method);
ManagedType* GetManagedMethodParamType(ManagedMethod* method, int32_t index);
bool IsManagedMethodInstance(ManagedMethod* method);
bool ManagedMethodHasAttribute(ManagedMethod* method, ManagedClass* attributeClass);
ManagedMethod* FindManagedMethodWithSignature(ManagedClass* klass, const char* name, int32_t parameterCount,
                                              int32_t flags, ManagedType* const* parameterTypes);
ManagedMethod* FindManagedMethod(ManagedClass* klass, const char* name, int32_t parameterCount);
ManagedMethod* GetManagedVirtualMethod(ManagedObject* object, ManagedMethod* method);

// ---- fields and types ----
const char* GetManagedFieldName(ManagedField* field);
int32_t GetManagedFieldOffset(ManagedField* field); // from the object's start, header included
uint32_t GetManagedFieldFlags(ManagedField* field);
ManagedType* GetManagedFieldType(ManagedField* field);
ManagedClass* GetManagedFieldParentClass(ManagedField* field);
ManagedClass* GetManagedFieldTypeClass(ManagedField* field);
ManagedField* GetManagedFieldFromFieldInfo(ManagedObject* fieldInfo);
bool ManagedFieldHasAttribute(ManagedClass* klass, ManagedField* field, ManagedClass* attributeClass);
CoreString FormatUnsupportedEnumFieldMessage(ManagedField* field);
int32_t GetManagedTypeKind(ManagedType* type);
CoreString GetManagedTypeName(ManagedType* type);
ManagedClass* GetManagedClassFromType(ManagedType* type);
ManagedClass* GetManagedTypeClassOrElementClass(ManagedType* type);
inline ManagedClass* MonoTypeGetClassOrElementClass(ManagedType* type) { return GetManagedTypeClassOrElementClass(type); }

// ---- domains and threads ----
ManagedDomain* GetCurrentManagedDomain();
ManagedDomain* GetRootManagedDomain();
bool IsManagedDomainActive();
ManagedThread* GetCurrentManagedThread();
ManagedThread* AttachManagedThread(ManagedDomain* domain);
void DetachManagedThread(ManagedThread* thread);
