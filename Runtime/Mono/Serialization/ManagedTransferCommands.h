// Transfer command lists: managed script classes serialize through data. For each script class and back end a
// flat list of commands is built once (SerializableManagedFields.h decides which fields), cached in the
// class's MonoScriptCache and run over one managed object per TransferManagedFields call. This header holds
// the registry of back ends with their type tables, the command records, the per-class tables and the runner.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Mono/ManagedHandles.h"

struct MonoScriptCache;
struct TransferCommand;
struct ManagedTransferState;
struct ManagedArrayElementsArgs;

// Back-end ids; a key is {id, referencesOnly}.
enum ManagedBackEndID : uint8_t
{
    kManagedBackEndBinaryRead = 1,
    kManagedBackEndSwappedBinaryRead = 2,
    kManagedBackEndBinaryWrite = 3,
    kManagedBackEndConvertingRead = 5,
    kManagedBackEndTypeTreeBuild = 6,
    kManagedBackEndPPtrRemap = 7,
    kManagedBackEndJsonWrite = 8,
    kManagedBackEndJsonRead = 9,
};

struct ManagedBackEndKey
{
    uint8_t id = 0;
    uint8_t referencesOnly = 0;
    bool operator==(const ManagedBackEndKey& other) const
    {
        return id == other.id && referencesOnly == other.referencesOnly;
    }
};

// Every command function receives its command and the state of the object it runs on; element functions of
// array and List fields receive the state and the field's array.
typedef void (*TransferValueFunc)(const TransferCommand& command, ManagedTransferState& state);
typedef void (*TransferArrayElementsFunc)(const TransferCommand& command, ManagedArrayElementsArgs& args);
typedef TransferValueFunc TransferFixedBufferFunc;
typedef TransferValueFunc InvokeCallbackMethodFunc;
typedef TransferValueFunc TransferArrayFieldFunc;
typedef TransferValueFunc TransferNestedObjectFunc;
typedef TransferValueFunc TransferObjectReferenceFunc;
typedef TransferArrayElementsFunc TransferNestedArrayElementsFunc;

// Meta flags the commands carry.
inline constexpr uint32_t kFieldMetaBooleanInInteger = 0x100;
inline constexpr uint32_t kFieldMetaChar = 0x2000000;
inline constexpr uint32_t kFieldMetaFixedBuffer = 0x8000000;

// One row of a back end's type table.
struct ManagedTypeEntry
{
    ManagedClass* klass = nullptr;
    TransferValueFunc transferValue = nullptr;
    TransferArrayElementsFunc transferArrayElements = nullptr;
    TransferFixedBufferFunc transferFixedBuffer = nullptr;
    uint32_t metaFlags = 0;
    uint8_t mayHoldReferences = 0;
};

// The rows of every built-in back end's type table, in table order; GUIStyle only with the GUI module.
enum ManagedTypeRow : int32_t
{
    kManagedRowInt32,
    kManagedRowBoolean,
    kManagedRowSingle,
    kManagedRowString,
    kManagedRowVector3,
    kManagedRowVector3Int,
    kManagedRowVector2,
    kManagedRowVector2Int,
    kManagedRowQuaternion,
    kManagedRowColor,
    kManagedRowBounds,
    kManagedRowBoundsInt,
    kManagedRowByte,
    kManagedRowInt16,
    kManagedRowInt64,
    kManagedRowChar,
    kManagedRowVector4,
    kManagedRowRect,
    kManagedRowRectInt,
    kManagedRowMatrix4x4,
    kManagedRowColor32,
    kManagedRowLayerMask,
    kManagedRowPropertyName,
    kManagedRowAnimationCurve,
    kManagedRowGradient,
    kManagedRowRectOffset,
    kManagedRowSByte,
    kManagedRowUInt16,
    kManagedRowUInt32,
    kManagedRowUInt64,
    kManagedRowDouble,
    kManagedRowGUIStyle,
    kManagedTypeRowCount
};

// A back end's functions for each row: value, array elements, fixed buffer (null where a row has none).
struct ManagedTypeRowFunctions
{
    TransferValueFunc transferValue;
    TransferArrayElementsFunc transferArrayElements;
    TransferFixedBufferFunc transferFixedBuffer;
};

struct ManagedBackEnd
{
    dynamic_array<ManagedTypeEntry> entries;
    InvokeCallbackMethodFunc invokeCallbackMethod = nullptr;
    TransferArrayFieldFunc transferArrayField = nullptr;
    ManagedTypeEntry nestedEntry;
    ManagedTypeEntry referenceEntry;

    ManagedBackEnd();
};

// Fills a back end from its functions: the rows in table order (GUIStyle only when the GUI module interface
// exists and names its class) with their classes and flags, then the four descriptor functions.
struct ManagedBackEndFunctions
{
    ManagedTypeRowFunctions rows[kManagedTypeRowCount];
    InvokeCallbackMethodFunc invokeCallbackMethod;
    TransferArrayFieldFunc transferArrayField;
    TransferNestedObjectFunc transferNestedObject;
    TransferNestedArrayElementsFunc transferNestedArrayElements;
    TransferObjectReferenceFunc transferObjectReference;
    TransferArrayElementsFunc transferObjectReferenceArrayElements;
};
void FillManagedBackEnd(ManagedBackEnd& backEnd, const ManagedBackEndFunctions& functions);

// The registry, indexed by id (null where nothing is registered).
void RegisterManagedBackEnd(uint8_t id, ManagedBackEnd* backEnd);
ManagedBackEnd* GetManagedBackEnd(ManagedBackEndKey key);
// Frees every registered descriptor and leaves the registry empty.
void ClearManagedBackEnds();
// Creates and registers the built-in back ends in the order 1, 2, 3, 6, 7, 5.
void RegisterBuiltinManagedBackEnds();
// A zeroed descriptor under label "Serialization", aligned to 16.
ManagedBackEnd* CreateManagedBackEnd();

// One command: one field, or one callback call. Fields a kind does not use are zero.
struct TransferCommand
{
    TransferValueFunc function = nullptr;
    ManagedField* field = nullptr;
    const char* fieldName = nullptr;
    const char* typeName = nullptr;
    ManagedClass* declaredClass = nullptr;
    int32_t declaredTypeKind = 0;
    // As the runtime gives it: from the object's start, the object header included.
    int32_t offset = 0;
    uint32_t metaFlags = 0;
    ManagedClass* valueClass = nullptr;
    int32_t valueTypeKind = 0;
    const char* elementTypeName = nullptr;
    TransferArrayElementsFunc elementFunction = nullptr;
    // The commands after this one that belong to it (nested class, or the element class of an array).
    int32_t nestedCount = 0;
    bool declaredIsValueType = false;
    ManagedMethod* method = nullptr;
    bool isBeforeSerialize = false;
    bool isAfterDeserialize = false;
};

struct TransferCommandList
{
    dynamic_array<TransferCommand> commands;
    // The depth warning was logged while this list was built.
    bool warned = false;

    TransferCommandList();
};

inline constexpr int32_t kClassTransferCommandSlots = 9;

// The cached lists of one script class: the five built-in keys and up to four from fillers.
struct ClassTransferCommands
{
    struct Slot
    {
        ManagedBackEndKey key;
        TransferCommandList list;
    };
    int32_t count = 0;
    Slot slots[kClassTransferCommandSlots];
};

// Frees the table and every slot's storage; null does nothing.
void DestroyClassTransferCommands(ClassTransferCommands* table);

// Adds a module's own slots to every new table; a filler's slot beyond the ninth is refused.
typedef void (*ClassCommandTableFiller)(ManagedClass* klass, ClassTransferCommands& table, bool& warned);
void RegisterClassCommandTableFiller(ClassCommandTableFiller filler);
void UnregisterClassCommandTableFiller(ClassCommandTableFiller filler);

// The class's list for key, building and publishing the class's table on first use; null without a cache or
// when the table has no slot for the key.
TransferCommandList* GetClassTransferCommandList(MonoScriptCache* cache, ManagedBackEndKey key, bool& warned);
// Builds one list into the table's next free slot (false, nothing built, when all nine are used).
bool BuildClassCommandSlot(ManagedBackEnd* backEnd, ManagedBackEndKey key, ManagedClass* klass,
                           ClassTransferCommands& table, bool& warned);
bool BuildClassCommandSlotForKey(ManagedBackEndKey key, ManagedClass* klass, ClassTransferCommands& table,
                                 bool& warned);
// Builds one list with depth 0 into list (a temporary, or a test's).
void BuildTransferCommandList(ManagedBackEnd* backEnd, ManagedBackEndKey key, ManagedClass* klass,
                              TransferCommandList& list);
// The table as CreateClassTransferCommands builds it, without publishing (tests, the benchmark).
ClassTransferCommands* CreateClassTransferCommands(ManagedClass* klass, bool& warned);

// The cursor of a running list.
struct TransferCommandCursor
{
    const TransferCommand* begin = nullptr;
    const TransferCommand* next = nullptr;
    const TransferCommand* end = nullptr;
    int32_t remaining = 0;
    int32_t count = 0;
};

// Where a class's fields are: a managed object, or an inline struct inside instance at offset (counted like a
// field offset, the object header included).
struct ManagedFieldOwner
{
    uint8_t isObject = 1;
    ManagedObject* instance = nullptr;
    ManagedClass* klass = nullptr;
    int32_t offset = -1;
};

struct ManagedTransferState
{
    uint8_t isObject = 1;
    ManagedObject* instance = nullptr;
    ManagedClass* klass = nullptr;
    int32_t offset = -1;
    TransferCommandCursor* cursor = nullptr;
    void* transfer = nullptr;

    ManagedFieldOwner GetOwner() const { return ManagedFieldOwner{isObject, instance, klass, offset}; }
};

// The array an array or List field holds and its length (-1: no instance, or no array).
struct ManagedArrayRef
{
    ManagedArray array = nullptr;
    int32_t length = -1;
};

struct ManagedArrayElementsArgs
{
    ManagedTransferState state;
    ManagedArrayRef* arrayRef = nullptr;
};

// Runs list over one object of klass with the back-end object transfer.
void RunTransferCommands(const TransferCommandList& list, void* transfer, ManagedObject* instance,
                         ManagedClass* klass);
// The key's cached list (built on first use) or a temporary one, run over instance.
void TransferManagedFieldsWithKey(ManagedBackEndKey key, void* transfer, ManagedObject* instance,
                                  ManagedClass* klass, MonoScriptCache* cache);
