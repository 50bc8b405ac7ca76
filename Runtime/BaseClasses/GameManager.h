// The bases of the singleton managers: `GameManager`, the project-wide `GlobalGameManager` and the per-scene
// `LevelGameManager`. A manager leaves every manager-table slot that holds it when it is cleaned up.
#pragma once

#include "Runtime/BaseClasses/Object.h"

class GameManager : public Object
{
    TOLVO_DECLARE_OBJECT_CLASS(GameManager, Object)

    GameManager(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}

    static void RegisterClass(const char* module);

    void CleanupBeforeDestroy() override { RemoveFromManagerTable(); }
    // Clears every slot of the manager table that holds this manager.
    void RemoveFromManagerTable();

    virtual bool IsIncludedInManagerCollection() { return true; }
    virtual void OnApplicationQuit() {}
    virtual void Update() {}

    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        Super::Serialize(serializer);
    }
};

class GlobalGameManager : public GameManager
{
    TOLVO_DECLARE_OBJECT_CLASS(GlobalGameManager, GameManager)

    GlobalGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}
    static void RegisterClass(const char* module);
    // Managers are named after their class.
    const char* GetName() const override { return GetType()->GetName(); }
};

class LevelGameManager : public GameManager
{
    TOLVO_DECLARE_OBJECT_CLASS(LevelGameManager, GameManager)

    LevelGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}
    static void RegisterClass(const char* module);
    const char* GetName() const override { return GetType()->GetName(); }
};

GameManager* GetGameManagerByIndexForward(int slot);
