// Named engine and script messages: each is a static `MessageDescriptor`, collected into the message registry
// at start-up and numbered there (supported-message kinds first, then by name), and the argument record of a
// send (`MessageData`).
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Type.h"
#include "Runtime/Containers/dynamic_array.h"

enum MessageOptions : int32_t
{
    kMessageOptionNone = 0,
    // Script components may receive it.
    kScriptMessage = 1,
    // Not delivered to script components while they are disabled.
    kDontSendToDisabled = 4,
    // Gets one of the lowest ids, which are also bits of a component's 32-bit supported-message mask.
    kSupportedMessage = 8
};

class MessageDescriptor
{
public:
    // Queues the descriptor's append to the message registry with the runtime initialisation (order 0).
    MessageDescriptor(const char* name, int32_t options, const Type* parameterType = nullptr,
                      const char* scriptParameterClassName = nullptr);
    // A parameter that is an engine class, named here and looked up when the table is built (the class may
    // belong to a module that registers later than this static is constructed).
    struct ByClassName
    {
        const char* className;
    };
    MessageDescriptor(const char* name, int32_t options, ByClassName parameterClass,
                      const char* scriptParameterClassName = nullptr);
    MessageDescriptor(const MessageDescriptor&) = delete;
    MessageDescriptor& operator=(const MessageDescriptor&) = delete;

    const char* m_Name;
    const char* m_ScriptParameterClassName;
    const Type* m_ParameterType;
    const char* m_ParameterClassName;
    int32_t m_Options;
    int32_t m_MessageID = -1;
};

// The argument of a send, built by the sender on its stack: the value's type, the value or a pointer to it.
struct MessageData
{
    const Type* type = nullptr;
    intptr_t value = 0;
    int32_t reserved = 0;

    template <class T>
    void SetPointer(T* pointer, const Type* valueType)
    {
        type = valueType;
        value = reinterpret_cast<intptr_t>(pointer);
    }
    template <class T>
    T* GetPointer() const
    {
        return reinterpret_cast<T*>(value);
    }
    void SetInt(int32_t v, const Type* valueType)
    {
        type = valueType;
        value = v;
    }
    int32_t GetInt() const { return static_cast<int32_t>(value); }
};

typedef dynamic_array<MessageDescriptor*> MessageRegistry;

// The registry (created by the first runtime initialisation record, order -1) and its entries by id.
MessageRegistry& GetMessageRegistry();
const MessageDescriptor& GetMessageDescriptorByID(int32_t messageID);
// Number of messages with kSupportedMessage; 0 before the table is built.
int32_t GetSupportedMessageCount();
void SetSupportedMessageCount(int32_t count);
// Appends a descriptor now (the runtime initialisation does this for every static descriptor).
void AppendMessageDescriptor(MessageDescriptor& descriptor);
