// `BuildSettings`: the global game manager (class 141, slot 10) that records what a build contains: the
// scenes in build-index order, the plug-ins to preload, VR devices and build tags, the build's GUID, feature
// switches, the engine version that made the build, the class and script type hashes that asset bundles are
// checked against, and the graphics APIs to try. It answers scene lookups by index, name and path.
#pragma once

#include <cstdint>
#include <map>
#include <type_traits>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Type.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/Hash128.h"

extern const char* const kIncompatibleBuildSettingsMessage; // "Incompatible build settings."
extern const char* const kLevelNotInBuildSettingsMessage;   // "Level %s couldn't be found because ..."
extern const char* const kOldestCompatibleBuildVersion;     // "5.0.0a1"
extern const char* const kSceneFolderPrefix;                // "Assets/"
extern const char* const kSceneFileExtension;               // ".tolvo"

// The order of script type hash keys: bytes 0 to 7 as a little-endian number, then bytes 8 to 15.
struct Hash128KeyLess
{
    bool operator()(const Hash128& a, const Hash128& b) const
    {
        return a.hashData.u64[0] != b.hashData.u64[0] ? a.hashData.u64[0] < b.hashData.u64[0]
                                                      : a.hashData.u64[1] < b.hashData.u64[1];
    }
};

class BuildSettings : public GlobalGameManager
{
    TOLVO_DECLARE_OBJECT_CLASS(BuildSettings, GlobalGameManager)

    static constexpr int32_t kClassID = 141;
    static constexpr int kSerializeVersion = 2;
    static constexpr int kReservedFlagCount = 6;

    // Sorted by class identity and by key, and looked up by binary search (a sorted map).
    typedef std::map<const Type*, Hash128> RuntimeClassHashes;
    typedef std::map<Hash128, Hash128, Hash128KeyLess> ScriptHashes;

    BuildSettings(MemoryLabel label, ObjectCreationMode mode);
    static void RegisterClass(const char* module);

    void AwakeFromLoad(int mode) override;
    bool SkipsReferenceScan() const override { return true; }

    int32_t GetSceneCount() const { return static_cast<int32_t>(scenes.size()); }
    bool IsValidBuildIndex(int32_t index) const { return index >= 0 && index < GetSceneCount(); }
    int32_t GetSceneIndexOrReport(const CoreString& name) const;
    CoreString GetLevelFileName(int32_t index) const;
    CoreString GetLevelFileNameForScene(const CoreString& name) const;
    CoreString GetSceneName(int32_t index) const;
    static CoreString SceneNameToPath(const CoreString& name);
    static CoreString ScenePathToName(const CoreString& path);

    Hash128 GetRuntimeClassHash(const Type* type) const;
    Hash128 GetScriptTypeHash(const Hash128& scriptID) const;

    // Whether the last read refused the stored engine version (the load then failed).
    bool HasIncompatibleVersion() const { return m_IncompatibleVersion; }

    template <class Serializer>
    void Serialize(Serializer& serializer);

    // The native plug-in preloader, installed by the plug-in code; the handler this class registers in the
    // "global game managers loaded" callbacks calls it with the loaded settings' plug-in names.
    typedef void (*PluginPreloader)(const dynamic_array<CoreString>& plugins);
    static void SetPluginPreloader(PluginPreloader preloader);
    static void PreloadPluginsHandler();

    dynamic_array<CoreString> scenes;
    dynamic_array<CoreString> levelFileNames;
    dynamic_array<CoreString> preloadedPlugins;
    dynamic_array<CoreString> enabledVRDevices;
    dynamic_array<CoreString> buildTags;
    GUID buildGUID;
    RuntimeClassHashes runtimeClassHashes;
    ScriptHashes scriptHashes;
    bool isEmbedded = false;
    bool hasShadows = true;
    bool hasSoftShadows = true;
    bool hasLocalLightShadows = true;
    bool enableDynamicBatching = true;
    bool isDebugBuild = true;
    bool usesOnMouseEvents = true;
    bool hasClusterRendering = false;
    bool reservedBuildFlag[kReservedFlagCount] = {};
    CoreString m_AuthToken;
    CoreString m_Version{"1.6.0"};
    dynamic_array<int32_t> m_GraphicsAPIs;

private:
    template <class Serializer>
    bool TransferVersion(Serializer& serializer);
    template <class Serializer>
    void TransferRuntimeClassHashes(Serializer& serializer);

    bool m_IncompatibleVersion = false;
};

BuildSettings& GetBuildSettings();
BuildSettings* GetBuildSettingsOrNull();

// The build index of a scene given by name (no '/') or by path; -1 when the build has no such scene.
int32_t FindSceneIndexByNameOrPath(const CoreString& name);
int32_t FindSceneIndexByNameOrPath(const BuildSettings& settings, const CoreString& name);
// The same over a scene list in build-index order.
int32_t FindSceneIndexInList(const dynamic_array<CoreString>& scenes, const CoreString& name);
// Whether path starts with the folder prefix (ASCII case folded, a trailing '/' of either ignored).
bool StartsWithPath(const CoreString& path, const char* prefix);
// Whether the stored version text is older than the oldest build this player reads.
bool IsIncompatibleBuildVersion(const CoreString& version);

template <class Serializer>
bool BuildSettings::TransferVersion(Serializer& serializer)
{
    serializer.Transfer(m_Version, "m_Version");
    serializer.Align();
    if constexpr (Serializer::kIsReadingStatic)
    {
        m_IncompatibleVersion = IsIncompatibleBuildVersion(m_Version);
        if (m_IncompatibleVersion)
        {
            // Reading stops here and the load fails; start-up ends through its normal failure path.
            ErrorString(kIncompatibleBuildSettingsMessage);
            serializer.MarkReadFailed();
            return false;
        }
    }
    return true;
}

template <class Serializer>
void BuildSettings::TransferRuntimeClassHashes(Serializer& serializer)
{
    // Stored as the persistent class id of each class (-1 for none).
    std::map<int32_t, Hash128> stored;
    if constexpr (!Serializer::kIsReadingStatic)
    {
        for (const auto& entry : runtimeClassHashes)
            stored[entry.first != nullptr ? entry.first->GetPersistentTypeID() : -1] = entry.second;
    }
    serializer.Transfer(stored, "runtimeClassHashes");
    if constexpr (Serializer::kIsReadingStatic)
    {
        runtimeClassHashes.clear();
        for (const auto& entry : stored)
            runtimeClassHashes[entry.first == -1 ? nullptr : FindOrCreateTypeByClassID(entry.first)] = entry.second;
    }
}

template <class Serializer>
void BuildSettings::Serialize(Serializer& serializer)
{
    Super::Serialize(serializer);
    serializer.DeclareVersion(kSerializeVersion);
    serializer.Transfer(scenes, "scenes");
    serializer.Align();
    serializer.Transfer(preloadedPlugins, "preloadedPlugins");
    serializer.Align();
    serializer.Transfer(enabledVRDevices, "enabledVRDevices");
    serializer.Align();
    serializer.Transfer(buildTags, "buildTags");
    serializer.Align();
    serializer.Transfer(buildGUID, "buildGUID");
    serializer.Transfer(reservedBuildFlag[0], "reservedBuildFlag0");
    serializer.Transfer(reservedBuildFlag[1], "reservedBuildFlag1");
    serializer.Transfer(reservedBuildFlag[2], "reservedBuildFlag2");
    serializer.Transfer(reservedBuildFlag[3], "reservedBuildFlag3");
    serializer.Transfer(isEmbedded, "isEmbedded");
    serializer.Transfer(reservedBuildFlag[4], "reservedBuildFlag4");
    serializer.Transfer(hasShadows, "hasShadows");
    serializer.Transfer(hasSoftShadows, "hasSoftShadows");
    serializer.Transfer(hasLocalLightShadows, "hasLocalLightShadows");
    serializer.Transfer(reservedBuildFlag[5], "reservedBuildFlag5");
    serializer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    serializer.Transfer(isDebugBuild, "isDebugBuild");
    serializer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    serializer.Transfer(hasClusterRendering, "hasClusterRendering");
    serializer.Align();
    if (!TransferVersion(serializer))
        return;
    serializer.Transfer(m_AuthToken, "m_AuthToken");
    serializer.Align();
    TransferRuntimeClassHashes(serializer);
    serializer.Align();
    serializer.Transfer(scriptHashes, "scriptHashes");
    serializer.Align();
    serializer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
    serializer.Align();
}
