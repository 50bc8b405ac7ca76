// The Behaviour class record and its registration with the update managers.
#include "Runtime/BaseClasses/Behaviour.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Behaviour)

void Behaviour::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<Behaviour>("Behaviour", 8, module, true);
    info.initializeClass = &Behaviour::InitializeClass;
    info.cleanupClass = &Behaviour::CleanupClass;
    RegisterType(info);
}

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}

bool Behaviour::ShouldBeRegistered() const
{
    return m_Enabled && m_GameObject != nullptr && m_GameObject->IsActiveInHierarchy();
}

void Behaviour::UpdateEnabledState()
{
    const bool should = ShouldBeRegistered();
    if (should && !m_IsAdded)
    {
        m_IsAdded = true;
        AddToManager();
    }
    else if (!should && m_IsAdded)
    {
        m_IsAdded = false;
        RemoveFromManager();
    }
}

void Behaviour::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    UpdateEnabledState();
}

void Behaviour::AwakeFromLoad(int mode)
{
    Super::AwakeFromLoad(mode);
    UpdateEnabledState();
}

void Behaviour::Deactivate(int operation)
{
    Super::Deactivate(operation);
    if (!m_IsAdded)
        return;
    m_IsAdded = false;
    RemoveFromManager();
}
