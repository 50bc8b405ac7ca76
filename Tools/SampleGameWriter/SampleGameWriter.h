// The sample game: a player copy beside its "<Name>_Data" folder holding the game managers, the preloaded
// script asset, one scene whose GameObject carries the sample script, and the managed runtime staged by the
// build. Written at build time (./project.sh play) and by the player's end-to-end test.
#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Strings/CoreString.h"

extern const char* const kSampleGameDefaultName;     // "SampleGame"
extern const char* const kSampleGameCompanyName;     // "Tolvo Samples"
extern const char* const kSampleGameProductName;     // "Sample Game"
extern const char* const kSampleGameScriptClass;     // "SampleCounter"
extern const char* const kSampleGameAssembly;        // "Assembly-CSharp.dll"
extern const char* const kSampleGameSceneName;       // "Assets/Scenes/Main.tolvo"
extern const char* const kSampleGameUpdatesPrefKey;  // "SampleCounter.Updates"

struct SampleGameDescription
{
    // The game lands here as <name> (the player copy) and <name>_Data.
    CoreString outputFolder;
    CoreString name{kSampleGameDefaultName};
    // Copied as the game's executable; empty writes the data folder only.
    CoreString playerExecutable;
    // The staged runtime ("Managed" with the engine and game assemblies, "Mono/x86/libmono.so", "Mono/etc"),
    // copied into the data folder as it is.
    CoreString runtimeFolder;
    // The scenes the build settings list (an empty list makes a game without a first scene).
    bool withScene = true;
    // Plug-in names the build settings ask to preload.
    dynamic_array<CoreString> preloadedPlugins;
};

// The data folder of a description: outputFolder/name + "_Data".
CoreString GetSampleGameDataFolder(const SampleGameDescription& description);

// Writes the game; false with the reason in error (when given) on the first failure. Needs the object model
// (InitializeStandaloneObjectModel) of the calling process; the scripting runtime is not started.
bool WriteSampleGame(const SampleGameDescription& description, CoreString* error = nullptr);
