// The module's answer to the core's bundle questions (the installed AssetBundleModuleInterface).
#pragma once

#include "Runtime/BaseClasses/AssetBundleModuleInterface.h"

AssetBundleModuleInterface& GetAssetBundleModuleImplementation();
// The module's class registrations (safe to call more than once; tests call it directly).
void RegisterAssetBundleClasses(const char* module);
