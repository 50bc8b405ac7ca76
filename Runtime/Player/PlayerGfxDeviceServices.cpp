#include "Runtime/Player/PlayerGfxDeviceServices.h"

#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Player/BuildSettings.h"

void InstallGfxDevicePlayerServices()
{
    GetGfxDeviceServices().getBuildGraphicsAPIs = [](int32_t* out, int32_t capacity) -> int32_t {
        const BuildSettings* settings = GetBuildSettingsOrNull();
        if (settings == nullptr)
            return -1;
        // The list comes from the data files: never more entries than the caller has room for.
        const int32_t count = int32_t(settings->m_GraphicsAPIs.size());
        const int32_t copied = count < capacity ? count : capacity;
        for (int32_t i = 0; i < copied; ++i)
            out[i] = settings->m_GraphicsAPIs[i];
        return copied;
    };
}
