#include "Runtime/Player/PlayerLoopBindings.h"

#include "Runtime/Player/PlayerLoop.gen.h"

#include <cstddef>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Player/PlayerLoop.h"

const char* const kPlayerLoopRecordLayoutMessage =
    "The managed PlayerLoopSystemInternal does not match the engine's layout; the player loop is not exchanged.";
const char* const kPlayerLoopNullArrayMessage = "The player loop was not set: no systems were given.";

namespace
{
const int32_t kRecordSize = static_cast<int32_t>(sizeof(PlayerLoopSystemInternal));

// The record class when its managed fields lie exactly where the native record has them (value-type field
// offsets count the object header); null, reported, otherwise.
ManagedClass* CheckedRecordClass()
{
    EngineManagedClasses* classes = GetEngineManagedClassesOrNull();
    ManagedClass* klass = classes != nullptr ? classes->GetClass(kEngineClass_PlayerLoopSystemInternal) : nullptr;
    if (klass == nullptr)
        return nullptr;
    struct Field
    {
        const char* name;
        size_t offset;
    };
    static const Field kFields[] = {
        {"type", offsetof(PlayerLoopSystemInternal, type)},
        {"updateDelegate", offsetof(PlayerLoopSystemInternal, updateDelegate)},
        {"updateFunction", offsetof(PlayerLoopSystemInternal, updateFunction)},
        {"loopConditionFunction", offsetof(PlayerLoopSystemInternal, loopConditionFunction)},
        {"numSubSystems", offsetof(PlayerLoopSystemInternal, numSubSystems)},
    };
    bool matches = GetManagedClassArrayElementSize(klass) == kRecordSize;
    const int32_t header = GetManagedLayouts().objectHeaderSize;
    for (const Field& field : kFields)
    {
        ManagedField* managed = GetManagedClassFieldByName(klass, field.name);
        matches = matches && managed != nullptr &&
                  GetManagedFieldOffset(managed) - header == static_cast<int32_t>(field.offset);
    }
    if (!matches)
    {
        ErrorString(kPlayerLoopRecordLayoutMessage);
        return nullptr;
    }
    return klass;
}

} // namespace

ManagedArray PlayerLoop_GetDefaultPlayerLoopInternal()
{
    ManagedClass* klass = CheckedRecordClass();
    if (klass == nullptr)
        return nullptr;
    const dynamic_array<PlayerLoopSystemInternal> records = GetDefaultPlayerLoopDescription();
    ManagedArray array = CreateManagedArray(klass, kRecordSize, records.size());
    for (uint32_t i = 0; i < records.size(); ++i)
        std::memcpy(GetManagedArrayElementAddress(array, i, kRecordSize), &records[i], sizeof(records[i]));
    return array;
}

void PlayerLoop_SetPlayerLoopInternal(ManagedArray array)
{
    if (array == nullptr)
    {
        ErrorString(kPlayerLoopNullArrayMessage);
        return;
    }
    if (CheckedRecordClass() == nullptr)
        return;
    const uint32_t length = GetManagedArrayLength(array);
    if (length > static_cast<uint32_t>(INT32_MAX))
    {
        ErrorString(kPlayerLoopNullArrayMessage);
        return;
    }
    // The array stays reachable from the caller's frame while the records are read; the loop keeps its own
    // strong handles on the delegates.
    const PlayerLoopSystemInternal* records =
        length > 0 ? static_cast<const PlayerLoopSystemInternal*>(GetManagedArrayElementAddress(array, 0, kRecordSize))
                   : nullptr;
    SetScriptPlayerLoop(records, static_cast<int32_t>(length));
}

ManagedObject* PlayerLoop_GetDefaultPlayerLoopInternal_Custom(ManagedException& pending)
{
    ManagedArray records = PlayerLoop_GetDefaultPlayerLoopInternal();
    // No usable element class: the script gets the binding layer's refusal, not a null loop.
    if (records == nullptr)
        CreateBindingArray(nullptr, kRecordSize, 0, pending);
    return reinterpret_cast<ManagedObject*>(records);
}

void PlayerLoop_SetPlayerLoopInternal_Custom(ManagedObject* loop, ManagedException&)
{
    PlayerLoop_SetPlayerLoopInternal(reinterpret_cast<ManagedArray>(loop));
}
