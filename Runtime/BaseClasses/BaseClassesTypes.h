// The object model's own classes, as the Core module's class list registers them layer by layer.
#pragma once

// The pseudo types, then the object model's classes (objects, game objects, components, behaviours and the
// managers) under the module name given.
void RegisterBaseClassesTypes(const char* module);
