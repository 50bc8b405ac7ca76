// Building the message ids and the per-class dispatch.
#include "Runtime/BaseClasses/MessageDispatchTable.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kConflictingDefinitionsPrefix = "There are conflicting definitions of the message: ";
const char* const kConflictingDefinitionsSuffix =
    ". The parameter of one message has to be the same across all definitions of that message.";
const char* const kConflictingOptionsPrefix = "There are conflicting options of the message: ";
const char* const kHandlerParameterMismatchFormat =
    "The message: %s in the class with type index: %d uses a parameter type that is different from the message's "
    "parameter type: %s != %s.";

namespace
{
MessageDispatchTable* g_MessageDispatchTable = nullptr;

void CreateMessageDispatchTable(void*)
{
    if (g_MessageDispatchTable == nullptr)
        g_MessageDispatchTable = TOLVO_NEW(MessageDispatchTable, kMemPermanent)();
}

void DestroyMessageDispatchTable(void*)
{
    TOLVO_DELETE(g_MessageDispatchTable, kMemPermanent);
    g_MessageDispatchTable = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_MessageDispatchTableRegistration(&CreateMessageDispatchTable,
                                                                       &DestroyMessageDispatchTable, 0);

struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

bool SameText(const char* a, const char* b)
{
    return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
}

void ReportError(const CoreString& message)
{
    ReportLogMessage(message.c_str(), kLogModeError);
}
}

MessageDispatchTable& GetMessageDispatchTable()
{
    CreateMessageDispatchTable(nullptr);
    return *g_MessageDispatchTable;
}

MessageDispatchTable::MessageDispatchTable(MessageRegistry* registry) : m_Registry(registry) {}

MessageDispatchTable::~MessageDispatchTable()
{
    Clear();
}

void MessageDispatchTable::Initialize(const Type* root)
{
    m_RootType = root;
    Build();
}

void MessageDispatchTable::Build()
{
    MessageRegistry& registry = m_Registry != nullptr ? *m_Registry : GetMessageRegistry();

    // Engine classes named by message declarations are looked up now that the classes are registered.
    for (MessageDescriptor* descriptor : registry)
    {
        if (descriptor->m_ParameterClassName != nullptr && descriptor->m_ParameterType == nullptr)
            descriptor->m_ParameterType = FindTypeByName(descriptor->m_ParameterClassName);
    }

    std::map<const char*, const MessageDescriptor*, CStringLess> firstDefinitions;
    for (const MessageDescriptor* descriptor : registry)
    {
        auto inserted = firstDefinitions.emplace(descriptor->m_Name, descriptor);
        if (inserted.second)
            continue;
        const MessageDescriptor& first = *inserted.first->second;
        // Script parameter classes are names: two units may spell the same one with their own literals.
        const bool sameScriptClass = SameText(first.m_ScriptParameterClassName, descriptor->m_ScriptParameterClassName);
        if (first.m_ParameterType != descriptor->m_ParameterType || !sameScriptClass)
        {
            // Each difference is its own report.
            const int differences = (first.m_ParameterType != descriptor->m_ParameterType ? 1 : 0) +
                                    (sameScriptClass ? 0 : 1);
            for (int i = 0; i < differences; ++i)
                ReportError(CoreString(kConflictingDefinitionsPrefix) + descriptor->m_Name + kConflictingDefinitionsSuffix);
        }
        if (first.m_Options != descriptor->m_Options)
            ReportError(CoreString(kConflictingOptionsPrefix) + descriptor->m_Name);
    }

    std::stable_sort(registry.begin(), registry.end(), [](const MessageDescriptor* a, const MessageDescriptor* b) {
        const bool aSupported = (a->m_Options & kSupportedMessage) != 0;
        const bool bSupported = (b->m_Options & kSupportedMessage) != 0;
        if (aSupported != bSupported)
            return aSupported;
        return std::strcmp(a->m_Name, b->m_Name) < 0;
    });
    int32_t supported = 0;
    for (uint32_t i = 0; i < registry.size(); ++i)
    {
        registry[i]->m_MessageID = static_cast<int32_t>(i);
        if ((registry[i]->m_Options & kSupportedMessage) != 0)
            ++supported;
    }
    m_SupportedMessageCount = supported;
    if (m_Registry == nullptr)
        SetSupportedMessageCount(supported);
}

void MessageDispatchTable::EnsureClassEntries(const Type* type)
{
    uint32_t needed = 0;
    if (m_RootType != nullptr && m_RootType->GetRuntimeTypeIndex() != Type::kUndefinedTypeIndex)
        needed = m_RootType->GetRuntimeTypeIndex() + m_RootType->GetDescendantCount();
    if (type->GetRuntimeTypeIndex() != Type::kUndefinedTypeIndex && type->GetRuntimeTypeIndex() + 1 > needed)
        needed = type->GetRuntimeTypeIndex() + 1;
    while (m_Classes.size() < needed)
        m_Classes.push_back(TOLVO_NEW(ClassMessageEntry, kMemPermanent)());
}

void MessageDispatchTable::RegisterHandler(const Type* type, const MessageDescriptor& message,
                                           MessageHandler handler, const Type* expectedParameterType)
{
    if (type->GetRuntimeTypeIndex() == Type::kUndefinedTypeIndex || message.m_MessageID < 0)
        return; // not numbered yet: nothing to index by
    EnsureClassEntries(type);
    ClassMessageEntry& entry = *m_Classes[type->GetRuntimeTypeIndex()];
    const uint32_t id = static_cast<uint32_t>(message.m_MessageID);
    while (entry.handlers.size() <= id)
    {
        entry.handlers.push_back(nullptr);
        entry.parameterTypes.push_back(nullptr);
    }
    entry.handlers[id] = handler;
    entry.parameterTypes[id] = expectedParameterType;
}

void MessageDispatchTable::RegisterClassWideHandler(const Type* type, MessageHandler handler,
                                                    ClassCanHandleMessage canHandle)
{
    if (type->GetRuntimeTypeIndex() == Type::kUndefinedTypeIndex)
        return;
    EnsureClassEntries(type);
    ClassMessageEntry& entry = *m_Classes[type->GetRuntimeTypeIndex()];
    entry.classWideHandler = handler;
    entry.classWideCanHandle = canHandle;
}

void MessageDispatchTable::CheckParameterTypes()
{
    MessageRegistry& registry = m_Registry != nullptr ? *m_Registry : GetMessageRegistry();
    if (m_RootType != nullptr)
        EnsureClassEntries(m_RootType);

    // Inheritance: the nearest ancestor that defines a handler wins.
    for (uint32_t i = 0; i < m_Classes.size(); ++i)
    {
        const Type* type = m_RootType != nullptr ? Type::GetTypeByRuntimeTypeIndex(i) : nullptr;
        if (type == nullptr || TypeRegistry::Get() == nullptr)
            continue;
        ClassMessageEntry& entry = *m_Classes[i];
        for (const Type* base = type->GetBaseClass(); base != nullptr; base = base->GetBaseClass())
        {
            const ClassMessageEntry* ancestor = GetEntry(base->GetRuntimeTypeIndex());
            if (ancestor == nullptr)
                continue;
            while (entry.handlers.size() < ancestor->handlers.size())
            {
                entry.handlers.push_back(nullptr);
                entry.parameterTypes.push_back(nullptr);
            }
            for (uint32_t id = 0; id < ancestor->handlers.size(); ++id)
            {
                if (entry.handlers[id] == nullptr && ancestor->handlers[id] != nullptr)
                {
                    entry.handlers[id] = ancestor->handlers[id];
                    entry.parameterTypes[id] = ancestor->parameterTypes[id];
                }
            }
            if (entry.classWideHandler == nullptr && ancestor->classWideHandler != nullptr)
            {
                entry.classWideHandler = ancestor->classWideHandler;
                entry.classWideCanHandle = ancestor->classWideCanHandle;
            }
        }
    }

    m_ClassCount = static_cast<int32_t>(m_Classes.size());
    m_MessageCount = static_cast<int32_t>(registry.size());
    const uint64_t bitCount = static_cast<uint64_t>(m_ClassCount) * static_cast<uint64_t>(m_MessageCount);
    m_HandledBits.clear();
    m_HandledBits.resize_initialized(static_cast<uint32_t>((bitCount + 31) / 32));
    std::fill(m_HandledBits.begin(), m_HandledBits.end(), 0u);

    for (int32_t j = 0; j < m_ClassCount; ++j)
    {
        const ClassMessageEntry& entry = *m_Classes[static_cast<uint32_t>(j)];
        for (int32_t i = 0; i < m_MessageCount; ++i)
        {
            const MessageDescriptor& message = *registry[static_cast<uint32_t>(i)];
            const MessageHandler handler = entry.GetHandler(i);
            const bool handled = handler != nullptr ||
                                 (entry.classWideHandler != nullptr && (message.m_Options & kScriptMessage) != 0);
            if (!handled)
                continue;
            const Type* expected = handler != nullptr ? entry.parameterTypes[static_cast<uint32_t>(i)] : nullptr;
            if (expected != nullptr && expected != message.m_ParameterType)
            {
                ReportError(Format(kHandlerParameterMismatchFormat, message.m_Name, j, expected->GetName(),
                                   message.m_ParameterType != nullptr ? message.m_ParameterType->GetName() : "null"));
                continue;
            }
            const uint64_t bit = static_cast<uint64_t>(i) * static_cast<uint32_t>(m_ClassCount) + static_cast<uint32_t>(j);
            m_HandledBits[static_cast<uint32_t>(bit >> 5)] |= 1u << (bit & 31);
        }
    }
}

void MessageDispatchTable::Dispatch(const ClassMessageEntry& entry, Object* receiver, int32_t messageID,
                                    MessageData& data) const
{
    if (MessageHandler handler = entry.GetHandler(messageID))
        handler(receiver, messageID, data);
    else if (entry.classWideHandler != nullptr)
        entry.classWideHandler(receiver, messageID, data);
}

bool MessageDispatchTable::CanHandleMessage(Object* receiver, uint32_t typeIndex, const MessageDescriptor& message) const
{
    const ClassMessageEntry* entry = GetEntry(typeIndex);
    if (entry == nullptr)
        return false;
    if (entry->GetHandler(message.m_MessageID) != nullptr)
        return true;
    if (entry->classWideHandler != nullptr && (message.m_Options & kScriptMessage) != 0)
    {
        MessageData empty;
        return entry->classWideCanHandle != nullptr && entry->classWideCanHandle(receiver, message.m_MessageID, empty);
    }
    return false;
}

bool MessageDispatchTable::SendMessage(Object* receiver, const MessageDescriptor& message, MessageData& data) const
{
    if (receiver == nullptr)
        return false;
    const uint32_t typeIndex = receiver->GetCachedTypeIndex();
    if (!HasHandler(typeIndex, message.m_MessageID))
        return false;
    Dispatch(*m_Classes[typeIndex], receiver, message.m_MessageID, data);
    return true;
}

void MessageDispatchTable::Clear()
{
    m_RootType = nullptr;
    m_HandledBits.FreeStorage();
    for (ClassMessageEntry* entry : m_Classes)
        TOLVO_DELETE(entry, kMemPermanent);
    m_Classes.FreeStorage();
    m_ClassCount = 0;
    m_MessageCount = 0;
}
