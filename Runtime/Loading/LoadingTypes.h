// The loading layer's classes, as the Core module's class list registers them layer by layer.
#pragma once

// PreloadData under the module name given (after the object model's classes).
void RegisterLoadingTypes(const char* module);
