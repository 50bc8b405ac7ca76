// The module's interface object: style records under the default label, the GUIStyle class from its handle.
#include "Modules/IMGUI/IMGUIModule.h"

#include "Modules/IMGUI/GUIStyle.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/ManagedClassHandles.h"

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
