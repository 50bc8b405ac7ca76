// The fixed manager slots through which every subsystem reaches its singleton manager: 0-23 global managers,
// 24-27 the active scene's level managers; and the class expected in each slot.
#pragma once

class Object;
class Type;

enum : int
{
    kGameManagerSlotCount = 28,
    kFirstLevelGameManagerSlot = 24
};

// Slot numbers that other parts of the engine address by name.
enum GameManagerSlot : int
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot = 1,
    kTagManagerSlot = 2,
    kAudioManagerSlot = 3,
    kScriptMapperSlot = 4,
    kMonoManagerSlot = 5,
    kGraphicsSettingsSlot = 6,
    kTimeManagerSlot = 7,
    kDelayedCallManagerSlot = 8,
    kPhysicsManagerSlot = 9,
    kBuildSettingsSlot = 10,
    kQualitySettingsSlot = 11,
    kResourceManagerSlot = 12,
    kNetworkManagerSlot = 13,
    kMasterServerInterfaceSlot = 14,
    kNavMeshProjectSettingsSlot = 15,
    kPhysics2DSettingsSlot = 16,
    kClusterInputManagerSlot = 17,
    kRuntimeInitializeOnLoadManagerSlot = 18,
    kCloudWebServicesManagerSlot = 19,
    kTolvoAnalyticsManagerSlot = 20,
    kTolvoConnectSettingsSlot = 21,
    kCrashReportManagerSlot = 22,
    kPerformanceReportingManagerSlot = 23,
    kOcclusionCullingSettingsSlot = 24,
    kRenderSettingsSlot = 25,
    kLightmapSettingsSlot = 26,
    kNavMeshSettingsSlot = 27
};

// The expected class name of each slot, indexed by slot.
extern const char* const kGameManagerClassNames[kGameManagerSlotCount];

struct GameManagerTable
{
    Object* m_Managers[kGameManagerSlotCount];
    const Type* m_ExpectedTypes[kGameManagerSlotCount];

    // Looks the expected classes up by exact name (slots 0-17, then 24-27, then 18-23); a class that no module
    // registered leaves its slot's type null.
    static void InitializeTypes(GameManagerTable& table);
};

GameManagerTable& GetGameManagerTable();
// The slot's manager, null when not loaded; slot numbers are the engine's own constants and not range-checked.
Object* GetGameManagerByIndex(int slot);
Object* GetGameManagerByIndexTwin(int slot);
bool HasGameManagerAtIndex(int slot);
void SetGameManagerByIndex(int slot, Object* manager);
