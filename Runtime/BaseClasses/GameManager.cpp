// The manager base classes.
#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(GameManager)
TOLVO_IMPLEMENT_OBJECT_CLASS(GlobalGameManager)
TOLVO_IMPLEMENT_OBJECT_CLASS(LevelGameManager)

void GameManager::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<GameManager>("GameManager", 9, module, true));
}

void GlobalGameManager::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<GlobalGameManager>("GlobalGameManager", 6, module, true));
}

void LevelGameManager::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<LevelGameManager>("LevelGameManager", 3, module, true));
}

void GameManager::RemoveFromManagerTable()
{
    for (int slot = 0; slot < kGameManagerSlotCount; ++slot)
    {
        if (GetGameManagerByIndex(slot) == this)
            SetGameManagerByIndex(slot, nullptr);
    }
}

GameManager* GetGameManagerByIndexForward(int slot)
{
    return static_cast<GameManager*>(GetGameManagerByIndexTwin(slot));
}
