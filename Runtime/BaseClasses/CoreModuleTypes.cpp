// The Core module's class list: one registration function per class, as data.
#include "Runtime/BaseClasses/CoreModuleTypes.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Transform/Transform.h"

const char* const kCoreModuleName = "Core";

void RegisterCoreModuleTypes()
{
    typedef void (*RegisterClassFunction)(const char* module);
    static const RegisterClassFunction kCoreClasses[] = {
        &EditorExtension::RegisterClass, &NamedObject::RegisterClass,       &GameManager::RegisterClass,
        &GlobalGameManager::RegisterClass, &LevelGameManager::RegisterClass, &TagManager::RegisterClass,
        &GameObject::RegisterClass,        &Component::RegisterClass,        &Transform::RegisterClass,
        &Behaviour::RegisterClass,
    };
    RegisterPseudoTypes();
    for (RegisterClassFunction registerClass : kCoreClasses)
        registerClass(kCoreModuleName);
}
