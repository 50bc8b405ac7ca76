// Patching loaded asset bundles: each bundle is replaced by a newer build of the same bundle while the game
// runs. The objects of the old bundles that are in memory keep their instance ids and managed wrappers: the
// old bundles are unloaded keeping the ids of their files, the patch bundles (same file names, so the same
// ids) are loaded, and each object produced from a patch is handed the wrapper of the object it replaces.
// A patch that is refused (other file names, other bundle name, unreadable) leaves its original loaded.
#pragma once

#include <vector>

#include "Runtime/Strings/CoreString.h"

class AssetBundle;

extern const char* const kPatchCountMismatchMessage;  // "Incorrect number of patch bundles. %d asset bundles were provided, but %d patch bundles were"
extern const char* const kPatchInternalNameMessage;   // "Bundle at index %d has internal name '%s', but patch bundle has internal name '%s'"
extern const char* const kPatchTypeChangedMessage;    // "Object at local file identifier %lld in asset bundle ... was of type '%s', but ..."
extern const char* const kPatchScriptMissingMessage;  // "Could not find MonoScript for MonoBehavior or ScriptableObject at ..."

// Main thread. bundles[i] is replaced by the bundle at patchPaths[i].
void PatchAssetBundles(const std::vector<AssetBundle*>& bundles, const std::vector<CoreString>& patchPaths);

// Rebuilds what assets derive from loaded data once patching has replaced them; installed by the code that
// owns those assets (none installed: nothing to rebuild).
typedef void (*ReawakeAssetsAfterPatchingFunction)();
void SetReawakeAssetsAfterPatchingFunction(ReawakeAssetsAfterPatchingFunction function);
