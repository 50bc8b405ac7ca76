// The start-up loaders of the game-manager table and its maintenance operations.
#include "Runtime/BaseClasses/GlobalGameManagers.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kEarlyGameManagerLoadFailedFormat =
    "Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, or built with mismatching\r\n"
    "editor and platform support versions.";
const char* const kPreloadDataMissingMessage = "PreloadData is missing. It should always be there.";
const char* const kGameManagerAssetsLoadFailedMessage = "PlayerInitEngineGraphics: Loading game manager assets failed";
const char* const kGlobalGameManagerExistsFormat = "GlobalGameManager of type '%s' already exists.";
const char* const kNoManagersLoadedFormat = "No managers are loaded of type: %s\n";
const char* const kMultipleManagersLoadedFormat = "Multiple managers are loaded of type: %s\n";

namespace
{
enum : int
{
    kGlobalSlotCount = kFirstLevelGameManagerSlot
};

Object* FetchObject(const CoreString& path, int64_t localIdentifier)
{
    const InstanceID id = GetSerializedObjectManager().PathAndLocalIDToInstanceID(path, localIdentifier);
    if (id == 0)
        return nullptr;
    Object* object = FindInstanceIDInObjectMap(id);
    return object != nullptr ? object : LoadObjectForInstanceID(id);
}

CoreString EarlyFailure(const Type* expected, int slot)
{
    return Format(kEarlyGameManagerLoadFailedFormat, expected != nullptr ? expected->GetName() : "", slot);
}
} // namespace

CoreString LoadEarlyGlobalGameManagers(const CoreString& managersPath)
{
    GameManagerTable& table = GetGameManagerTable();
    for (int slot : kEarlyGlobalGameManagerSlots)
    {
        const Type* expected = table.m_ExpectedTypes[slot];
        Object* object = FetchObject(managersPath, slot + 1);
        // A slot only ever holds its expected class: typed getters cast without checking.
        if (object == nullptr || expected == nullptr || !object->IsDerivedFrom(expected))
        {
            SetGameManagerByIndex(slot, nullptr);
            return EarlyFailure(expected, slot);
        }
        SetGameManagerByIndex(slot, object);
    }
    return CoreString();
}

CoreString LoadGlobalGameManagers(const char* managersPath, const char* assetsPath, uint32_t slotMask)
{
    GameManagerTable& table = GetGameManagerTable();
    const CoreString managers(managersPath);
    for (int slot = 0; slot < kGlobalSlotCount; ++slot)
    {
        const Type* expected = table.m_ExpectedTypes[slot];
        if ((slotMask & (1u << slot)) == 0 || expected == nullptr)
            continue;
        Object* object = FetchObject(managers, slot + 1);
        if (object != nullptr && !object->IsDerivedFrom(expected))
        {
            // Kept out like a missing manager, so no typed getter reads an object of another class.
            ErrorString(EarlyFailure(expected, slot).c_str());
            object = nullptr;
        }
        SetGameManagerByIndex(slot, object);
    }

    Object* preload = FetchObject(CoreString(assetsPath), 1);
    if (preload == nullptr || !preload->IsDerivedFrom(PreloadData::GetClassType()))
        return CoreString(kPreloadDataMissingMessage);
    const dynamic_array<PPtr<Object>>& assets = static_cast<PreloadData*>(preload)->GetAssetList();
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ids.reserve(assets.size());
    for (const PPtr<Object>& asset : assets)
        ids.push_back(asset.GetInstanceID());
    for (InstanceID id : ids)
    {
        if (id != 0 && FindInstanceIDInObjectMap(id) == nullptr)
            LoadObjectForInstanceID(id);
    }
    if (GetSerializedObjectManager().LoadFileCompletely(CoreString(assetsPath)) != 0)
        return CoreString(kGameManagerAssetsLoadFailedMessage);
    return CoreString();
}

Object* ProduceDefaultGameManager(const Type* type)
{
    Object* manager = ProduceObject(type, type, 0, kMemBaseObject, kCreateObjectDefault);
    if (manager == nullptr)
        return nullptr;
    manager->Reset();
    manager->AwakeFromLoad(0);
    manager->SetName(type->GetName());
    return manager;
}

void CreateMissingGlobalGameManagers()
{
    GameManagerTable& table = GetGameManagerTable();
    for (int slot = 0; slot < kGlobalSlotCount; ++slot)
    {
        const Type* expected = table.m_ExpectedTypes[slot];
        if (table.m_Managers[slot] != nullptr || expected == nullptr)
            continue;
        if (Object* manager = ProduceDefaultGameManager(expected))
            SetGameManagerByIndex(slot, manager);
    }
}

void RegisterGlobalGameManager(Object* manager)
{
    if (manager == nullptr || !manager->IsDerivedFrom(GlobalGameManager::GetClassType()))
        return;
    GameManagerTable& table = GetGameManagerTable();
    for (int slot = 0; slot < kGlobalSlotCount; ++slot)
    {
        if (table.m_ExpectedTypes[slot] != manager->GetType())
            continue;
        if (table.m_Managers[slot] != nullptr && table.m_Managers[slot] != manager)
            ErrorString(Format(kGlobalGameManagerExistsFormat, manager->GetType()->GetName()).c_str());
        SetGameManagerByIndex(slot, manager);
        return;
    }
}

void CollectLevelGameManagers(dynamic_array<Object*>& out, bool onlyIncluded)
{
    GameManagerTable& table = GetGameManagerTable();
    for (int slot = 0; slot < kGameManagerSlotCount; ++slot)
    {
        Object* manager = table.m_Managers[slot];
        if (manager == nullptr || !manager->IsDerivedFrom(LevelGameManager::GetClassType()))
            continue;
        if (onlyIncluded && !static_cast<GameManager*>(manager)->IsIncludedInManagerCollection())
            continue;
        out.push_back(manager);
    }
}

void ValidateGlobalGameManagers()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(GameManager::GetClassType(), found);
    GameManagerTable& table = GetGameManagerTable();
    CoreString report;
    for (int slot = 0; slot < kGlobalSlotCount; ++slot)
    {
        const Type* expected = table.m_ExpectedTypes[slot];
        if (expected == nullptr)
            continue;
        int count = 0;
        for (Object* object : found)
            count += object->IsDerivedFrom(expected) ? 1 : 0;
        if (count == 0)
            report += Format(kNoManagersLoadedFormat, expected->GetName());
        else if (count >= 2)
            report += Format(kMultipleManagersLoadedFormat, expected->GetName());
    }
    if (!report.empty())
        ErrorString(report.c_str());
}
