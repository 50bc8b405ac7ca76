#include "Runtime/Mono/MonoTypes.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"

void RegisterMonoTypes(const char* module)
{
    MonoScript::RegisterClass(module);
    MonoManager::RegisterClass(module);
}
