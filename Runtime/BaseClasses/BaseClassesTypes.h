// The object model's further core classes (those outside the core's class table), and the helper each layer's
// registration unit uses for its class list.
#pragma once

#include <cstddef>

typedef void (*RegisterClassFunction)(const char* module);

// Registers each class of the list under the module name given, in order.
template <size_t N>
void RegisterClassList(const char* module, const RegisterClassFunction (&classes)[N])
{
    for (RegisterClassFunction registerClass : classes)
        registerClass(module);
}

// The object model's classes outside the core's class table (the object bases and the managers) under the
// module name given.
void RegisterBaseClassesTypes(const char* module);
