// The message registry and the descriptors' registration.
#include "Runtime/BaseClasses/MessageDescriptor.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
MessageRegistry* g_MessageRegistry = nullptr;
int32_t g_SupportedMessageCount = 0;

void CreateMessageRegistry(void*)
{
    if (g_MessageRegistry == nullptr)
        g_MessageRegistry = TOLVO_NEW(MessageRegistry, kMemPermanent)(kMemDynamicArray);
}

void DestroyMessageRegistry(void*)
{
    TOLVO_DELETE(g_MessageRegistry, kMemPermanent);
    g_MessageRegistry = nullptr;
    g_SupportedMessageCount = 0;
}

void AppendDescriptorCallback(void* descriptor)
{
    AppendMessageDescriptor(*static_cast<MessageDescriptor*>(descriptor));
}

RegisterRuntimeInitializeAndCleanup s_MessageRegistryRegistration(&CreateMessageRegistry, &DestroyMessageRegistry,
                                                                  -1);
}

MessageDescriptor::MessageDescriptor(const char* name, int32_t options, const Type* parameterType,
                                     const char* scriptParameterClassName)
    : m_Name(name), m_ScriptParameterClassName(scriptParameterClassName), m_ParameterType(parameterType),
      m_ParameterClassName(nullptr), m_Options(options)
{
    RegisterRuntimeInitializeAndCleanup::Register(&AppendDescriptorCallback, nullptr, 0, this);
}

MessageDescriptor::MessageDescriptor(const char* name, int32_t options, ByClassName parameterClass,
                                     const char* scriptParameterClassName)
    : m_Name(name), m_ScriptParameterClassName(scriptParameterClassName), m_ParameterType(nullptr),
      m_ParameterClassName(parameterClass.className), m_Options(options)
{
    RegisterRuntimeInitializeAndCleanup::Register(&AppendDescriptorCallback, nullptr, 0, this);
}

MessageRegistry& GetMessageRegistry()
{
    CreateMessageRegistry(nullptr);
    return *g_MessageRegistry;
}

void AppendMessageDescriptor(MessageDescriptor& descriptor)
{
    GetMessageRegistry().push_back(&descriptor);
}

const MessageDescriptor& GetMessageDescriptorByID(int32_t messageID)
{
    return *GetMessageRegistry()[static_cast<uint32_t>(messageID)];
}

int32_t GetSupportedMessageCount()
{
    return g_SupportedMessageCount;
}

void SetSupportedMessageCount(int32_t count)
{
    g_SupportedMessageCount = count;
}
