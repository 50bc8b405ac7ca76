// What the asset-bundle module's binding table (AssetBundleModule.bindings) needs: the engine types its rows
// name and the native bodies they call. The custom rows' bodies are in AssetBundleBindings.cpp.
#pragma once

#include "Modules/AssetBundle/AssetBundle.h"
#include "Modules/AssetBundle/AssetBundleLoad.h"
#include "Modules/AssetBundle/AssetBundleManifest.h"
#include "Modules/AssetBundle/AssetBundleScriptingCalls.h"
#include "Modules/AssetBundle/AssetBundleUnload.h"
#include "Modules/AssetBundle/BundleCreateOperation.h"
#include "Runtime/Utilities/Hash128.h"

extern const char* const kStreamedSceneBundleMessage; // "This method cannot be used on a streamed scene AssetBundle."

// Registers the module's internal calls (the module's bindings callback) and installs the managed side of the
// asset loads' class filter.
void RegisterAssetBundleBindings();
