// The application's folder names built from the company and product names of the player settings. This
// holds the part the asset-bundle caches need: the naming forms and the cache folder name.
#pragma once

#include "Runtime/Strings/CoreString.h"

// The company and product names used when no player settings are loaded (the player settings' names win).
void SetApplicationCompanyAndProductName(const CoreString& company, const CoreString& product);

// The scripting API's three folders: the data folder; the per-game folders under the user configuration and
// cache folders (found in form 0, 1 or 2, else the form-3 folder created). Empty when the root is unknown or
// the folder cannot be created. Looked up afresh on every call.
CoreString GetDataPath();
CoreString GetPersistentDataPath();
CoreString GetTemporaryCachePath();
// The company name and the product name in a form, joined by one '/'.
CoreString GetCompanyProductPath(int form);
// root/GetCompanyProductPath(form) for the first form of 0, 1, 2 naming an existing folder (true), else the
// form-3 path (false). A form-2 product name that would leave its company folder ("..", "." or one holding a
// '/') is never taken.
bool FindCompanyProductFolder(const CoreString& root, CoreString& out);

// Applies the rule of a naming form (0 to 3) to one name in place: 0 turns the character after each unsafe
// one into '_', 1 every unsafe character, 2 and 3 the characters \ % : " * < > | . / ? and NUL. A character
// is safe when it is an ASCII letter, digit or white space.
void SanitizeApplicationName(CoreString& name, int form);
// The company name directly followed by the product name, in that form (form 2 leaves the product name
// unchanged; form 3 cleans both with the rule of form 2).
CoreString GetCompanyProductCacheName(int form);
// The form-0 name when a folder of that name exists, else the form-1 one when that exists, else form 3. The
// bare name is resolved against the data folder (the engine's current directory once started), or the
// working directory before the data folder is known.
CoreString FindCompanyProductCacheName();
// The folder name of the player's default asset-bundle cache.
CoreString GetDefaultCacheName();
