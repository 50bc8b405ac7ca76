#include <gtest/gtest.h>

#include "Runtime/Player/ApplicationPaths.h"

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
