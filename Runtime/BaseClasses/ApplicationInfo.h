// What the scripting API's `Application` asks of the platform: the application information (fixed answers
// in the standalone player, the version from the player settings), advertising-identifier requests (queued,
// never answered) and the world-is-playing flag.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Strings/CoreString.h"
#include "Runtime/Threads/Mutex.h"

struct ManagedObject;

class ApplicationInfo
{
public:
    CoreString GetIdentifier() const { return CoreString(); }
    CoreString GetInstallerName() const { return CoreString(); }
    // A copy of the player settings' "bundleVersion" (empty while no settings are loaded).
    CoreString GetVersion() const;
    int32_t GetInstallMode() const { return 0; }
    int32_t GetSandboxType() const { return 0; }
};
ApplicationInfo& GetApplicationInfo();

// The player settings install how their "bundleVersion" is read; the object model cannot include them.
typedef CoreString (*BundleVersionReader)();
void SetBundleVersionReader(BundleVersionReader reader);

class AdvertisingIdRequests
{
public:
    // Marks a request made and answers false: no identifier ever comes in the player. No handle is kept on the
    // delegate, since no result would ever release it.
    bool RequestForScript(ManagedObject* callback);
    bool AddListener(void* listener);
    int32_t GetState() const { return m_State; }
    size_t GetListenerCount();

private:
    int32_t m_State = 0;
    std::vector<void*> m_NativeListeners;
    Mutex m_Mutex;
};
AdvertisingIdRequests& GetAdvertisingIdRequests();

bool IsWorldPlaying();
