#include "Runtime/Camera/ShadowSupport.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

bool SupportsShadowMaps(const GraphicsCaps& caps)
{
    return caps.hasShadows && caps.hasRenderToCubemap && caps.npotRT > 0;
}

bool SupportsShadowMaps()
{
    return SupportsShadowMaps(GetGraphicsCaps());
}
