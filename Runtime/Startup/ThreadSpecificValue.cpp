// Thread-specific keys and their reset at runtime clean-up.
#include "Runtime/Startup/ThreadSpecificValue.h"

#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Startup/StartupOrder.h"

ThreadSpecificValue::ThreadSpecificValue()
{
    // Keys have no destructor function: the values are borrowed pointers that their owners free.
    m_Created = pthread_key_create(&m_Key, nullptr) == 0;
    RegisterRuntimeInitializeAndCleanup::Register(&m_Handle, nullptr, &ResetKey, kRuntimeOrderThreadSpecificValue,
                                                  this);
}

ThreadSpecificValue::~ThreadSpecificValue()
{
    RegisterRuntimeInitializeAndCleanup::Unregister(m_Handle);
    if (m_Created)
        pthread_key_delete(m_Key);
    m_Created = false;
}

void ThreadSpecificValue::ResetKey(void* self)
{
    ThreadSpecificValue& value = *static_cast<ThreadSpecificValue*>(self);
    if (value.m_Created)
        pthread_key_delete(value.m_Key);
    value.m_Created = pthread_key_create(&value.m_Key, nullptr) == 0;
}
