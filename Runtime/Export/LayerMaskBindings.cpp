#include "Runtime/Export/LayerMaskBindings.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
const int32_t kLayerToNameReportLine = 350;
}

CoreString LayerMaskLayerToName(int32_t layer)
{
    if (static_cast<uint32_t>(layer) >= static_cast<uint32_t>(TagManager::kLayerCount))
    {
        ReportLogMessage(kLayerIndexOutOfBoundsMessage, kLogModeError, "", kLayerToNameReportLine);
        return CoreString();
    }
    const TagManager* tags = GetTagManager();
    return tags != nullptr ? tags->LayerToName(static_cast<uint32_t>(layer)) : CoreString();
}

int32_t LayerMaskNameToLayer(const CoreString& name)
{
    const TagManager* tags = GetTagManager();
    return tags != nullptr ? tags->NameToLayer(name) : -1;
}
