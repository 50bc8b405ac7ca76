// The list of the engine's optional modules, registered in one fixed order. The function is defined by the
// modules' aggregate library (Modules/), which every executable using the ModuleRegistry links.
#pragma once

// Calls the 54 module registration functions in their fixed order.
void RegisterAllModules();
