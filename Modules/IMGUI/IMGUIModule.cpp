// The module's interface object: style records under the default label, the GUIStyle class from its handle.
#include "Modules/IMGUI/IMGUIModule.h"

#include "Modules/IMGUI/GUIStyle.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/ManagedClassHandles.h"
#include "Runtime/Mono/ManagedInvocation.h"

ManagedClass* IMGUIModule::GetGUIStyleClass()
{
    return GetManagedClassHandle(kManagedClass_IMGUI_GUIStyle).m_Class;
}

GUIStyle* IMGUIModule::CreateGUIStyle()
{
    return TOLVO_NEW(GUIStyle, kMemDefault)();
}

void IMGUIModule::DestroyGUIStyle(GUIStyle* style)
{
    TOLVO_DELETE(style, kMemDefault);
}

void IMGUIModule::AssignGUIStyle(GUIStyle& destination, const GUIStyle& source)
{
    destination = source;
}

void IMGUIModule::ReadGUIStyle(BinaryReadSerializer& reader, GUIStyle& style)
{
    ::ReadGUIStyle(reader, style);
}

void IMGUIModule::ReadGUIStyle(SwappedBinaryReadSerializer& reader, GUIStyle& style)
{
    ::ReadGUIStyle(reader, style);
}

void IMGUIModule::RegisterGUIBehaviour(BehaviourListNode& node)
{
    node.Unlink();
    m_GUIBehaviours.PushBack(node);
}

int32_t IMGUIModule::GetGUITargetMask(ManagedClass*)
{
    return 1;
}

int32_t IMGUIModule::RunOnGUI(int32_t, void*, int32_t, int32_t, ManagedMethod* onGUI, int32_t behaviour)
{
    Object* object = FindInstanceIDInObjectMap(behaviour);
    ManagedObject* instance = object != nullptr ? object->GetManagedWrapperHandle().GetTarget() : nullptr;
    if (instance == nullptr || onGUI == nullptr)
        return 0;
    ManagedInvocation invocation(instance, onGUI);
    invocation.m_LogContext = behaviour;
    invocation.InvokeVoid();
    return 0;
}
