// The object model's further core classes: one registration function per class, as data.
#include "Runtime/BaseClasses/BaseClassesTypes.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ResourceManager.h"
#include "Runtime/BaseClasses/RuntimeInitializeOnLoadManager.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/TypeRegistry.h"

void RegisterBaseClassesTypes(const char* module)
{
    static const RegisterClassFunction kClasses[] = {
        &EditorExtension::RegisterClass,   &NamedObject::RegisterClass,      &GameManager::RegisterClass,
        &GlobalGameManager::RegisterClass, &LevelGameManager::RegisterClass, &TagManager::RegisterClass,
        &DelayedCallManager::RegisterClass, &ResourceManager::RegisterClass,  &RuntimeInitializeOnLoadManager::RegisterClass,
    };
    RegisterClassList(module, kClasses);
}
