// The platform layer's classes, as the Core module's class list registers them layer by layer.
#pragma once

// The time and input managers under the module name given.
void RegisterInputTypes(const char* module);
