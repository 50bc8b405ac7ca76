#include "Runtime/Utilities/SystemLanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
TEST(SystemLanguage, CodesAndNamesByValue)
{
    struct Case
    {
        int32_t language;
        const char* code;
        const char* name;
    };
    const Case cases[] = {
        {0, "af", "Afrikaans"},           {6, "zh", "Chinese"},
        {17, "he", "Hebrew"},             {31, "hr", "SerboCroatian"},
        {39, "vi", "Vietnamese"},         {40, "zh-hans", "ChineseSimplified"},
        {41, "zh-hant", "ChineseTraditional"}, {42, "", ""},
        {57, "", ""},                     {-1, "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(GetSystemLanguageCode(c.language).c_str(), c.code) << c.language;
        EXPECT_STREQ(GetSystemLanguageName(c.language), c.name) << c.language;
    }
    // Every recognised value's code leads back to it, except the two script variants of Chinese.
    for (int32_t language = 0; language < kSystemLanguageChineseSimplified; ++language)
        EXPECT_EQ(SystemLanguageFromCode(GetSystemLanguageCode(language).c_str()), language);
}

TEST(SystemLanguage, CodeAliases)
{
    struct Case
    {
        const char* code;
        SystemLanguage language;
    };
    const Case cases[] = {{"iw", kSystemLanguageHebrew},        {"he", kSystemLanguageHebrew},
                          {"in", kSystemLanguageIndonesian},    {"hr", kSystemLanguageSerboCroatian},
                          {"sr", kSystemLanguageSerboCroatian}, {"zh", kSystemLanguageChinese},
                          {"zh-hans", kSystemLanguageUnknown},  {"xx", kSystemLanguageUnknown},
                          {"", kSystemLanguageUnknown},         {nullptr, kSystemLanguageUnknown}};
    for (const Case& c : cases)
        EXPECT_EQ(SystemLanguageFromCode(c.code), c.language) << (c.code ? c.code : "null");
}

std::map<std::string, std::string> g_Environment;
const char* FakeEnvironment(const char* name)
{
    const auto found = g_Environment.find(name);
    return found == g_Environment.end() ? nullptr : found->second.c_str();
}

TEST(SystemLanguage, LocaleEnvironmentLookup)
{
    struct Case
    {
        std::map<std::string, std::string> environment;
        SystemLanguage language;
        const char* locale;
    };
    const Case cases[] = {
        // LC_ALL is taken before LANG even when it is too short to name a language.
        {{{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}}, kSystemLanguageEnglish, "en"},
        {{{"LANG", "de_DE.UTF-8"}}, kSystemLanguageGerman, "de"},
        {{{"LC_MESSAGES", "iw_IL"}, {"LC_ALL", "fr_FR"}}, kSystemLanguageHebrew, "iw"},
        {{{"LC_MESSAGES", ""}, {"LANG", "de_DE"}}, kSystemLanguageEnglish, "en"},
        {{{"LANG", "sr_RS"}}, kSystemLanguageSerboCroatian, "sr"},
        {{{"LANG", "POSIX"}}, kSystemLanguageUnknown, "PO"},
        {{}, kSystemLanguageEnglish, "en"},
    };
    for (const Case& c : cases)
    {
        g_Environment = c.environment;
        EXPECT_EQ(DetectSystemLanguage(&FakeEnvironment), c.language);
        EXPECT_STREQ(DetectLocaleName(&FakeEnvironment).c_str(), c.locale);
    }
    // The process's answer is found once.
    EXPECT_EQ(GetSystemLanguage(), GetSystemLanguage());
}
} // namespace
