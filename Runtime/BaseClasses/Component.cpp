// The Component class record and its base behaviour.
#include "Runtime/BaseClasses/Component.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/BinaryReadSerializer.h"
#include "Runtime/Serialize/BinaryWriteSerializer.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kComponentSetEnabledUnsupportedFormat =
    "Component of class '%s' does not support SetEnabled calls. Do not call SetEnabled on this class.";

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

void Component::SetEnabled(bool enabled)
{
    (void)enabled;
    CoreString text = Format(kComponentSetEnabledUnsupportedFormat, GetType()->GetName());
    ReportLogMessage(text.c_str(), kLogModeWarning, __FILE__, __LINE__);
}
