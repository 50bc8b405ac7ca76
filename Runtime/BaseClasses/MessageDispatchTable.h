// Which class handles which message: per-class handlers by message id, inherited from base classes, and a
// dense bit array (message id x runtime type index) that answers "does this class handle it" with one test.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/Containers/dynamic_array.h"

class Object;

typedef void (*MessageHandler)(Object* receiver, int32_t messageID, MessageData& data);
typedef bool (*ClassCanHandleMessage)(Object* receiver, int32_t messageID, MessageData& data);

// Reported by the table; the first two are followed by the message name (and, for the first, kConflicting-
// DefinitionsSuffix), the third is a format with the message name, type index and the two type names.
extern const char* const kConflictingDefinitionsPrefix;
extern const char* const kConflictingDefinitionsSuffix;
extern const char* const kConflictingOptionsPrefix;
extern const char* const kHandlerParameterMismatchFormat;

struct ClassMessageEntry
{
    dynamic_array<MessageHandler> handlers{kMemPermanent};
    dynamic_array<const Type*> parameterTypes{kMemPermanent};
    MessageHandler classWideHandler = nullptr;
    ClassCanHandleMessage classWideCanHandle = nullptr;

    MessageHandler GetHandler(int32_t messageID) const
    {
        return static_cast<uint32_t>(messageID) < handlers.size() ? handlers[static_cast<uint32_t>(messageID)]
                                                                  : nullptr;
    }
};

class MessageDispatchTable
{
public:
    // A table over the global message registry, or over a registry of its own (tests).
    explicit MessageDispatchTable(MessageRegistry* registry = nullptr);
    ~MessageDispatchTable();
    MessageDispatchTable(const MessageDispatchTable&) = delete;
    MessageDispatchTable& operator=(const MessageDispatchTable&) = delete;

    // Stores the root class (`Object`) and builds: checks declarations, sorts and numbers them.
    void Initialize(const Type* root);
    void Build();
    void RegisterHandler(const Type* type, const MessageDescriptor& message, MessageHandler handler,
                         const Type* expectedParameterType);
    void RegisterClassWideHandler(const Type* type, MessageHandler handler, ClassCanHandleMessage canHandle);
    // Inherits handlers from base classes, builds the bit array and checks the handlers' parameter types.
    void CheckParameterTypes();

    bool HasHandler(uint32_t typeIndex, int32_t messageID) const
    {
        if (typeIndex >= static_cast<uint32_t>(m_ClassCount) || static_cast<uint32_t>(messageID) >= static_cast<uint32_t>(m_MessageCount))
            return false;
        const uint64_t bit = static_cast<uint64_t>(messageID) * static_cast<uint32_t>(m_ClassCount) + typeIndex;
        return (m_HandledBits[static_cast<uint32_t>(bit >> 5)] & (1u << (bit & 31))) != 0;
    }
    void Dispatch(const ClassMessageEntry& entry, Object* receiver, int32_t messageID, MessageData& data) const;
    bool CanHandleMessage(Object* receiver, uint32_t typeIndex, const MessageDescriptor& message) const;
    // The send rule: when the receiver's class handles the message, its handler is called. True when called.
    bool SendMessage(Object* receiver, const MessageDescriptor& message, MessageData& data) const;
    const ClassMessageEntry* GetEntry(uint32_t typeIndex) const
    {
        return typeIndex < m_Classes.size() ? m_Classes[typeIndex] : nullptr;
    }
    void Clear();

    int32_t GetSupportedMessageCount() const { return m_SupportedMessageCount; }

private:
    void EnsureClassEntries(const Type* type);

    MessageRegistry* m_Registry;
    const Type* m_RootType = nullptr;
    dynamic_array<uint32_t> m_HandledBits{kMemPermanent};
    dynamic_array<ClassMessageEntry*> m_Classes{kMemPermanent};
    int32_t m_ClassCount = 0;
    int32_t m_MessageCount = 0;
    int32_t m_SupportedMessageCount = 0;
};

// The global table (created by the runtime initialisation under label Permanent).
MessageDispatchTable& GetMessageDispatchTable();
