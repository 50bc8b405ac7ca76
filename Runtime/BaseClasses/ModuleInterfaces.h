// The core's reach into optional modules: one pointer per module interface, null until the module installs
// its implementation and again after the module's clean-up. Callers fetch, test for null and skip their work
// when the module is absent. The operations the core calls are declared beside this table
// (PhysicsModuleInterface.h, AnimationModuleInterface.h, AssetBundleModuleInterface.h), so the core never
// includes a module's headers.
#pragma once

// X(interface class, accessor suffix)
#define TOLVO_MODULE_INTERFACE_LIST(X)                                                                           \
    X(Physics2DModuleInterface, Physics2DModuleInterface)                                                       \
    X(ClothModuleInterface, ClothModuleInterface)                                                               \
    X(PhysicsModuleInterface, PhysicsModuleInterface)                                                           \
    X(TextRenderingModuleInterface, TextRenderingModuleInterface)                                               \
    X(ScreenCaptureModuleInterface, ScreenCaptureModuleInterface)                                               \
    X(IMGUIModuleInterface, IMGUIModuleInterface)                                                               \
    X(KNetModuleInterface, KNetModuleInterface)                                                                 \
    X(OcclusionCullingModuleInterface, OcclusionCullingModuleInterface)                                         \
    X(GlobalIlluminationModuleInterface, GlobalIlluminationModuleInterface)                                     \
    X(ParticleSystemModuleInterface, ParticleSystemModuleInterface)                                             \
    X(AudioModuleInterface, AudioModuleInterface)                                                               \
    X(AnimationModuleInterface, AnimationModuleInterface)                                                       \
    X(VehiclesModuleInterface, VehiclesModuleInterface)                                                         \
    X(VRDevice, VRDeviceInterface)                                                                              \
    X(RaycastModuleInterface, RaycastModuleInterface)                                                           \
    X(ClusterNetworkModuleInterface, ClusterNetworkModuleInterface)                                             \
    X(VideoModuleInterface, VideoModuleInterface)                                                               \
    X(UIModuleInterface, UIModuleInterface)                                                                     \
    X(TerrainModuleInterface, TerrainModuleInterface)                                                           \
    X(LegacyAnimationModuleInterface, LegacyAnimationModuleInterface)                                           \
    X(TerrainPhysicsInterface, TerrainPhysicsInterface)                                                         \
    X(AssetBundleModuleInterface, AssetBundleModuleInterface)                                                   \
    X(UnusedModuleInterfaceSlot, UnusedModuleInterfaceSlot)

#define TOLVO_DECLARE_MODULE_INTERFACE(type, suffix)                                                             \
    class type;                                                                                                  \
    type* Get##suffix();                                                                                         \
    void Set##suffix(type* moduleInterface);
TOLVO_MODULE_INTERFACE_LIST(TOLVO_DECLARE_MODULE_INTERFACE)
#undef TOLVO_DECLARE_MODULE_INTERFACE
