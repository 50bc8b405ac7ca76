// Serialized files holding the settings managers, for tests that read them back through the engine's file
// reader: the current layout written from a live object by the fixture writer, and older stored layouts
// spelled out as value types (their type trees name the manager's class and carry the old version, so the
// reader takes the converting path exactly as it would for data written by an older engine).
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializeTestSupport.h"
#include "Runtime/Serialize/SerializedFileTestSupport.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/Hash128.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

constexpr int64_t kSettingsFixtureLocalIdentifier = 1;

// Managers made by a test, deleted with it.
class TestManagers
{
public:
    TestManagers() = default;
    ~TestManagers()
    {
        for (Object* object : m_Objects)
            DeleteObject(object);
    }
    TestManagers(const TestManagers&) = delete;
    TestManagers& operator=(const TestManagers&) = delete;

    // A new manager, reset to its defaults when reset is set.
    template <class T>
    T* Make(bool reset = true)
    {
        T* manager = MakeTestObject<T>();
        if (reset)
            manager->Reset();
        m_Objects.push_back(manager);
        return manager;
    }

private:
    std::vector<Object*> m_Objects;
};

// The file bytes of one manager in its current layout.
inline std::vector<uint8_t> CurrentManagerFileBytes(Object& manager)
{
    SerializedFileWriter writer(CoreString("globalgamemanagers"));
    writer.AddObject(manager, kSettingsFixtureLocalIdentifier);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    EXPECT_TRUE(writer.WriteToBytes(bytes));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The file bytes of a stored layout given as a value: its tree (root type from GetTypeString, version from
// kSerializeVersion) and its bytes through the binary writer, under the manager's class id.
template <class StoredLayout>
std::vector<uint8_t> StoredLayoutFileBytes(StoredLayout& stored, int32_t classID)
{
    SerializedFileLayout layout;
    SerializedFileLayout::TypeEntry type;
    type.classID = classID;
    type.tree = BuildValueTypeTree(stored);
    layout.types.push_back(type);
    SerializedFileLayout::ObjectEntry object;
    object.localIdentifier = kSettingsFixtureLocalIdentifier;
    object.typeIndex = 0;
    object.data = WriteValueBytes(stored);
    layout.objects.push_back(object);
    return LayoutBytes(layout);
}

// Reads the fixture's object into manager through the engine's file reader; converted tells which reader ran.
inline bool ReadManagerFromFileBytes(const std::vector<uint8_t>& bytes, Object& manager, bool* converted = nullptr)
{
    MemorySerializedFile file(bytes);
    if (file.Result() != kSerializedFileOpenSuccess)
        return false;
    bool byConversion = false;
    const bool read = file.File().ReadObject(kSettingsFixtureLocalIdentifier, 1, false, nullptr, &byConversion, manager);
    if (converted != nullptr)
        *converted = byConversion;
    return read;
}

// ---------------------------------------------------------------------------------------------------------------
// Older stored layouts.

// Player settings as stored before version 12: old field names and the old splash background colour.
struct PlayerSettingsStoredV11
{
    static constexpr int kSerializeVersion = 11;
    static const char* GetTypeString() { return "PlayerSettings"; }

    CoreString companyName{"Old Company"};
    ColorRGBA m_SplashScreenBackgroundColor{34.0f / 255.0f, 44.0f / 255.0f, 54.0f / 255.0f, 1.0f};
    int32_t defaultWebScreenWidth = 640;
    int32_t defaultWebScreenHeight = 480;
    bool enableHWStatistics = false;
    bool overrideIPodMusic = true;
    int32_t singlePassStereoRendering = 1;
    CoreString iPhoneBundleVersion{"2.5.1"};
    int32_t m_ActiveColorSpace = 7;

    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.Transfer(companyName, "companyName");
        serializer.Transfer(m_SplashScreenBackgroundColor, "m_SplashScreenBackgroundColor");
        serializer.Transfer(defaultWebScreenWidth, "defaultWebScreenWidth");
        serializer.Transfer(defaultWebScreenHeight, "defaultWebScreenHeight");
        serializer.Transfer(enableHWStatistics, "enableHWStatistics");
        serializer.Transfer(overrideIPodMusic, "Override IPod Music");
        serializer.Align();
        serializer.Transfer(singlePassStereoRendering, "singlePassStereoRendering");
        serializer.Transfer(iPhoneBundleVersion, "iPhoneBundleVersion");
        serializer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    }
};

// The same fields stored at version 12: the splash colour is the game's own choice and stays.
struct PlayerSettingsStoredV12 : PlayerSettingsStoredV11
{
    static constexpr int kSerializeVersion = 12;
};

// A quality level as stored at version 1: vertical sync as the yes/no "syncToVBL".
struct QualitySettingStoredV1
{
    static constexpr int kSerializeVersion = 1;
    static const char* GetTypeString() { return "QualitySetting"; }

    CoreString name{"Stored"};
    int32_t pixelLightCount = 2;
    int32_t antiAliasing = 3;
    bool syncToVBL = true;

    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.Transfer(name, "name");
        serializer.Transfer(pixelLightCount, "pixelLightCount");
        serializer.Transfer(antiAliasing, "antiAliasing");
        serializer.Transfer(syncToVBL, "syncToVBL");
        serializer.Align();
    }
};

// Quality settings as stored at version 4: the list plus the per-platform default levels.
struct QualitySettingsStoredV4
{
    static constexpr int kSerializeVersion = 4;
    static const char* GetTypeString() { return "QualitySettings"; }

    int32_t m_CurrentQuality = 0;
    dynamic_array<QualitySettingStoredV1> m_QualitySettings;
    int32_t m_DefaultStandaloneQuality = 1;
    int32_t m_DefaultMobileQuality = 0;
    int32_t m_EditorQuality = 5;
    int32_t m_StrippedMaximumLODLevel = 2;

    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.Transfer(m_CurrentQuality, "m_CurrentQuality");
        serializer.Transfer(m_QualitySettings, "m_QualitySettings");
        serializer.Align();
        serializer.Transfer(m_DefaultStandaloneQuality, "m_DefaultStandaloneQuality");
        serializer.Transfer(m_DefaultMobileQuality, "m_DefaultMobileQuality");
        serializer.Transfer(m_EditorQuality, "m_EditorQuality");
        serializer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
    }
};

// Quality settings as stored at version 3 or 2: six named level fields instead of a list.
template <int kVersion>
struct QualitySettingsStoredNamedLevels
{
    static constexpr int kSerializeVersion = kVersion;
    static const char* GetTypeString() { return "QualitySettings"; }

    QualitySettingStoredV1 fastest, good;
    int32_t m_DefaultStandaloneQuality = 3;

    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.Transfer(fastest, "Fastest");
        serializer.Transfer(good, "Good");
        serializer.Transfer(m_DefaultStandaloneQuality, "m_DefaultStandaloneQuality");
    }
};

// Build settings as another writer may have stored them: the script hashes in the order they were given
// (not sorted), and the runtime class hashes keyed by raw class ids.
struct BuildSettingsStoredUnsorted
{
    static constexpr int kSerializeVersion = 2;
    static const char* GetTypeString() { return "BuildSettings"; }

    dynamic_array<CoreString> scenes;
    CoreString m_Version{"5.0.0a1"};
    dynamic_array<std::pair<int32_t, Hash128>> runtimeClassHashes;
    dynamic_array<std::pair<Hash128, Hash128>> scriptHashes;

    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.Transfer(scenes, "scenes");
        serializer.Align();
        serializer.Transfer(m_Version, "m_Version");
        serializer.Transfer(runtimeClassHashes, "runtimeClassHashes");
        serializer.Align();
        serializer.Transfer(scriptHashes, "scriptHashes");
        serializer.Align();
    }
};
