// The camera layer's class list and requirement pairs, as data.
#include "Runtime/Camera/CameraTypes.h"

#include "Runtime/BaseClasses/BaseClassesTypes.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Transform/Transform.h"

void RegisterCameraTypes(const char* module)
{
    static const RegisterClassFunction kClasses[] = {
        &Camera::RegisterClass, &Light::RegisterClass,    &FlareLayer::RegisterClass,  &Halo::RegisterClass,
        &Skybox::RegisterClass, &GUILayer::RegisterClass, &GUIElement::RegisterClass, &GUITexture::RegisterClass,
    };
    RegisterClassList(module, kClasses);
    const ComponentRequirementPair kRequirements[] = {
        {Light::GetClassType(), Transform::GetClassType()},
        {FlareLayer::GetClassType(), Camera::GetClassType()},
        {GUIElement::GetClassType(), Transform::GetClassType()},
        {GUITexture::GetClassType(), Transform::GetClassType()},
        {GUILayer::GetClassType(), Camera::GetClassType()},
        {Camera::GetClassType(), Transform::GetClassType()},
        {Halo::GetClassType(), Transform::GetClassType()},
    };
    AddCoreComponentRequirements(kRequirements);
}
