// The Core module's class list: each layer registers its own classes, lowest first, so no layer reaches up
// to name the classes of the layers above it.
#include "Runtime/Player/CoreModuleTypes.h"

#include "Runtime/BaseClasses/BaseClassesTypes.h"
#include "Runtime/Camera/CameraTypes.h"
#include "Runtime/Graphics/GraphicsTypes.h"
#include "Runtime/Input/InputTypes.h"
#include "Runtime/Loading/LoadingTypes.h"
#include "Runtime/Network/NetworkTypes.h"
#include "Runtime/Player/PlayerTypes.h"
#include "Runtime/Transform/TransformTypes.h"

const char* const kCoreModuleName = "Core";

void RegisterCoreModuleTypes()
{
    // Each entry registers one layer's classes, with the same signature as a class's own registration.
    static const RegisterClassFunction kLayers[] = {
        &RegisterBaseClassesTypes, &RegisterTransformTypes, &RegisterLoadingTypes,
        &RegisterInputTypes,       &RegisterGraphicsTypes,    &RegisterCameraTypes,    &RegisterNetworkTypes, &RegisterPlayerTypes,
    };
    RegisterClassList(kCoreModuleName, kLayers);
}
