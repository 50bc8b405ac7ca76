// The GameObject class record, its component list and message delivery.
#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/BinaryReadSerializer.h"
#include "Runtime/Serialize/BinaryWriteSerializer.h"

const char* const kSendMessageRestrictedMessage =
    "SendMessage cannot be called during Awake, CheckConsistency, or OnValidate";

TOLVO_IMPLEMENT_OBJECT_CLASS(GameObject)

ComponentPair ComponentPair::FromComponent(Component* component)
{
    if (component == nullptr)
        return ComponentPair{kEmptyTypeIndex, nullptr};
    return ComponentPair{component->GetType()->GetRuntimeTypeIndex(), component};
}

GameObject::GameObject(MemoryLabel label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_Component(label)
{
    m_Name.Clear();
}

GameObject::~GameObject()
{
    m_Name.Reset();
}

void GameObject::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<GameObject>("GameObject", 1, module, false));
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
    m_CullSceneMask = 0x8000000000000000ull;
}

void GameObject::SetName(const char* name)
{
    m_Name.AssignText(name != nullptr ? name : "", GetMemoryLabel());
}

void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component != nullptr)
            m_Component[i].component->SetHideFlags(flags);
    }
}

int GameObject::GetComponentIndex(const Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component == component)
            return static_cast<int>(i);
    }
    return -1;
}

Component* GameObject::QueryComponentByType(const Type* type) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Type::IsDerivedFrom(m_Component[i].typeIndex, type))
            return m_Component[i].component;
    }
    return nullptr;
}

Component* GameObject::QueryComponentByExactType(const Type* type) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].typeIndex == type->GetRuntimeTypeIndex())
            return m_Component[i].component;
    }
    return nullptr;
}

void GameObject::AttachComponent(Component* component)
{
    component->SetGameObjectInternal(this);
    component->SetHideFlags(GetHideFlags());
    UpdateSupportedMessages();
    component->AwakeFromLoad(IsActiveInHierarchy() ? 8 : 0);
}

void GameObject::AppendComponent(Component* component)
{
    m_Component.push_back(ComponentPair::FromComponent(component));
    AttachComponent(component);
}

void GameObject::InsertComponentFirst(Component* component)
{
    m_Component.insert(m_Component.begin(), ComponentPair::FromComponent(component));
    AttachComponent(component);
}

void GameObject::AppendComponentWithoutAwake(Component* component)
{
    m_Component.push_back(ComponentPair::FromComponent(component));
    component->SetGameObjectInternal(this);
}

void GameObject::RemoveComponentAtIndex(int index)
{
    Component* component = m_Component[static_cast<size_t>(index)].component;
    m_Component.erase(m_Component.begin() + index, m_Component.begin() + index + 1);
    if (component != nullptr)
        component->SetGameObjectInternal(nullptr);
    MessageData data;
    data.SetPointer(component, Component::GetClassType());
    SendMessage(kOnDidRemoveComponent, data);
    UpdateSupportedMessages();
}

void GameObject::SendMessage(const MessageDescriptor& message, MessageData& data)
{
    if ((GetExecutionRestrictions() & kExecutionRestrictionNoSendMessage) != 0)
        ReportLogMessage(kSendMessageRestrictedMessage, kLogModeWarning, __FILE__, __LINE__);
    const MessageDispatchTable& table = GetMessageDispatchTable();
    // The count is re-read each time: a handler may add or remove components.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const ComponentPair pair = m_Component[i];
        if (pair.component == nullptr || !table.HasHandler(pair.typeIndex, message.m_MessageID))
            continue;
        const ClassMessageEntry* entry = table.GetEntry(pair.typeIndex);
        if (entry != nullptr)
            table.Dispatch(*entry, pair.component, message.m_MessageID, data);
    }
}

void GameObject::UpdateSupportedMessages()
{
    const uint32_t old = m_SupportedMessages;
    m_SupportedMessages = 0;
    if (IsDestroying())
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component != nullptr)
            m_SupportedMessages |= m_Component[i].component->GetSupportedMessageMask();
    }
    if (m_SupportedMessages == old)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component != nullptr)
            m_Component[i].component->OnSupportedMessagesChanged(m_SupportedMessages);
    }
}

void GameObject::PrepareForDestroy()
{
    m_ActivationState |= kActivationStateDestroying;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component != nullptr)
            m_Component[i].component->PrepareForDestroy();
    }
}

void GameObject::TransformParentHasChanged()
{
    if (m_IsActiveCached == 255)
        return;
    m_IsActiveCached = 255;
}
