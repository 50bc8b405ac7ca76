#include "Runtime/Utilities/SystemLanguage.h"

#include <cstdlib>
#include <cstring>

namespace
{
struct LanguageRow
{
    const char* name;
    const char* code;
};

// Indexed by SystemLanguage value; 42 (no language recognised) has neither name nor code.
constexpr LanguageRow kLanguages[kSystemLanguageCount] = {
    {"Afrikaans", "af"},     {"Arabic", "ar"},
    {"Basque", "eu"},        {"Belarusian", "be"},
    {"Bulgarian", "bg"},     {"Catalan", "ca"},
    {"Chinese", "zh"},       {"Czech", "cs"},
    {"Danish", "da"},        {"Dutch", "nl"},
    {"English", "en"},       {"Estonian", "et"},
    {"Faroese", "fo"},       {"Finnish", "fi"},
    {"French", "fr"},        {"German", "de"},
    {"Greek", "el"},         {"Hebrew", "he"},
    {"Hungarian", "hu"},     {"Icelandic", "is"},
    {"Indonesian", "id"},    {"Italian", "it"},
    {"Japanese", "ja"},      {"Korean", "ko"},
    {"Latvian", "lv"},       {"Lithuanian", "lt"},
    {"Norwegian", "no"},     {"Polish", "pl"},
    {"Portuguese", "pt"},    {"Romanian", "ro"},
    {"Russian", "ru"},       {"SerboCroatian", "hr"},
    {"Slovak", "sk"},        {"Slovenian", "sl"},
    {"Spanish", "es"},       {"Swedish", "sv"},
    {"Thai", "th"},          {"Turkish", "tr"},
    {"Ukrainian", "uk"},     {"Vietnamese", "vi"},
    {"ChineseSimplified", "zh-hans"}, {"ChineseTraditional", "zh-hant"},
    {"", ""},
};

// Codes the locale may carry besides the table's own two-letter ones.
struct CodeAlias
{
    const char* code;
    SystemLanguage language;
};
constexpr CodeAlias kAliases[] = {
    {"iw", kSystemLanguageHebrew},
    {"in", kSystemLanguageIndonesian},
    {"sr", kSystemLanguageSerboCroatian},
};

bool InTable(int32_t language)
{
    return language >= 0 && language < kSystemLanguageUnknown;
}

const char* ProcessEnvironment(const char* name)
{
    return std::getenv(name);
}
} // namespace

CoreString GetSystemLanguageCode(int32_t language)
{
    return CoreString(InTable(language) ? kLanguages[language].code : "");
}

const char* GetSystemLanguageName(int32_t language)
{
    return InTable(language) ? kLanguages[language].name : "";
}

SystemLanguage SystemLanguageFromCode(const char* code)
{
    if (code == nullptr)
        return kSystemLanguageUnknown;
    // Only the two-letter rows: "zh" gives Chinese (6), never one of the script variants.
    for (int32_t language = 0; language < kSystemLanguageChineseSimplified; ++language)
    {
        if (std::strcmp(kLanguages[language].code, code) == 0)
            return static_cast<SystemLanguage>(language);
    }
    for (const CodeAlias& alias : kAliases)
    {
        if (std::strcmp(alias.code, code) == 0)
            return alias.language;
    }
    return kSystemLanguageUnknown;
}

CoreString DetectLocaleName(EnvironmentLookup lookup)
{
    const char* value = nullptr;
    for (const char* name : {"LC_MESSAGES", "LC_ALL", "LANG"})
    {
        value = lookup(name);
        if (value != nullptr)
            break;
    }
    if (value != nullptr && value[0] != '\0' && value[1] != '\0')
        return CoreString(value, 2, kMemString);
    return CoreString("en");
}

CoreString GetLocaleName()
{
    return DetectLocaleName(&ProcessEnvironment);
}

SystemLanguage DetectSystemLanguage(EnvironmentLookup lookup)
{
    return SystemLanguageFromCode(DetectLocaleName(lookup).c_str());
}

SystemLanguage GetSystemLanguage()
{
    static const SystemLanguage s_Language = DetectSystemLanguage(&ProcessEnvironment);
    return s_Language;
}
