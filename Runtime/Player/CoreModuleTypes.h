// Registration of the Core module's classes during engine initialisation.
#pragma once

extern const char* const kCoreModuleName; // "Core"

// The pseudo types, then every Core class built so far under the module name "Core". The optional modules
// register theirs through ModuleRegistry::RegisterAllModules, which the player runs at scripting start-up.
void RegisterCoreModuleTypes();
