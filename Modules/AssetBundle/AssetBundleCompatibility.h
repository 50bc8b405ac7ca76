// The two checks a freshly opened bundle passes before scripts see it: the AssetBundle object must carry the
// runtime-compatibility field, and every serialized file stored without type trees must hold only classes
// whose layout hash equals the one this player was built with. Both only fill an error text.
#pragma once

#include "Runtime/Strings/CoreString.h"

class AssetBundle;

extern const char* const kBundleNotRuntimeCompatibleMessage;  // "The AssetBundle '%s' could not be loaded because it is not compatible with this newer version ..."
extern const char* const kBundleIncompatibleScriptsMessage;   // "... because it references scripts that are not compatible ..."
extern const char* const kBundleIncompatibleClassesMessage;   // "... because it contains run-time classes of incompatible version. ..."

// error becomes empty on success, the formatted message on failure.
bool CheckBundleRuntimeCompatibility(const AssetBundle& bundle, const CoreString& bundleName, CoreString& error);
// The file must be open in the serialized-object manager under filePath. error is replaced only on failure.
bool CheckSerializedFileTypeHashes(const CoreString& filePath, const CoreString& bundleName, CoreString& error);
