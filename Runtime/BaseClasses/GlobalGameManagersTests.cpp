#include "Runtime/BaseClasses/GlobalGameManagers.h"

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/LifecycleTestSupport.h"
#include "Runtime/BaseClasses/ResourceManager.h"
#include "Runtime/BaseClasses/RuntimeInitializeOnLoadManager.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Strings/StringFormat.h"

using namespace lifecycle_test;

namespace
{
TestClassRegistration s_Register(&RegisterLifecycleTestClasses);

class GlobalGameManagersTest : public LifecycleTest
{
protected:
    // The six early managers, each of its slot's expected class (a real settings class when one is linked in,
    // else the stand-in) unless replaced; slots listed in `missing` are left out.
    CoreString WriteEarlyManagers(const char* name, std::vector<int> missing, int wrongSlot = -1)
    {
        std::vector<std::pair<int, Object*>> managers;
        for (int slot : kEarlyGlobalGameManagerSlots)
        {
            if (std::find(missing.begin(), missing.end(), slot) != missing.end())
                continue;
            const Type* type =
                slot == wrongSlot ? TagManager::GetClassType() : GetGameManagerTable().m_ExpectedTypes[slot];
            managers.emplace_back(slot, ProduceObject(type, type, 0, kMemBaseObject, kCreateObjectDefault));
        }
        const CoreString path = FilePath(name);
        EXPECT_TRUE(WriteGameManagersFile(path, managers));
        for (auto& entry : managers)
            DeleteObject(entry.second);
        return path;
    }
    static void ClearTable()
    {
        for (int slot = 0; slot < kGameManagerSlotCount; ++slot)
            SetGameManagerByIndex(slot, nullptr);
    }
    static std::string FilledSlots()
    {
        std::string out;
        for (int slot = 0; slot < kGameManagerSlotCount; ++slot)
        {
            if (GetGameManagerByIndex(slot) != nullptr)
                out += std::to_string(slot) + " ";
        }
        return out;
    }
};

TEST_F(GlobalGameManagersTest, EarlyLoaderFillsItsSixSlotsInOrderAndStopsAtTheFirstBadOne)
{
    struct Case
    {
        const char* file;
        std::vector<int> missing;
        int wrongSlot;
        const char* expectedClass; // null: success
        int expectedSlot;
        const char* filled;
    };
    const Case cases[] = {
        {"complete", {}, -1, nullptr, 0, "0 1 6 10 11 18 "},
        {"tag-manager-in-quality", {}, 11, "QualitySettings", 11, "0 1 6 10 "},
        {"no-initialize-on-load", {18}, -1, "RuntimeInitializeOnLoadManager", 18, "0 1 6 10 11 "},
        // Slot 10 comes before slot 6: it is filled, slot 11 after them is not reached.
        {"no-graphics-no-quality", {6, 11}, -1, "GraphicsSettings", 6, "0 1 10 "},
        {"no-player-settings", {0}, -1, "PlayerSettings", 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const CoreString result = LoadEarlyGlobalGameManagers(WriteEarlyManagers(c.file, c.missing, c.wrongSlot));
        if (c.expectedClass == nullptr)
            EXPECT_STREQ(result.c_str(), "");
        else
            EXPECT_STREQ(result.c_str(),
                         Format(kEarlyGameManagerLoadFailedFormat, c.expectedClass, c.expectedSlot).c_str());
        EXPECT_EQ(FilledSlots(), c.filled);
        ClearTable();
    }
}

TEST_F(GlobalGameManagersTest, EarlyLoaderFailureTextIsTheSystemsOwn)
{
    const CoreString result = LoadEarlyGlobalGameManagers(WriteEarlyManagers("wrong", {}, 11));
    EXPECT_STREQ(result.c_str(), "Failed to load QualitySettings (internal index #11).\r\nMost likely data file is "
                                 "corrupted, or built with mismatching\r\neditor and platform support versions.");
    // The rejected object never stays in the slot, so typed getters cannot read a TagManager as settings.
    EXPECT_EQ(GetGameManagerByIndex(kQualitySettingsSlot), nullptr);
}

class FullLoadTest : public GlobalGameManagersTest
{
protected:
    void WriteFiles(bool withPreload)
    {
        std::vector<std::pair<int, Object*>> managers = {{2, Make<TagManager>()},
                                                         {8, Make<DelayedCallManager>()},
                                                         {12, Make<TagManager>()}}; // wrong class for slot 12
        m_Managers = FilePath("globalgamemanagers");
        ASSERT_TRUE(WriteGameManagersFile(m_Managers, managers));
        for (auto& entry : managers)
            DeleteObject(entry.second);
        std::vector<Object*> preloaded = {MakeTestObject<FileTestAsset>("preloaded")};
        std::vector<Object*> others = {MakeTestObject<FileTestAsset>("other")};
        m_Assets = FilePath("globalgamemanagers.assets");
        ASSERT_TRUE(WriteGameManagerAssetsFile(m_Assets, preloaded, others, withPreload));
        DeleteObject(preloaded[0]);
        DeleteObject(others[0]);
    }
    CoreString m_Managers;
    CoreString m_Assets;
};

TEST_F(FullLoadTest, MaskSelectsSlotsAndThePreloadedAssetsAndTheRestOfTheFileLoad)
{
    WriteFiles(true);
    TagManager* marker = Make<TagManager>();
    SetGameManagerByIndex(8, marker);
    // Only bit 2: slot 2 from local id 3; slot 8 (bit clear) keeps what it held.
    EXPECT_STREQ(LoadGlobalGameManagers(m_Managers.c_str(), m_Assets.c_str(), 1u << 2).c_str(), "");
    ASSERT_NE(GetGameManagerByIndex(2), nullptr);
    EXPECT_EQ(GetGameManagerByIndex(2)->GetType(), TagManager::GetClassType());
    EXPECT_EQ(GetGameManagerByIndex(8), marker);
    EXPECT_NE(FindInstanceIDInObjectMap(IDOf(m_Assets, 2)), nullptr); // listed by the PreloadData
    EXPECT_NE(FindInstanceIDInObjectMap(IDOf(m_Assets, 3)), nullptr); // the rest of the file
    SetGameManagerByIndex(8, nullptr);
    DeleteObject(marker);
}

TEST_F(FullLoadTest, ObjectOfAnotherClassStaysOutOfItsSlot)
{
    WriteFiles(true);
    LogTestCapture capture;
    EXPECT_STREQ(LoadGlobalGameManagers(m_Managers.c_str(), m_Assets.c_str(), 0xFFFFFFu).c_str(), "");
    EXPECT_NE(GetGameManagerByIndex(kDelayedCallManagerSlot), nullptr);
    EXPECT_EQ(GetGameManagerByIndex(kResourceManagerSlot), nullptr);
    EXPECT_EQ(GetGameManagerByIndex(kTimeManagerSlot), nullptr); // missing in the file
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, Format(kEarlyGameManagerLoadFailedFormat, "ResourceManager", 12).c_str());
}

TEST_F(FullLoadTest, MissingPreloadDataIsRefusedAfterTheSlotsAreFilled)
{
    WriteFiles(false);
    EXPECT_STREQ(LoadGlobalGameManagers(m_Managers.c_str(), m_Assets.c_str(), 1u << 2).c_str(),
                 "PreloadData is missing. It should always be there.");
    EXPECT_NE(GetGameManagerByIndex(2), nullptr);
}

TEST_F(GlobalGameManagersTest, MaintenanceOperations)
{
    // Creating: every empty global slot with a class gets a fresh manager named after its class.
    CreateMissingGlobalGameManagers();
    Object* delayed = GetGameManagerByIndex(kDelayedCallManagerSlot);
    ASSERT_NE(delayed, nullptr);
    EXPECT_STREQ(delayed->GetName(), "DelayedCallManager");
    EXPECT_EQ(GetGameManagerByIndex(kOcclusionCullingSettingsSlot), nullptr); // level slots are not created

    // Validating: a second TimeManager is reported, a missing class is reported.
    TimeManager* second = Make<TimeManager>();
    Object* resources = GetGameManagerByIndex(kResourceManagerSlot);
    SetGameManagerByIndex(kResourceManagerSlot, nullptr);
    DeleteObject(resources);
    {
        LogTestCapture capture;
        ValidateGlobalGameManagers();
        ASSERT_EQ(capture.Entries().size(), 1u);
        const std::string report = capture.Entries()[0].message;
        EXPECT_NE(report.find("Multiple managers are loaded of type: TimeManager\n"), std::string::npos) << report;
        EXPECT_NE(report.find("No managers are loaded of type: ResourceManager\n"), std::string::npos) << report;
    }

    // Registering: the exact class's slot; an occupied slot is replaced after the error.
    {
        LogTestCapture capture;
        Object* first = GetGameManagerByIndex(kTimeManagerSlot);
        RegisterGlobalGameManager(second);
        EXPECT_EQ(GetGameManagerByIndex(kTimeManagerSlot), second);
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_EQ(capture.Entries()[0].message, "GlobalGameManager of type 'TimeManager' already exists.");
        DeleteObject(first);
        RegisterGlobalGameManager(nullptr);
        FileTestAsset* asset = MakeTestObject<FileTestAsset>();
        RegisterGlobalGameManager(asset); // not a manager: nothing
        DeleteObject(asset);
        EXPECT_EQ(capture.Entries().size(), 1u);
    }

    dynamic_array<Object*> levels(kMemTempAlloc);
    CollectLevelGameManagers(levels, false);
    EXPECT_TRUE(levels.empty());
}
} // namespace
