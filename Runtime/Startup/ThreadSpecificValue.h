// ThreadSpecificValue: a pthread key declared as a global. The runtime clean-up deletes the key and creates
// a fresh one (order -1000000, after every other clean-up), so a value stored by any thread is forgotten
// between two runs of the runtime; process exit withdraws the record and deletes the key.
#pragma once

#include <pthread.h>

#include <cstdint>

class ThreadSpecificValue
{
public:
    ThreadSpecificValue();
    ~ThreadSpecificValue();
    ThreadSpecificValue(const ThreadSpecificValue&) = delete;
    ThreadSpecificValue& operator=(const ThreadSpecificValue&) = delete;

    void* GetValue() const { return pthread_getspecific(m_Key); }
    void SetValue(void* value) { pthread_setspecific(m_Key, value); }

    uint64_t GetRegistrationHandle() const { return m_Handle; }

private:
    static void ResetKey(void* self);

    pthread_key_t m_Key;
    bool m_Created = false;
    uint64_t m_Handle = 0;
};
