// Strings, arrays, objects and class/method/field/type queries over gMono.
#include "Runtime/Mono/ScriptingApi.h"

#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Strings/TextUtilities.h"

const char* const kUTF16ToUTF8ConversionFailedMessage =
    "Error: UTF-16 to UTF-8 conversion failed because the input string is invalid";
const char* const kThreadNotAttachedMessage = "Thread is not attached to scripting runtime";
const char* const kUnsupportedEnumFieldFormat = "Unsupported enum type '%s' used for field '%s' in class '%s'";

namespace
{
ManagedLayouts s_Layouts;

// Strings up to this many units that are pure ASCII convert without calling the runtime.
constexpr uint32_t kStackConversionUnits = 256;

template <class T>
T ReadAt(const void* base, int32_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const char*>(base) + offset, sizeof(T));
    return value;
}

// Copies runtime-allocated text and releases the runtime's copy.
CoreString TakeRuntimeText(char* text)
{
    if (text == nullptr)
        return CoreString();
    CoreString result(text);
    gMono.mono_tolvo_g_free(text);
    return result;
}

int32_t FieldOffsetByName(MonoClass* klass, const char* name)
{
    MonoClassField* field = klass != nullptr ? gMono.mono_class_get_field_from_name(klass, name) : nullptr;
    return field != nullptr ? static_cast<int32_t>(gMono.mono_field_get_offset(field)) : -1;
}
} // namespace

const ManagedLayouts& GetManagedLayouts()
{
    return s_Layouts;
}

bool ReadManagedLayouts()
{
    ManagedLayouts layouts;
    layouts.objectHeaderSize = gMono.mono_class_instance_size(gMono.mono_get_object_class());

    // String: its first instance field is the length, the second the first UTF-16 unit.
    MonoClass* stringClass = gMono.mono_get_string_class();
    int32_t found = 0;
    void* iter = nullptr;
    while (MonoClassField* field = gMono.mono_class_get_fields(stringClass, &iter))
    {
        if (gMono.mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC)
            continue;
        if (found == 0)
            layouts.stringLengthOffset = static_cast<int32_t>(gMono.mono_field_get_offset(field));
        else if (found == 1)
            layouts.stringCharsOffset = static_cast<int32_t>(gMono.mono_field_get_offset(field));
        if (++found == 2)
            break;
    }

    // Array: the data offset of a one-element array; the pointer-sized length sits right before it.
    MonoArray* probe = gMono.mono_array_new(gMono.mono_domain_get(), gMono.mono_get_byte_class(), 3);
    if (probe != nullptr)
    {
        layouts.arrayDataOffset = static_cast<int32_t>(gMono.mono_array_addr_with_size(probe, 1, 0) -
                                                       reinterpret_cast<char*>(probe));
        layouts.arrayLengthOffset = layouts.arrayDataOffset - static_cast<int32_t>(sizeof(uintptr_t));
    }

    MonoClass* listClass = gMono.mono_class_from_name(gMono.mono_get_corlib(), "System.Collections.Generic", "List`1");
    layouts.listItemsOffset = FieldOffsetByName(listClass, "_items");
    layouts.listSizeOffset = FieldOffsetByName(listClass, "_size");
    layouts.listVersionOffset = FieldOffsetByName(listClass, "_version");

    const bool valid = found == 2 && probe != nullptr && layouts.objectHeaderSize > 0 &&
                       ReadAt<uintptr_t>(probe, layouts.arrayLengthOffset) == 3 && layouts.listItemsOffset > 0 &&
                       layouts.listSizeOffset > 0 && layouts.listVersionOffset > 0;
    if (!valid)
    {
        ErrorString("The scripting runtime's object layouts could not be read from corlib");
        return false;
    }
    s_Layouts = layouts;
    return true;
}

// ---- strings ----

namespace
{
// The shared conversion: short ASCII strings through the stack buffer, the rest through the runtime, whose
// failure gives an empty string (reported when asked for).
CoreString ConvertManagedString(ManagedString string, bool reportFailure)
{
    if (string == nullptr)
        return CoreString();
    const uint32_t length = GetManagedStringLength(string);
    if (length <= kStackConversionUnits)
    {
        char buffer[kStackConversionUnits];
        if (UTF16ToASCII(buffer, GetManagedStringChars(string), length))
            return CoreString(buffer, length);
    }
    char* text = gMono.mono_string_to_utf8(ToMono(string));
    if (text == nullptr && reportFailure)
        ErrorString(kUTF16ToUTF8ConversionFailedMessage);
    return TakeRuntimeText(text);
}
} // namespace

CoreString MonoStringToUtf8(ManagedString string)
{
    return ConvertManagedString(string, false);
}

CoreString MonoStringToUtf8Logged(ManagedString string)
{
    return ConvertManagedString(string, true);
}

ManagedString MonoCreateString(const char* utf8)
{
    if (utf8 == nullptr || utf8[0] == '\0')
        return FromMono(gMono.mono_tolvo_string_empty_wrapper());
    if (MonoString* string = gMono.mono_string_new_wrapper(utf8))
        return FromMono(string);
    return FromMono(gMono.mono_string_new_wrapper(""));
}

ManagedString CreateManagedStringWithLength(const char* utf8, uint32_t byteLength)
{
    if (utf8 == nullptr || utf8[0] == '\0')
        return FromMono(gMono.mono_tolvo_string_empty_wrapper());
    if (MonoString* string = gMono.mono_string_new_len(gMono.mono_domain_get(), utf8, byteLength))
        return FromMono(string);
    return FromMono(gMono.mono_string_new_wrapper(""));
}

uint32_t GetManagedStringLength(ManagedString string)
{
    if (string == nullptr)
        return 0;
    const int32_t length = GetManagedStringLengthUnchecked(string);
    return length > 0 ? static_cast<uint32_t>(length) : 0;
}

// ---- arrays ----

ManagedArray CreateManagedArray(ManagedClass* elementClass, int32_t, uint32_t length)
{
    return FromMono(gMono.mono_array_new(gMono.mono_domain_get(), ToMono(elementClass), length));
}

ManagedArray CreateManagedArray2D(ManagedClass* elementClass, int32_t, uint32_t length0, uint32_t length1)
{
    return FromMono(gMono.mono_tolvo_array_new_2d(gMono.mono_domain_get(), ToMono(elementClass), length0, length1));
}

ManagedArray CreateManagedArray3D(ManagedClass* elementClass, int32_t, uint32_t length0, uint32_t length1,
                                  uint32_t length2)
{
    return FromMono(
        gMono.mono_tolvo_array_new_3d(gMono.mono_domain_get(), ToMono(elementClass), length0, length1, length2));
}

ManagedClass* GetManagedArrayClass(ManagedClass* elementClass, uint32_t rank)
{
    return FromMono(gMono.mono_array_class_get(ToMono(elementClass), rank));
}

uint32_t GetManagedArrayLength(ManagedArray array)
{
    return array != nullptr ? GetManagedArrayLengthUnchecked(array) : 0;
}

uint32_t GetManagedArrayLengthUnchecked(ManagedArray array)
{
    // The runtime keeps a pointer-sized length; engine counts are 32-bit, larger arrays read as the maximum.
    const uintptr_t length = ReadAt<uintptr_t>(array, s_Layouts.arrayLengthOffset);
    return length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
}

void* GetManagedArrayElementAddress(ManagedArray array, uint32_t index, int32_t elementSize)
{
    return reinterpret_cast<char*>(array) + s_Layouts.arrayDataOffset +
           static_cast<size_t>(index) * static_cast<size_t>(elementSize);
}

ManagedObject** GetManagedArrayObjectSlot(ManagedArray array, uint32_t index)
{
    return static_cast<ManagedObject**>(GetManagedArrayElementAddress(array, index, sizeof(ManagedObject*)));
}

ManagedObject** GetManagedArrayReferenceSlot(ManagedArray array, uint32_t index)
{
    return GetManagedArrayObjectSlot(array, index);
}

void SetManagedArrayObjectElement(ManagedArray array, uint32_t index, ManagedObject* value)
{
    *GetManagedArrayObjectSlot(array, index) = AsManagedObject(value);
}

void SetManagedArrayStringElement(ManagedArray array, uint32_t index, ManagedString value)
{
    *GetManagedArrayObjectSlot(array, index) = AsManagedObject(value);
}

ManagedObject* GetManagedArrayObjectElement(ManagedArray array, uint32_t index)
{
    return *GetManagedArrayObjectSlot(array, index);
}

ManagedObject* GetManagedArrayHandleElement(ManagedArray array, uint32_t index)
{
    return GetManagedArrayObjectElement(array, index);
}

int32_t GetManagedArrayElementSize(ManagedClass* arrayClass)
{
    return gMono.mono_array_element_size(ToMono(arrayClass));
}

int32_t GetManagedClassArrayElementSize(ManagedClass* elementClass)
{
    return gMono.mono_class_array_element_size(ToMono(elementClass));
}

// ---- objects ----

ManagedObject* CreateManagedObject(ManagedClass* klass)
{
    return FromMono(gMono.mono_object_new(gMono.mono_domain_get(), ToMono(klass)));
}

ManagedObject* CreateManagedWrapperObject(ManagedClass* klass, Object* object)
{
    ManagedObject* wrapper = CreateManagedObject(klass);
    if (wrapper == nullptr)
        return nullptr;
    return BindManagedWrapper(wrapper, object);
}

ManagedObject* CreateManagedObjectAndConstruct(ManagedClass* klass, ManagedException* exception)
{
    ManagedObject* object = CreateManagedObject(klass);
    if (object != nullptr)
        InvokeDefaultConstructor(object, exception);
    return object;
}

ManagedObject* CreateManagedWrapperAndConstruct(ManagedClass* klass, Object* object, ManagedException* exception)
{
    ManagedObject* wrapper = CreateManagedWrapperObject(klass, object);
    if (wrapper != nullptr)
        InvokeDefaultConstructor(wrapper, exception);
    return wrapper;
}

void InvokeDefaultConstructor(ManagedObject* object, ManagedException* exception)
{
    dynamic_array<ManagedMethod*> methods(kMemTempAlloc);
    GetManagedClassMethods(GetManagedObjectClass(object), methods);
    ManagedMethod* constructor = nullptr;
    for (ManagedMethod* method : methods)
    {
        if (std::strcmp(GetManagedMethodName(method), ".ctor") == 0 && GetManagedMethodParamCount(method) == 0)
        {
            constructor = method;
            break;
        }
    }
    if (constructor == nullptr)
    {
        if (exception != nullptr)
            *exception = nullptr;
        return;
    }
    if (GetCurrentManagedThread() == nullptr)
    {
        ReportLogMessage(kThreadNotAttachedMessage, kLogModeError | kLogModeNoStackTrace, __FILE__, __LINE__);
        return;
    }
    MonoObject* local = nullptr;
    gMono.mono_runtime_invoke(ToMono(constructor), ToMono(object), nullptr,
                              exception != nullptr ? ToMono(exception) : &local);
}

void RunDefaultConstructorAndLog(ManagedObject* object)
{
    if (object == nullptr)
        return;
    ManagedException exception = nullptr;
    InvokeDefaultConstructor(object, &exception);
    if (exception != nullptr)
        LogManagedException(exception, 0, nullptr);
}

void SetManagedWrapperCachedPtr(ManagedObject* wrapper, Object* object)
{
    std::memcpy(reinterpret_cast<char*>(wrapper) + s_Layouts.objectHeaderSize, &object, sizeof(object));
}

Object* GetManagedWrapperCachedPtr(ManagedObject* wrapper)
{
    return wrapper != nullptr ? ReadAt<Object*>(wrapper, s_Layouts.objectHeaderSize) : nullptr;
}

void* UnboxManagedObject(ManagedObject* object)
{
    return gMono.mono_object_unbox(ToMono(object));
}

ManagedObject* BoxManagedValue(ManagedClass* klass, void* value)
{
    return FromMono(gMono.mono_value_box(gMono.mono_domain_get(), ToMono(klass), value));
}

ManagedObject* InvokeManagedMethodRaw(ManagedMethod* method, ManagedObject* target, ManagedArgumentList* arguments,
                                      ManagedException* exception)
{
    return FromMono(gMono.mono_runtime_invoke(ToMono(method), ToMono(target),
                                              arguments != nullptr ? arguments->GetArgumentPointers() : nullptr,
                                              ToMono(exception)));
}

int32_t GetManagedGCMaxGeneration()
{
    return gMono.mono_gc_max_generation();
}

void CollectManagedGarbage(int32_t generation)
{
    gMono.mono_gc_collect(generation);
}

// ---- classes ----

ManagedClass* FindManagedClassInImage(ManagedImage* image, const char* nameSpace, const char* name)
{
    if (image == nullptr)
        return nullptr;
    return FromMono(gMono.mono_class_from_name(ToMono(image), nameSpace, name));
}

ManagedClass* GetManagedArrayElementClass(ManagedArray array)
{
    if (array == nullptr)
        return nullptr;
    return FromMono(gMono.mono_class_get_element_class(gMono.mono_object_get_class(ToMono(AsManagedObject(array)))));
}

void StoreManagedReference(void* address, ManagedObject* value)
{
    gMono.mono_gc_wbarrier_generic_store(address, ToMono(value));
}

ManagedArray GetManagedListItems(ManagedObject* list)
{
    return ReadAt<ManagedArray>(list, s_Layouts.listItemsOffset);
}

int32_t GetManagedListSize(ManagedObject* list)
{
    return ReadAt<int32_t>(list, s_Layouts.listSizeOffset);
}

void SetManagedListItems(ManagedObject* list, ManagedArray items)
{
    StoreManagedReference(reinterpret_cast<char*>(list) + s_Layouts.listItemsOffset, AsManagedObject(items));
}

void SetManagedListSizeAndBumpVersion(ManagedObject* list, int32_t size)
{
    char* base = reinterpret_cast<char*>(list);
    std::memcpy(base + s_Layouts.listSizeOffset, &size, sizeof(size));
    const int32_t version = ReadAt<int32_t>(list, s_Layouts.listVersionOffset) + 1;
    std::memcpy(base + s_Layouts.listVersionOffset, &version, sizeof(version));
}

ManagedClass* FindTopLevelManagedClass(const char* assemblyName, const char* nameSpace, const char* name)
{
    MonoManager* manager = GetMonoManagerOrNull();
    return manager != nullptr ? manager->FindClass(assemblyName, nameSpace, name) : nullptr;
}

ManagedImage* GetCorlibImage()
{
    return FromMono(gMono.mono_get_corlib());
}

const char* GetManagedClassName(ManagedClass* klass) { return gMono.mono_class_get_name(ToMono(klass)); }
const char* GetManagedClassNamespace(ManagedClass* klass) { return gMono.mono_class_get_namespace(ToMono(klass)); }
uint32_t GetManagedClassFlags(ManagedClass* klass) { return gMono.mono_class_get_flags(ToMono(klass)); }
ManagedImage* GetManagedClassImage(ManagedClass* klass) { return FromMono(gMono.mono_class_get_image(ToMono(klass))); }
const char* GetManagedImageName(ManagedImage* image) { return gMono.mono_image_get_name(ToMono(image)); }
const char* GetManagedClassImageName(ManagedClass* klass) { return GetManagedImageName(GetManagedClassImage(klass)); }
ManagedClass* GetManagedClassParent(ManagedClass* klass) { return FromMono(gMono.mono_class_get_parent(ToMono(klass))); }
ManagedClass* GetManagedClassNestingClass(ManagedClass* klass)
{
    return FromMono(gMono.mono_class_get_nesting_type(ToMono(klass)));
}
ManagedType* GetManagedClassType(ManagedClass* klass) { return FromMono(gMono.mono_class_get_type(ToMono(klass))); }
ManagedType* GetManagedEnumBaseType(ManagedClass* klass)
{
    return FromMono(gMono.mono_class_enum_basetype(ToMono(klass)));
}
bool IsManagedClassValueType(ManagedClass* klass) { return gMono.mono_class_is_valuetype(ToMono(klass)) != 0; }
bool IsManagedClassBlittable(ManagedClass* klass) { return gMono.mono_class_is_blittable(ToMono(klass)) != 0; }
bool IsManagedClassAbstract(ManagedClass* klass) { return gMono.mono_tolvo_class_is_abstract(ToMono(klass)) != 0; }
bool IsManagedClassInterface(ManagedClass* klass) { return gMono.mono_tolvo_class_is_interface(ToMono(klass)) != 0; }
bool IsManagedClassEnum(ManagedClass* klass) { return gMono.mono_class_is_enum(ToMono(klass)) != 0; }
bool IsManagedClassGeneric(ManagedClass* klass) { return gMono.mono_class_is_generic(ToMono(klass)) != 0; }
bool IsManagedClassInflated(ManagedClass* klass) { return gMono.mono_class_is_inflated(ToMono(klass)) != 0; }

bool IsManagedSubclassOf(ManagedClass* klass, ManagedClass* parent)
{
    return gMono.mono_class_is_subclass_of(ToMono(klass), ToMono(parent), 1) != 0;
}

bool IsManagedSubclassOfClass(ManagedClass* klass, ManagedClass* parent)
{
    return gMono.mono_class_is_subclass_of(ToMono(klass), ToMono(parent), 0) != 0;
}

namespace
{
bool HasAttribute(MonoCustomAttrInfo* info, ManagedClass* attributeClass)
{
    if (info == nullptr)
        return false;
    const bool has = gMono.mono_custom_attrs_has_attr(info, ToMono(attributeClass)) != 0;
    gMono.mono_custom_attrs_free(info);
    return has;
}
} // namespace

bool ManagedClassHasAttribute(ManagedClass* klass, ManagedClass* attributeClass)
{
    return HasAttribute(gMono.mono_custom_attrs_from_class(ToMono(klass)), attributeClass);
}

ManagedField* GetManagedClassFieldByName(ManagedClass* klass, const char* name)
{
    return FromMono(gMono.mono_class_get_field_from_name(ToMono(klass), name));
}

void GetManagedClassMethods(ManagedClass* klass, dynamic_array<ManagedMethod*>& out)
{
    void* iter = nullptr;
    while (MonoMethod* method = gMono.mono_class_get_methods(ToMono(klass), &iter))
    {
        if (ValidateManagedMethod(FromMono(method)) != nullptr)
            out.push_back(FromMono(method));
    }
}

void GetManagedClassFields(ManagedClass* klass, dynamic_array<ManagedField*>& out)
{
    void* iter = nullptr;
    while (MonoClassField* field = gMono.mono_class_get_fields(ToMono(klass), &iter))
        out.push_back(FromMono(field));
}

void GetManagedClassNestedTypes(ManagedClass* klass, dynamic_array<ManagedClass*>& out)
{
    void* iter = nullptr;
    while (MonoClass* nested = gMono.mono_class_get_nested_types(ToMono(klass), &iter))
        out.push_back(FromMono(nested));
}

ManagedObject* MonoGetSystemTypeObject(ManagedClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    MonoType* type = gMono.mono_class_get_type(ToMono(klass));
    if (type == nullptr)
        return nullptr;
    return FromMono(reinterpret_cast<MonoObject*>(gMono.mono_type_get_object(gMono.mono_domain_get(), type)));
}

ManagedClass* GetManagedClassFromSystemType(ManagedObject* typeObject)
{
    if (typeObject == nullptr)
        return nullptr;
    // System.Type as the runtime implements it: the header, then the runtime type.
    MonoType* type = ReadAt<MonoType*>(typeObject, s_Layouts.objectHeaderSize);
    return type != nullptr ? FromMono(gMono.mono_class_from_mono_type(type)) : nullptr;
}

int32_t GetManagedValueTypeSize(ManagedObject* typeObject)
{
    return GetManagedClassInstanceSize(GetManagedClassFromSystemType(typeObject)) - s_Layouts.objectHeaderSize;
}

void SetManagedClassUserData(ManagedClass* klass, void* userData)
{
    gMono.mono_class_set_userdata(ToMono(klass), userData);
}

void* GetManagedClassUserData(ManagedClass* klass)
{
    return gMono.mono_class_get_userdata(ToMono(klass));
}

bool IsGenericListClass(ManagedClass* klass)
{
    return klass != nullptr && std::strcmp(GetManagedClassName(klass), "List`1") == 0 &&
           GetManagedClassImage(klass) == GetCorlibImage();
}

ManagedField* GetListItemsField(ManagedClass* klass)
{
    return IsGenericListClass(klass) ? GetManagedClassFieldByName(klass, "_items") : nullptr;
}

// ---- methods ----

namespace
{
void ReportPendingLoaderError()
{
    if (MonoException* error = gMono.mono_tolvo_loader_get_last_error_and_error_prepare_exception())
        LogManagedException(FromMono(error), 0, nullptr);
}
} // namespace

ManagedMethod* ValidateManagedMethod(ManagedMethod* method)
{
    if (method == nullptr)
        return nullptr;
    if (gMono.mono_method_signature(ToMono(method)) != nullptr)
        return method;
    ReportPendingLoaderError();
    return nullptr;
}

const char* GetManagedMethodName(ManagedMethod* method) { return gMono.mono_method_get_name(ToMono(method)); }
ManagedClass* GetManagedMethodClass(ManagedMethod* method)
{
    return FromMono(gMono.mono_method_get_class(ToMono(method)));
}

int32_t GetManagedMethodParamCount(ManagedMethod* method)
{
    MonoMethodSignature* signature = gMono.mono_method_signature(ToMono(method));
    return signature != nullptr ? static_cast<int32_t>(gMono.mono_signature_get_param_count(signature)) : 0;
}

ManagedType* GetManagedMethodReturnType(ManagedMethod* method)
{
    MonoMethodSignature* signature = gMono.mono_method_signature(ToMono(method));
    return signature != nullptr ? FromMono(gMono.mono_signature_get_return_type(signature)) : nullptr;
}

ManagedType* GetManagedMethodParamType(ManagedMethod* method, int32_t index)
{
    MonoMethodSignature* signature = gMono.mono_method_signature(ToMono(method));
    if (signature == nullptr || index < 0)
        return nullptr;
    void* iter = nullptr;
    MonoType* type = nullptr;
    for (int32_t i = 0; i <= index; ++i)
    {
        type = gMono.mono_signature_get_params(signature, &iter);
        if (type == nullptr)
            return nullptr;
    }
    return FromMono(type);
}

bool IsManagedMethodInstance(ManagedMethod* method)
{
    if (method == nullptr)
        return false;
    MonoMethodSignature* signature = gMono.mono_method_signature(ToMono(method));
    return signature != nullptr && gMono.mono_signature_is_instance(signature) != 0;
}

bool ManagedMethodHasAttribute(ManagedMethod* method, ManagedClass* attributeClass)
{
    return HasAttribute(gMono.mono_custom_attrs_from_method(ToMono(method)), attributeClass);
}

ManagedMethod* FindManagedMethodWithSignature(ManagedClass* klass, const char* name, int32_t parameterCount,
                                              int32_t flags, ManagedType* const* parameterTypes)
{
    if (name == nullptr)
        return nullptr;
    for (ManagedClass* current = klass; current != nullptr; current = GetManagedClassParent(current))
    {
        void* iter = nullptr;
        while (MonoMethod* candidate = gMono.mono_class_get_methods(ToMono(current), &iter))
        {
            if (std::strcmp(gMono.mono_method_get_name(candidate), name) != 0)
                continue;
            MonoMethodSignature* signature = gMono.mono_method_signature(candidate);
            if (parameterCount != -1)
            {
                if (signature == nullptr ||
                    static_cast<int32_t>(gMono.mono_signature_get_param_count(signature)) != parameterCount)
                    continue;
                if (parameterCount > 0 && parameterTypes != nullptr)
                {
                    bool equal = true;
                    void* paramIter = nullptr;
                    for (int32_t i = 0; i < parameterCount && equal; ++i)
                    {
                        MonoType* type = gMono.mono_signature_get_params(signature, &paramIter);
                        equal = type != nullptr && gMono.mono_metadata_type_equal(type, ToMono(parameterTypes[i]));
                    }
                    if (!equal)
                        continue;
                }
            }
            if (gMono.tolvo_mono_method_is_generic(candidate) && !gMono.tolvo_mono_method_is_inflated(candidate))
                continue;
            if (flags & (kManagedMethodInstanceOnly | kManagedMethodStaticOnly | kManagedMethodWithoutParameters))
            {
                const bool instance = signature != nullptr && gMono.mono_signature_is_instance(signature);
                if (flags & kManagedMethodStaticOnly)
                {
                    if (instance || (flags & kManagedMethodInstanceOnly))
                        continue;
                }
                else if ((flags & kManagedMethodInstanceOnly) && !instance)
                    continue;
                if ((flags & kManagedMethodWithoutParameters) && signature != nullptr &&
                    gMono.mono_signature_get_param_count(signature) > 0)
                    continue;
            }
            if (signature == nullptr)
            {
                ReportPendingLoaderError();
                return nullptr;
            }
            return FromMono(candidate);
        }
        if (flags & kManagedMethodNoBaseClasses)
            return nullptr;
        // In base classes only name, count and flags decide.
        parameterTypes = nullptr;
    }
    return nullptr;
}

ManagedMethod* FindManagedMethod(ManagedClass* klass, const char* name, int32_t parameterCount)
{
    return FindManagedMethodWithSignature(klass, name, parameterCount, 0, nullptr);
}

ManagedMethod* GetManagedVirtualMethod(ManagedObject* object, ManagedMethod* method)
{
    return ValidateManagedMethod(FromMono(gMono.mono_object_get_virtual_method(ToMono(object), ToMono(method))));
}

// ---- fields and types ----

const char* GetManagedFieldName(ManagedField* field) { return gMono.mono_field_get_name(ToMono(field)); }
int32_t GetManagedFieldOffset(ManagedField* field) { return static_cast<int32_t>(gMono.mono_field_get_offset(ToMono(field))); }
uint32_t GetManagedFieldFlags(ManagedField* field) { return gMono.mono_field_get_flags(ToMono(field)); }
ManagedType* GetManagedFieldType(ManagedField* field) { return FromMono(gMono.mono_field_get_type(ToMono(field))); }
ManagedClass* GetManagedFieldParentClass(ManagedField* field)
{
    return FromMono(gMono.mono_field_get_parent(ToMono(field)));
}
ManagedClass* GetManagedFieldTypeClass(ManagedField* field)
{
    return FromMono(gMono.mono_class_from_mono_type(gMono.mono_field_get_type(ToMono(field))));
}

ManagedField* GetManagedFieldFromFieldInfo(ManagedObject* fieldInfo)
{
    // FieldInfo as the runtime implements it: the header, the declaring class, then the runtime field.
    return ReadAt<ManagedField*>(fieldInfo, s_Layouts.objectHeaderSize + static_cast<int32_t>(sizeof(void*)));
}

bool ManagedFieldHasAttribute(ManagedClass* klass, ManagedField* field, ManagedClass* attributeClass)
{
    return HasAttribute(gMono.mono_custom_attrs_from_field(ToMono(klass), ToMono(field)), attributeClass);
}

CoreString FormatUnsupportedEnumFieldMessage(ManagedField* field)
{
    const CoreString typeName = GetManagedTypeName(GetManagedFieldType(field));
    return Format(kUnsupportedEnumFieldFormat, typeName.c_str(), GetManagedFieldName(field),
                  GetManagedClassName(GetManagedFieldParentClass(field)));
}

int32_t GetManagedTypeKind(ManagedType* type) { return gMono.mono_type_get_type(ToMono(type)); }

CoreString GetManagedTypeName(ManagedType* type)
{
    return TakeRuntimeText(gMono.mono_type_get_name(ToMono(type)));
}

ManagedClass* GetManagedClassFromType(ManagedType* type)
{
    return FromMono(gMono.mono_class_from_mono_type(ToMono(type)));
}

ManagedClass* GetManagedTypeClassOrElementClass(ManagedType* type)
{
    // Both scripting runtime versions run the 4.x profile, so the 2.0 branch (mono_type_get_class) is gone.
    MonoClass* klass = gMono.mono_class_from_mono_type(ToMono(type));
    if (klass != nullptr && gMono.mono_class_get_rank(klass) > 0)
        return FromMono(gMono.mono_class_get_element_class(klass));
    return FromMono(klass);
}

// ---- domains and threads ----

ManagedDomain* GetCurrentManagedDomain() { return FromMono(gMono.mono_domain_get()); }
ManagedDomain* GetRootManagedDomain() { return FromMono(gMono.mono_get_root_domain()); }
bool IsManagedDomainActive() { return gMono.mono_domain_get != nullptr && gMono.mono_domain_get() != nullptr; }

ManagedThread* GetCurrentManagedThread()
{
    // The runtime asserts when an unattached thread asks for its thread object; such a thread has no domain.
    if (!IsManagedDomainActive())
        return nullptr;
    return FromMono(gMono.mono_thread_current());
}

ManagedThread* AttachManagedThread(ManagedDomain* domain)
{
    return FromMono(gMono.mono_thread_attach(ToMono(domain)));
}

void DetachManagedThread(ManagedThread* thread)
{
    gMono.mono_thread_detach(ToMono(thread));
}
