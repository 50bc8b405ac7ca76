#include "Runtime/Player/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Player/GlobalPreferences.h"
#include "Runtime/Player/InstanceLockFile.h"
#include "Runtime/Player/PlayerPrefsFolder.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"
#include "Tools/SerializedFileWriter/SettingsManagerFixtures.h"

namespace
{
std::string S(const CoreString& text) { return std::string(text.data(), text.size()); }

class PlayerPrefsTest : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        EnsureSerializedFileTests();
        PlayerPrefs::DestroyStore();
        ForgetPlayerPrefsFolder();
    }
    void TearDown() override
    {
        PlayerPrefs::DestroyStore();
        ForgetPlayerPrefsFolder();
        SetGameManagerByIndex(kPlayerSettingsSlot, nullptr);
        TestTemporaryFolder::TearDown();
    }
    void LoadSettings(const char* company, const char* product)
    {
        m_Settings = m_Managers.Make<PlayerSettings>();
        m_Settings->companyName = company;
        m_Settings->productName = product;
        SetGameManagerByIndex(kPlayerSettingsSlot, m_Settings);
    }
    // The game's preferences file, with the player settings "Company" / "Game".
    std::string PrefsPath()
    {
        if (m_Settings == nullptr)
            LoadSettings("Company", "Game");
        return Path("xdg-config/tolvo3d/Company/Game/prefs");
    }
    void WriteFile(const std::string& body)
    {
        std::filesystem::create_directories(std::filesystem::path(PrefsPath()).parent_path());
        WriteText(PrefsPath(), "<tolvo_prefs version_major=\"1\" version_minor=\"1\">\n" + body + "</tolvo_prefs>");
    }
    TestManagers m_Managers;
    PlayerSettings* m_Settings = nullptr;
};
} // namespace

TEST_F(PlayerPrefsTest, OperationsOnTheOneStore)
{
    EXPECT_TRUE(PlayerPrefs::SetFloat("f", 2.5f));
    EXPECT_TRUE(PlayerPrefs::SetInt("i", 3));
    EXPECT_TRUE(PlayerPrefs::SetString("", "empty key is valid"));
    EXPECT_EQ(7, PlayerPrefs::GetInt("f", 7));
    EXPECT_EQ(7.0f, PlayerPrefs::GetFloat("i", 7.0f));
    EXPECT_TRUE(PlayerPrefs::HasKey("f") && PlayerPrefs::HasKey("i"));
    EXPECT_EQ("empty key is valid", S(PlayerPrefs::GetString("", "")));
    EXPECT_EQ("dflt", S(PlayerPrefs::GetString("i", "dflt")));
    PlayerPrefs::DeleteKey("i");
    EXPECT_FALSE(PlayerPrefs::HasKey("i"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("f"));
}

TEST_F(PlayerPrefsTest, SyncWithoutChangesReadsWhatAnotherProgramWrote)
{
    WriteFile("\t<pref name=\"level\" type=\"int\">4</pref>\n");
    PlayerPrefs::DeleteKey("absent");
    PlayerPrefs::DeleteAll(); // nothing to delete: still a reload
    PlayerPrefs::Sync();
    EXPECT_EQ(4, PlayerPrefs::GetInt("level", 0));
    WriteFile("\t<pref name=\"level\" type=\"int\">5</pref>\n");
    PlayerPrefs::Sync();
    EXPECT_EQ(5, PlayerPrefs::GetInt("level", 0));
    EXPECT_FALSE(PlayerPrefs::GetStore().IsDirty());
}

TEST_F(PlayerPrefsTest, SettingTheSameValueMakesSyncWrite)
{
    WriteFile("\t<pref name=\"level\" type=\"int\">4</pref>\n");
    PlayerPrefs::Sync();
    PlayerPrefs::SetInt("level", 4);
    WriteFile("\t<pref name=\"level\" type=\"int\">9</pref>\n"); // changed behind the store's back
    PlayerPrefs::Sync();
    EXPECT_EQ(S(PlayerPrefs::GetStore().ToXml()), ReadText(PrefsPath()));
    EXPECT_EQ(4, PlayerPrefs::GetInt("level", 0));
    struct stat status;
    ASSERT_EQ(0, stat(PrefsPath().c_str(), &status));
    EXPECT_EQ(0600u, status.st_mode & 0777);
}

TEST_F(PlayerPrefsTest, FirstSyncOfARunMergesTheFileBeforeWriting)
{
    WriteFile("\t<pref name=\"Screenmanager Fullscreen mode\" type=\"int\">1</pref>\n"
              "\t<pref name=\"highscore\" type=\"int\">9000</pref>\n"
              "\t<pref name=\"name\" type=\"string\">UGxheWVy</pref>\n");
    // Start-up stores the command line's full-screen choice before the first save.
    PlayerPrefs::SetInt("Screenmanager Fullscreen mode", 3);
    PlayerPrefs::Sync();
    EXPECT_EQ(3, PlayerPrefs::GetInt("Screenmanager Fullscreen mode", 0));
    EXPECT_EQ(9000, PlayerPrefs::GetInt("highscore", 0));
    EXPECT_EQ("Player", S(PlayerPrefs::GetString("name", "")));
    PlayerPrefsStore file;
    ASSERT_TRUE(file.ReadFile(CoreString(PrefsPath().c_str())));
    EXPECT_EQ(3, file.GetInt("Screenmanager Fullscreen mode", 0));
    EXPECT_EQ(9000, file.GetInt("highscore", 0));

    // Later saves of the run write the store as it is: a key deleted now stays deleted.
    PlayerPrefs::DeleteKey("highscore");
    PlayerPrefs::Sync();
    PlayerPrefsStore after;
    ASSERT_TRUE(after.ReadFile(CoreString(PrefsPath().c_str())));
    EXPECT_FALSE(after.HasKey("highscore"));
}

TEST_F(PlayerPrefsTest, SyncWithoutAConfigurationFolderChangesNothing)
{
    SetVariable("XDG_CONFIG_HOME", std::nullopt);
    SetVariable("HOME", std::nullopt);
    LogTestCapture capture;
    PlayerPrefs::SetInt("k", 1);
    PlayerPrefs::Sync();
    EXPECT_NE(std::string::npos, capture.Text().find("Unable to synchronize player prefs\n"));
    EXPECT_TRUE(PlayerPrefs::GetStore().IsDirty());
    EXPECT_EQ(1, PlayerPrefs::GetInt("k", 0));
    EXPECT_FALSE(std::filesystem::exists(Path("xdg-config")));
}

TEST_F(PlayerPrefsTest, FolderRule)
{
    LogTestCapture capture;
    // Before the player settings exist: "unknown" twice, not kept.
    EXPECT_EQ(Path("xdg-config/tolvo3d/unknown/unknown"), S(GetPlayerPrefsFolder()));
    EXPECT_TRUE(std::filesystem::is_directory(Path("xdg-config/tolvo3d/unknown/unknown")));
    EXPECT_NE(std::string::npos, capture.Text().find("PlayerPrefs - Creating folder: " +
                                                     Path("xdg-config/tolvo3d/unknown") + "\n"));
    LoadSettings("Acme Inc.", " Space?Game");
    const std::string expected = Path("xdg-config/tolvo3d/Acme Inc_/Space_Game");
    EXPECT_EQ(expected, S(GetPlayerPrefsFolder()));
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    // Kept once the settings exist: a later change of the names does not move it.
    m_Settings->companyName = "Other";
    EXPECT_EQ(expected, S(GetPlayerPrefsFolder()));
    capture.Clear();
    ForgetPlayerPrefsFolder();
    m_Settings->companyName = ""; // no valid file name at all: never the configuration folder itself
    EXPECT_EQ(Path("xdg-config/tolvo3d/unknown/Space_Game"), S(GetPlayerPrefsFolder()));

    ForgetPlayerPrefsFolder();
    SetVariable("XDG_CONFIG_HOME", std::nullopt);
    m_Settings->companyName = "../../escape";
    EXPECT_EQ(Path("home/.config/tolvo3d/.._.._escape/Space_Game"), S(GetPlayerPrefsFolder()));
}

TEST_F(PlayerPrefsTest, InstanceLock)
{
    const CoreString folder(m_Root.c_str());
    WriteText(Path("Lock"), "kept");
    {
        InstanceLockFile first(folder);
        EXPECT_EQ(Path("Lock"), S(first.GetPath()));
        EXPECT_FALSE(first.IsLockedByOther());
        InstanceLockFile second(folder);
        EXPECT_TRUE(second.IsLockedByOther());
        EXPECT_EQ("kept", ReadText(Path("Lock"))); // never truncated
    }
    InstanceLockFile third(folder);
    EXPECT_FALSE(third.IsLockedByOther());

    std::filesystem::create_directories(Path("fresh"));
    InstanceLockFile created(CorePath("fresh"));
    struct stat status;
    ASSERT_EQ(0, stat(Path("fresh/Lock").c_str(), &status));
    EXPECT_EQ(0600u, status.st_mode & 0777);
}

TEST_F(PlayerPrefsTest, InstanceLockRefusesASymbolicLink)
{
    WriteText(Path("target"), "victim");
    std::filesystem::create_directories(Path("game"));
    std::filesystem::create_symlink(Path("target"), Path("game/Lock"));
    LogTestCapture capture;
    InstanceLockFile lock(CorePath("game"));
    EXPECT_EQ(-1, lock.GetDescriptor());
    EXPECT_FALSE(lock.IsLockedByOther());
    EXPECT_NE(std::string::npos, capture.Text().find("Error opening " + Path("game/Lock") + ": "));
    EXPECT_EQ("victim", ReadText(Path("target")));
}

TEST_F(PlayerPrefsTest, GlobalPreferences)
{
    std::filesystem::create_directories(Path("xdg-config/tolvo3d"));
    const std::string file = Path("xdg-config/tolvo3d/global.prefs");
    SetGlobalBoolPreference("shared", true);
    EXPECT_EQ("<tolvo_prefs version_major=\"1\" version_minor=\"1\">\n"
              "\t<pref name=\"shared\" type=\"string\">eWVz</pref>\n"
              "</tolvo_prefs>",
              ReadText(file));
    EXPECT_TRUE(GetGlobalBoolPreference("shared", false));
    SetGlobalPreference("caps", "Yes");
    SetGlobalBoolPreference("off", false);
    EXPECT_TRUE(GetGlobalBoolPreference("caps", true));
    EXPECT_FALSE(GetGlobalBoolPreference("caps", false));
    EXPECT_FALSE(GetGlobalBoolPreference("off", true));
    EXPECT_TRUE(GetGlobalBoolPreference("absent", true));
    EXPECT_EQ("Yes", S(GetGlobalPreference("caps")));

    WriteText(file, "<tolvo_prefs version_major=\"1\" version_minor=\"1\"><pref name=\"n\" type=\"int\">3</pref>"
                    "</tolvo_prefs>");
    EXPECT_EQ("", S(GetGlobalPreference("n")));
}

TEST_F(PlayerPrefsTest, UnreadableGlobalPreferencesAreLeftAlone)
{
    std::filesystem::create_directories(Path("xdg-config/tolvo3d"));
    const std::string file = Path("xdg-config/tolvo3d/global.prefs");
    WriteText(file, "damaged <<<");
    LogTestCapture capture;
    SetGlobalBoolPreference("shared", true);
    EXPECT_EQ("damaged <<<", ReadText(file));
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_EQ("Global preferences file '" + file + "' cannot be read; it is left unchanged",
              capture.Entries()[0].message);
    EXPECT_EQ("", S(GetGlobalPreference("shared")));
    // No configuration folder at all: nothing is written anywhere.
    SetVariable("XDG_CONFIG_HOME", std::nullopt);
    SetVariable("HOME", std::nullopt);
    SetGlobalBoolPreference("shared", true);
    EXPECT_FALSE(GetGlobalBoolPreference("shared", false));
}
