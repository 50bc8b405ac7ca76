// Describing managed fields in type trees: values, strings, arrays and fixed buffers, the engine's value
// structs, the wrapper types, references, nested classes and arrays of them.
#include "Runtime/Mono/Serialization/TypeTreeManagedFields.h"

#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/ManagedFieldAccess.h"
#include "Runtime/Mono/Serialization/ManagedStoredValues.h"
#include "Runtime/Mono/Serialization/ManagedWrapperValues.h"
#include "Runtime/Serialize/TypeTreeBuildSerializer.h"

namespace
{
TypeTreeBuildSerializer& GetBuilder(const ManagedTransferState& state)
{
    return *static_cast<TypeTreeBuildSerializer*>(state.transfer);
}

template <class Stored>
constexpr bool kNarrow = sizeof(Stored) < 4;

// Values and value structs are described at the field's address, so their nodes record its byte offset.
template <class Stored, bool kAlign>
void DescribeValue(const TransferCommand& command, ManagedTransferState& state)
{
    TypeTreeBuildSerializer& builder = GetBuilder(state);
    Stored temporary{};
    Stored* value = state.instance != nullptr
                        ? static_cast<Stored*>(GetManagedFieldAddress(state, command.offset))
                        : &temporary;
    builder.Transfer(*value, command.fieldName, command.metaFlags);
    if (kAlign)
        builder.Align();
}

void DescribeString(const TransferCommand& command, ManagedTransferState& state)
{
    CoreString temporary(kMemString);
    GetBuilder(state).Transfer(temporary, command.fieldName, command.metaFlags);
}

// "vector" {flags} > "Array" > size, the element as "data"; align after the array, and a second one after
// the vector for 1- and 2-byte elements.
template <class DescribeElement>
void DescribeArray(TypeTreeBuildSerializer& builder, const TransferCommand& command, bool align, bool secondAlign,
                   DescribeElement describeElement)
{
    builder.BeginField(command.fieldName, "vector", nullptr, command.metaFlags);
    builder.BeginArray("Array", "Array", nullptr, kFieldNoMeta);
    describeElement();
    builder.EndArray();
    if (align)
        builder.Align();
    builder.EndField();
    if (secondAlign)
        builder.Align();
}

template <class Stored>
void DescribeStoredElement(TypeTreeBuildSerializer& builder)
{
    Stored element{};
    builder.Transfer(element, "data");
}

template <class Stored>
void DescribeValueArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    TypeTreeBuildSerializer& builder = GetBuilder(args.state);
    DescribeArray(builder, command, true, kNarrow<Stored>, [&] { DescribeStoredElement<Stored>(builder); });
}

template <class Element>
void DescribeFixedBuffer(const TransferCommand& command, ManagedTransferState& state)
{
    TypeTreeBuildSerializer& builder = GetBuilder(state);
    DescribeArray(builder, command, true, kNarrow<Element>, [&] { DescribeStoredElement<Element>(builder); });
}

void DescribeStringArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    TypeTreeBuildSerializer& builder = GetBuilder(args.state);
    DescribeArray(builder, command, true, false, [&] { DescribeStoredElement<CoreString>(builder); });
}

void DescribeReferenceNode(TypeTreeBuildSerializer& builder, const char* name, ManagedClass* klass,
                           uint32_t metaFlags)
{
    const CoreString typeName = MakeManagedReferenceTypeName(klass);
    builder.BeginField(name, typeName.c_str(), nullptr, metaFlags);
    int32_t fileID = 0;
    int64_t pathID = 0;
    builder.Transfer(fileID, "m_FileID", kFieldReferenceMember);
    builder.Transfer(pathID, "m_PathID", kFieldReferenceMember);
    builder.EndField();
}

void DescribeReference(const TransferCommand& command, ManagedTransferState& state)
{
    DescribeReferenceNode(GetBuilder(state), command.fieldName, command.valueClass, command.metaFlags);
}

void DescribeReferenceArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    TypeTreeBuildSerializer& builder = GetBuilder(args.state);
    DescribeArray(builder, command, false, false,
                  [&] { DescribeReferenceNode(builder, "data", command.valueClass, kFieldNoMeta); });
}

// ---- AnimationCurve, Gradient, RectOffset, GUIStyle: the shape of the type's default value ----

void DescribeNative(TypeTreeBuildSerializer& builder, const char* name, uint32_t metaFlags, AnimationCurve&)
{
    builder.BeginField(name, AnimationCurve::GetTypeString(), nullptr, metaFlags);
    builder.DeclareVersion(AnimationCurve::kSerializeVersion);
    builder.BeginField("m_Curve", "vector", nullptr, kFieldHideInEditor);
    builder.BeginArray("Array", "Array", nullptr, kFieldNoMeta);
    DescribeStoredElement<Keyframe>(builder);
    builder.EndArray();
    builder.Align();
    builder.EndField();
    int32_t mode = 0;
    builder.Transfer(mode, "m_PreInfinity", kFieldHideInEditor);
    builder.Transfer(mode, "m_PostInfinity", kFieldHideInEditor);
    builder.Transfer(mode, "m_RotationOrder", kFieldHideInEditor);
    builder.EndField();
}

void DescribeNative(TypeTreeBuildSerializer& builder, const char* name, uint32_t metaFlags, Gradient& gradient)
{
    builder.Transfer(gradient, name, metaFlags);
}

void DescribeNative(TypeTreeBuildSerializer& builder, const char* name, uint32_t metaFlags, RectOffset& offset)
{
    builder.Transfer(offset, name, metaFlags);
}

void DescribeNative(TypeTreeBuildSerializer& builder, const char* name, uint32_t metaFlags, GUIStyle&)
{
    builder.BeginField(name, "GUIStyle", nullptr, metaFlags);
    GetIMGUIModuleInterface()->DescribeGUIStyle(builder);
    builder.EndField();
}

template <class Native>
void DescribeWrapperValue(const TransferCommand& command, ManagedTransferState& state)
{
    NativeWrapperValue<Native> value;
    DescribeNative(GetBuilder(state), command.fieldName, command.metaFlags, value.Get());
}

template <class Native>
void DescribeWrapperArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    TypeTreeBuildSerializer& builder = GetBuilder(args.state);
    NativeWrapperValue<Native> value;
    DescribeArray(builder, command, true, false, [&] { DescribeNative(builder, "data", kFieldNoMeta, value.Get()); });
}

// ---- nested classes, the array command and callbacks ----

void DescribeNestedObject(const TransferCommand& command, ManagedTransferState& state)
{
    TransferCommandCursor nested = TakeNestedCommands(command, *state.cursor);
    const ManagedFieldOwner owner = GetNestedFieldOwner(command, state);
    TypeTreeBuildSerializer& builder = GetBuilder(state);
    builder.BeginField(command.fieldName, command.typeName, nullptr, command.metaFlags);
    RunNestedTransferCommands(nested, state.transfer, owner);
    builder.EndField();
}

void DescribeNestedArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    TransferCommandCursor nested = TakeNestedCommands(command, *args.state.cursor);
    TypeTreeBuildSerializer& builder = GetBuilder(args.state);
    builder.BeginField(command.fieldName, command.elementTypeName, nullptr, command.metaFlags);
    builder.BeginArray("Array", "Array", nullptr, kFieldNoMeta);
    builder.BeginField("data", command.valueClass != nullptr ? GetManagedClassName(command.valueClass) : "Generic Mono",
                       nullptr, kFieldNoMeta);
    RunNestedTransferCommands(nested, args.state.transfer, ManagedFieldOwner{0, nullptr, command.valueClass, -1});
    builder.EndField();
    builder.EndArray();
    builder.EndField();
}

void TransferArrayField(const TransferCommand& command, ManagedTransferState& state)
{
    RunArrayFieldCommand(command, state, false);
}

// Building a type tree calls neither OnBeforeSerialize nor OnAfterDeserialize.
void InvokeCallbackMethod(const TransferCommand&, ManagedTransferState&) {}

// ---- the descriptor ----

struct Rows
{
    template <class Element>
    static constexpr ManagedTypeRowFunctions Primitive()
    {
        return {&DescribeValue<Element, kNarrow<Element>>, &DescribeValueArrayElements<Element>,
                &DescribeFixedBuffer<Element>};
    }
    template <class Record>
    static constexpr ManagedTypeRowFunctions Value()
    {
        return {&DescribeValue<Record, false>, &DescribeValueArrayElements<Record>, nullptr};
    }
    static constexpr ManagedTypeRowFunctions String()
    {
        return {&DescribeString, &DescribeStringArrayElements, nullptr};
    }
    template <class Native>
    static constexpr ManagedTypeRowFunctions Wrapper()
    {
        return {&DescribeWrapperValue<Native>, &DescribeWrapperArrayElements<Native>, nullptr};
    }
};
} // namespace

CoreString MakeManagedReferenceTypeName(ManagedClass* klass)
{
    CoreString name(kMemString);
    name.append("PPtr<$");
    if (klass != nullptr)
        name.append(GetManagedClassName(klass));
    name.append(">");
    return name;
}

void FillTypeTreeBuildBackEnd(ManagedBackEnd& backEnd)
{
    const ManagedBackEndFunctions functions = MakeStoredRowFunctions<Rows>(
        &InvokeCallbackMethod, &TransferArrayField,
        &DescribeNestedObject, &DescribeNestedArrayElements, &DescribeReference, &DescribeReferenceArrayElements);
    FillManagedBackEnd(backEnd, functions);
}

void TransferManagedFields(TypeTreeBuildSerializer& transfer, ManagedObject* instance, ManagedClass* klass,
                           MonoScriptCache* cache)
{
    TransferManagedFieldsWithKey(ManagedBackEndKey{kManagedBackEndTypeTreeBuild, 0}, &transfer, instance, klass,
                                 cache);
}
