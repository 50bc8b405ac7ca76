#include "Runtime/BaseClasses/ApplicationInfo.h"

namespace
{
BundleVersionReader g_BundleVersionReader = nullptr;
}

CoreString ApplicationInfo::GetVersion() const
{
    return g_BundleVersionReader != nullptr ? g_BundleVersionReader() : CoreString();
}

ApplicationInfo& GetApplicationInfo()
{
    static ApplicationInfo s_Info;
    return s_Info;
}

void SetBundleVersionReader(BundleVersionReader reader)
{
    g_BundleVersionReader = reader;
}

bool AdvertisingIdRequests::RequestForScript(ManagedObject* callback)
{
    (void)callback;
    m_State = 1;
    return false;
}

bool AdvertisingIdRequests::AddListener(void* listener)
{
    Mutex::AutoLock lock(m_Mutex);
    m_NativeListeners.push_back(listener);
    m_State = 1;
    return false;
}

size_t AdvertisingIdRequests::GetListenerCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_NativeListeners.size();
}

AdvertisingIdRequests& GetAdvertisingIdRequests()
{
    static AdvertisingIdRequests s_Requests;
    return s_Requests;
}

bool IsWorldPlaying()
{
    return true;
}
