#include <gtest/gtest.h>

#include "Runtime/Player/ApplicationPaths.h"

#include <filesystem>
#include <string>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/VirtualFileSystem/PlayerDataFolder.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"
#include "Runtime/VirtualFileSystem/UserFolders.h"

TEST(ApplicationPathsTest, NamingFormsFollowTheirRules)
{
    struct Case
    {
        const char* input;
        int form;
        const char* expected;
    } const cases[] = {
        {"a::b", 0, "a:__"},         {"Acme-Co", 0, "Acme-_o"}, {"Acme-Co", 1, "Acme_Co"}, {"Game!", 1, "Game_"},
        {"a.b/c?d", 2, "a_b_c_d"},   {"x<y>|z", 3, "x_y__z"},   {"plain name", 1, "plain name"},
        {"caf\xc3\xa9", 1, "caf__"}, {"", 0, ""},
    };
    for (const Case& c : cases)
    {
        CoreString name(c.input);
        SanitizeApplicationName(name, c.form);
        EXPECT_STREQ(c.expected, name.c_str()) << c.input << " form " << c.form;
    }
}

TEST(ApplicationPathsTest, CacheNameJoinsCompanyAndProductWithoutSeparator)
{
    SetApplicationCompanyAndProductName(CoreString("Acme.Co"), CoreString("My/Game"));
    EXPECT_STREQ("Acme_CoMy/Game", GetCompanyProductCacheName(2).c_str());
    EXPECT_STREQ("Acme_CoMy_Game", GetCompanyProductCacheName(3).c_str());
    // No folder of the form-0 or form-1 name exists here: form 3.
    EXPECT_STREQ("Acme_CoMy_Game", FindCompanyProductCacheName().c_str());
    SetApplicationCompanyAndProductName(CoreString(), CoreString());
    EXPECT_STREQ("", GetDefaultCacheName().c_str());
}

namespace
{
class ApplicationFoldersTest : public TestTemporaryFolder
{
protected:
    void TearDown() override
    {
        SetApplicationCompanyAndProductName(CoreString(), CoreString());
        SetDataFolder(CoreString());
        ForgetUserFolders();
        TestTemporaryFolder::TearDown();
    }
    static std::string S(const CoreString& text) { return text.c_str(); }
};
} // namespace

TEST_F(ApplicationFoldersTest, PersistentAndCacheFoldersAreFoundOrCreated)
{
    ForgetUserFolders();
    SetApplicationCompanyAndProductName(CoreString("Acme Inc."), CoreString("Space:Game"));
    const std::string config = m_Root + "/xdg-config/tolvo3d";
    EXPECT_EQ(S(GetCompanyProductPath(3)), "Acme Inc_/Space_Game");
    EXPECT_EQ(S(GetPersistentDataPath()), config + "/Acme Inc_/Space_Game");
    EXPECT_TRUE(std::filesystem::is_directory(config + "/Acme Inc_/Space_Game"));
    EXPECT_EQ(S(GetTemporaryCachePath()), m_Root + "/xdg-cache/tolvo3d/Acme Inc_/Space_Game");

    // An existing form-1 folder is taken as it is and nothing is created.
    SetApplicationCompanyAndProductName(CoreString("Acme-Co"), CoreString("Game!"));
    std::filesystem::create_directories(config + "/Acme_Co/Game_");
    CoreString found;
    EXPECT_TRUE(FindCompanyProductFolder(CoreString(config.c_str()), found));
    EXPECT_EQ(S(found), config + "/Acme_Co/Game_");
    EXPECT_EQ(S(GetPersistentDataPath()), config + "/Acme_Co/Game_");
    EXPECT_FALSE(std::filesystem::exists(config + "/Acme-Co/Game!"));

    SetDataFolder(CoreString("/games/x_Data"));
    EXPECT_EQ(S(GetDataPath()), "/games/x_Data");
}

// Form 2 leaves the product name as it is: a product that names a folder elsewhere is never taken.
TEST_F(ApplicationFoldersTest, AProductNameNeverLeadsOutOfItsCompanyFolder)
{
    ForgetUserFolders();
    const std::string config = m_Root + "/xdg-config/tolvo3d";
    std::filesystem::create_directories(config + "/Acme");
    SetApplicationCompanyAndProductName(CoreString("Acme"), CoreString(".."));
    CoreString found;
    EXPECT_FALSE(FindCompanyProductFolder(CoreString(config.c_str()), found));
    EXPECT_EQ(S(found), config + "/Acme/__");
    SetApplicationCompanyAndProductName(CoreString("Acme"), CoreString("../../.."));
    EXPECT_EQ(S(GetPersistentDataPath()), config + "/Acme/________");
}

TEST_F(ApplicationFoldersTest, NoHomeMeansNoFolder)
{
    SetVariable("XDG_CONFIG_HOME", std::nullopt);
    SetVariable("HOME", std::nullopt);
    ForgetUserFolders();
    SetApplicationCompanyAndProductName(CoreString("A"), CoreString("B"));
    LogTestCapture capture;
    EXPECT_EQ(S(GetPersistentDataPath()), "");
}
