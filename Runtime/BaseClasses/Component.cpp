// The Component class record and its base behaviour.
#include "Runtime/BaseClasses/Component.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/BinaryReadSerializer.h"
#include "Runtime/Serialize/BinaryWriteSerializer.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kComponentSetEnabledUnsupportedFormat =
    "Component of class '%s' does not support SetEnabled calls. Do not call SetEnabled on this class.";
const char* const kComponentNotReferencedFormat = "CheckConsistency: GameObject does not reference component %s. Fixing.";

template <class Serializer>
void TransferComponentGameObject(Serializer& serializer, GameObject*& gameObject)
{
    if ((serializer.GetFlags() & kSerializeIgnoreHierarchyLinks) != 0)
        return;
    serializer.TransferObjectPointer(gameObject, "m_GameObject", kFieldHideInEditor | kFieldFollowReference);
}

template void TransferComponentGameObject(BinaryWriteSerializer&, GameObject*&);
template void TransferComponentGameObject(SwappedBinaryWriteSerializer&, GameObject*&);
template void TransferComponentGameObject(BinaryReadSerializer&, GameObject*&);
template void TransferComponentGameObject(SwappedBinaryReadSerializer&, GameObject*&);
template void TransferComponentGameObject(PPtrRemapSerializer&, GameObject*&);
template void TransferComponentGameObject(TypeTreeBuildSerializer&, GameObject*&);
template void TransferComponentGameObject(ConvertingReadSerializer&, GameObject*&);

TOLVO_IMPLEMENT_OBJECT_CLASS(Component)

void Component::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<Component>("Component", 2, module, false);
    info.classNamespace = "Tolvo";
    RegisterType(info);
}

const char* Component::GetName() const
{
    if (m_GameObject != nullptr)
        return m_GameObject->GetName();
    return GetType()->GetName();
}

void Component::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
}

void Component::SendMessage(const MessageDescriptor& message, MessageData& data)
{
    if (m_GameObject != nullptr)
        m_GameObject->SendMessage(message, data);
}

void Component::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* owner = m_GameObject;
    if (owner == nullptr || owner->GetComponentIndex(this) >= 0)
        return;
    CoreString text = Format(kComponentNotReferencedFormat, GetType()->GetName());
    ReportLogMessage(text.c_str(), kLogModeError, __FILE__, __LINE__, owner->GetInstanceID());
    owner->AppendComponentWithoutAwake(this);
    SetHideFlags(owner->GetHideFlags());
    owner->UpdateSupportedMessages();
    AwakeFromLoad(owner->IsActiveInHierarchy() ? kAwakeFromLoadActivated : kAwakeFromLoadInactive);
}

void Component::SetEnabled(bool enabled)
{
    (void)enabled;
    CoreString text = Format(kComponentSetEnabledUnsupportedFormat, GetType()->GetName());
    ReportLogMessage(text.c_str(), kLogModeWarning, __FILE__, __LINE__);
}
