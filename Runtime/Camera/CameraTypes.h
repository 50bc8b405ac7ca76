// The camera layer's classes, as the Core module's class list registers them layer by layer.
#pragma once

// Cameras, lights, sky, halos, flares and the screen-space GUI elements under the module name given, with their
// requirement pairs (after Transform).
void RegisterCameraTypes(const char* module);
