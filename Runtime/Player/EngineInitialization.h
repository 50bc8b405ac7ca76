// The engine's two-step start (without and then with graphics), the process-wide run-time start and clean-up,
// and the first scene. Main thread only, before the frame loop.
#pragma once

#include "Runtime/Strings/CoreString.h"

class LoadSceneOperation;

extern const char* const kInitializeEngineFailedMessage;     // "PlayerInitEngineNoGraphics: InitializeEngine failed\n"
extern const char* const kNoGlobalGameManagersFormat;        // "No GlobalGameManagers file was found at %s, ..."
extern const char* const kNoGraphicsSettingsLoadFailedFormat; // "PlayerInitEngineNoGraphics settings: %s\n"
extern const char* const kInitializeEngineGraphicsFailedMessage; // "PlayerInitEngineGraphics: ..."
extern const char* const kGraphicsManagersLoadFailedFormat;  // "PlayerInitEngineGraphics: %s\n"

void RuntimeInitialize();
void RuntimeCleanup();
bool IsRuntimeInitialized();

bool PlayerInitEngineNoGraphics(const CoreString& dataFolder);
bool InitializeEngine();
bool PlayerInitEngineGraphics(bool batchMode);
bool InitializeEngineGraphics(bool batchMode);
void RegisterBuiltinResourceRemaps(const CoreString& dataFolder);

// A new empty active scene, the before-first-scene callbacks, then LoadFirstLevel.
LoadSceneOperation* PlayerLoadFirstScene(bool async);
// The build's first scene as "level0"; with no scene in the build an error is logged and nothing is loaded.
LoadSceneOperation* LoadFirstLevel(bool async);
