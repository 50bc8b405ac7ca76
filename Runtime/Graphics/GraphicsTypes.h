// The renderer layer's classes, as the Core module's class list registers them layer by layer.
#pragma once

// The renderer components and the mesh asset under the module name given, with their requirement pairs (after Transform); and
// installs the upload fences that loading asks.
void RegisterGraphicsTypes(const char* module);
