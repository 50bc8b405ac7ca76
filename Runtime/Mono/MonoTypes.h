// The scripting layer's further core classes, as the core's registration calls each layer in turn.
#pragma once

// MonoScript and MonoManager under the module name given (MonoBehaviour and TextAsset are in the core's class
// table).
void RegisterMonoTypes(const char* module);
