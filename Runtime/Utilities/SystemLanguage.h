// SystemLanguage: the languages the player reports, with each value's English name and two-letter code, and
// the platform's lookup of the user's language from the locale environment.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

enum SystemLanguage : int32_t
{
    kSystemLanguageAfrikaans = 0,
    kSystemLanguageChinese = 6,
    kSystemLanguageEnglish = 10,
    kSystemLanguageGerman = 15,
    kSystemLanguageHebrew = 17,
    kSystemLanguageIndonesian = 20,
    kSystemLanguageSerboCroatian = 31,
    kSystemLanguageChineseSimplified = 40,
    kSystemLanguageChineseTraditional = 41,
    kSystemLanguageUnknown = 42,
    kSystemLanguageCount = 43
};

// The value's code ("zh-hans" for 40); empty for 42 and for any value outside 0..41.
CoreString GetSystemLanguageCode(int32_t language);
// The value's English name ("SerboCroatian" for 31); empty for 42 and outside the table.
const char* GetSystemLanguageName(int32_t language);
// The value for a two-letter code: the table's codes plus "iw" (Hebrew), "in" (Indonesian) and "sr" (31);
// any other code, and null, give 42.
SystemLanguage SystemLanguageFromCode(const char* code);

typedef const char* (*EnvironmentLookup)(const char* name);
// The two-letter language of the locale: the first of "LC_MESSAGES", "LC_ALL" and "LANG" that is set (even
// when empty) gives its first two characters, or "en" when it is shorter or none is set.
CoreString DetectLocaleName(EnvironmentLookup lookup);
// DetectLocaleName over the process environment.
CoreString GetLocaleName();
// The language of the locale: the first of "LC_MESSAGES", "LC_ALL" and "LANG" that is set; its first two
// characters are the code, or "en" when it is shorter.
SystemLanguage DetectSystemLanguage(EnvironmentLookup lookup);
// DetectSystemLanguage over the process environment, found on the first call and cached.
SystemLanguage GetSystemLanguage();
