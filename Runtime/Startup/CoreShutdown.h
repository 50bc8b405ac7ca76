// The core's part of engine shut-down: the registries' clean-up work in its fixed order.
#pragma once

// Runs, once per call: the module clean-up callbacks (when a module registry exists), engine callback
// array 19, destroyObjects (the object model's destruction of all objects; may be null), arrays 20 and 21,
// then the start-up table's clean-up pass. The log file is released by the caller afterwards.
void ShutdownCoreRegistries(void (*destroyObjects)());
