// The transform layer's classes, as the Core module's class list registers them layer by layer.
#pragma once

// Transform and RectTransform under the module name given (after the object model's classes).
void RegisterTransformTypes(const char* module);
