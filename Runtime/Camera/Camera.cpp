// The Camera class record and its image filters.
#include "Runtime/Camera/Camera.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Camera)

namespace
{
void AddFilter(Component& camera, const ImageFilter& filter)
{
    static_cast<Camera&>(camera).AddImageFilter(filter);
}

void RemoveFilter(Component& camera, const ImageFilter& filter)
{
    static_cast<Camera&>(camera).RemoveImageFilter(filter);
}
} // namespace

void Camera::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<Camera>("Camera", 20, module, false, true));
    ScriptRenderHooks& hooks = GetScriptRenderHooks();
    hooks.cameraType = &Camera::GetClassType;
    hooks.addImageFilter = &AddFilter;
    hooks.removeImageFilter = &RemoveFilter;
    hooks.renderObjectList = [] { return &GetRenderManager().GetOnRenderObjectList(); };
}

void Camera::AwakeFromLoad(int mode)
{
    Behaviour::AwakeFromLoad(mode);
    if ((mode & kAwakeFromLoadCreatedFromCode) == 0 || m_GameObject == nullptr)
        return;
    for (int i = 0; i < m_GameObject->GetComponentCount(); ++i)
    {
        Component* component = m_GameObject->GetComponentPtrAtIndex(i);
        if (!component->Is<MonoBehaviour>())
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(component);
        if (behaviour->GetEnabled() && behaviour->IsAddedToManager())
            behaviour->RegisterImageEffect();
    }
}

void Camera::AddImageFilter(const ImageFilter& filter)
{
    m_ImageFilters.push_back(filter);
}

void Camera::RemoveImageFilter(const ImageFilter& filter)
{
    auto it = std::find(m_ImageFilters.begin(), m_ImageFilters.end(), filter);
    if (it != m_ImageFilters.end())
        m_ImageFilters.erase(it);
}
