// The global manager table (static, zero at program start, never freed).
#include "Runtime/BaseClasses/GameManagerTable.h"

#include "Runtime/BaseClasses/TypeRegistry.h"

const char* const kGameManagerClassNames[kGameManagerSlotCount] = {
    "PlayerSettings", "InputManager", "TagManager", "AudioManager", "ScriptMapper", "MonoManager",
    "GraphicsSettings", "TimeManager", "DelayedCallManager", "PhysicsManager", "BuildSettings",
    "QualitySettings", "ResourceManager", "NetworkManager", "MasterServerInterface", "NavMeshProjectSettings",
    "Physics2DSettings", "ClusterInputManager", "RuntimeInitializeOnLoadManager", "CloudWebServicesManager",
    "TolvoAnalyticsManager", "TolvoConnectSettings", "CrashReportManager", "PerformanceReportingManager",
    "OcclusionCullingSettings", "RenderSettings", "LightmapSettings", "NavMeshSettings"};

namespace
{
GameManagerTable g_GameManagerTable = {};
}

void GameManagerTable::InitializeTypes(GameManagerTable& table)
{
    static const int kLookupOrder[kGameManagerSlotCount] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                            10, 11, 12, 13, 14, 15, 16, 17, 24, 25,
                                                            26, 27, 18, 19, 20, 21, 22, 23};
    for (int slot = 0; slot < kGameManagerSlotCount; ++slot)
        table.m_ExpectedTypes[slot] = nullptr;
    for (int slot : kLookupOrder)
        table.m_ExpectedTypes[slot] = FindTypeByName(kGameManagerClassNames[slot], false);
}

GameManagerTable& GetGameManagerTable()
{
    return g_GameManagerTable;
}

Object* GetGameManagerByIndex(int slot)
{
    return g_GameManagerTable.m_Managers[slot];
}

Object* GetGameManagerByIndexTwin(int slot)
{
    return g_GameManagerTable.m_Managers[slot];
}

bool HasGameManagerAtIndex(int slot)
{
    return g_GameManagerTable.m_Managers[slot] != nullptr;
}

void SetGameManagerByIndex(int slot, Object* manager)
{
    g_GameManagerTable.m_Managers[slot] = manager;
}
