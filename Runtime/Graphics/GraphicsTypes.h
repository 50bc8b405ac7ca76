// The renderer layer's part of the core's start-up registration.
#pragma once

// The renderer layer's classes are all in the core's class table (CoreModuleTypes); this installs the upload
// fences that loading asks.
void RegisterGraphicsTypes(const char* module);
