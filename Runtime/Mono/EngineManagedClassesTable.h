// The engine managed classes table as data: every class and method of "TolvoEngine.CoreModule.dll" that
// native code uses, in table order (a position is the entry's index), with its lookup. EngineManagedClasses.cpp
// builds the table from it, the invokers read their methods from it, and the runtime test checks the core
// module against every row.
#pragma once

// E(identifier, lookup, namespace, class or "Enclosing/Nested" path, method name or nullptr)
#define TOLVO_ENGINE_MANAGED_CLASSES(E) \
    E(Allocator, OptionalClass, "Tolvo.Collections", "Allocator", nullptr) \
    E(DeallocateOnJobCompletionAttribute, RequiredClass, "Tolvo.Collections", "DeallocateOnJobCompletionAttribute", nullptr) \
    E(NativeContainerAttribute, RequiredClass, "Tolvo.Collections.LowLevel.Unsafe", "NativeContainerAttribute", nullptr) \
    E(NativeContainerIsAtomicWriteOnlyAttribute, RequiredClass, "Tolvo.Collections.LowLevel.Unsafe", "NativeContainerIsAtomicWriteOnlyAttribute", nullptr) \
    E(NativeContainerIsReadOnlyAttribute, RequiredClass, "Tolvo.Collections.LowLevel.Unsafe", "NativeContainerIsReadOnlyAttribute", nullptr) \
    E(NativeContainerNeedsThreadIndexAttribute, RequiredClass, "Tolvo.Collections.LowLevel.Unsafe", "NativeContainerNeedsThreadIndexAttribute", nullptr) \
    E(NativeContainerSupportsDeallocateOnJobCompletionAttribute, RequiredClass, "Tolvo.Collections.LowLevel.Unsafe", "NativeContainerSupportsDeallocateOnJobCompletionAttribute", nullptr) \
    E(NativeContainerSupportsDeferredConvertListToArray, RequiredClass, "Tolvo.Collections.LowLevel.Unsafe", "NativeContainerSupportsDeferredConvertListToArray", nullptr) \
    E(NativeContainerSupportsMinMaxWriteRestrictionAttribute, RequiredClass, "Tolvo.Collections.LowLevel.Unsafe", "NativeContainerSupportsMinMaxWriteRestrictionAttribute", nullptr) \
    E(NativeDisableContainerSafetyRestrictionAttribute, RequiredClass, "Tolvo.Collections.LowLevel.Unsafe", "NativeDisableContainerSafetyRestrictionAttribute", nullptr) \
    E(NativeDisableUnsafePtrRestrictionAttribute, RequiredClass, "Tolvo.Collections.LowLevel.Unsafe", "NativeDisableUnsafePtrRestrictionAttribute", nullptr) \
    E(NativeSetClassTypeToNullOnScheduleAttribute, RequiredClass, "Tolvo.Collections.LowLevel.Unsafe", "NativeSetClassTypeToNullOnScheduleAttribute", nullptr) \
    E(NativeSetThreadIndexAttribute, RequiredClass, "Tolvo.Collections.LowLevel.Unsafe", "NativeSetThreadIndexAttribute", nullptr) \
    E(NativeDisableParallelForRestrictionAttribute, RequiredClass, "Tolvo.Collections", "NativeDisableParallelForRestrictionAttribute", nullptr) \
    E(NativeFixedLengthAttribute, RequiredClass, "Tolvo.Collections", "NativeFixedLengthAttribute", nullptr) \
    E(NativeMatchesParallelForLengthAttribute, RequiredClass, "Tolvo.Collections", "NativeMatchesParallelForLengthAttribute", nullptr) \
    E(ReadOnlyAttribute, RequiredClass, "Tolvo.Collections", "ReadOnlyAttribute", nullptr) \
    E(WriteOnlyAttribute, RequiredClass, "Tolvo.Collections", "WriteOnlyAttribute", nullptr) \
    E(_AndroidJNIHelper, OptionalClass, "TolvoEngine", "_AndroidJNIHelper", nullptr) \
    E(AndroidJNIHelper, OptionalClass, "TolvoEngine", "AndroidJNIHelper", nullptr) \
    E(AnimationCurve, RequiredClass, "TolvoEngine", "AnimationCurve", nullptr) \
    E(Application_Internal_ApplicationWantsToQuit, RequiredMethod, "TolvoEngine", "Application", "Internal_ApplicationWantsToQuit") \
    E(Application_CallLogCallback, RequiredMethod, "TolvoEngine", "Application", "CallLogCallback") \
    E(Application_CallLowMemory, RequiredMethod, "TolvoEngine", "Application", "CallLowMemory") \
    E(Application_Internal_ApplicationQuit, RequiredMethod, "TolvoEngine", "Application", "Internal_ApplicationQuit") \
    E(Application_InvokeOnBeforeRender, RequiredMethod, "TolvoEngine", "Application", "InvokeOnBeforeRender") \
    E(AssemblyIsEditorAssembly, RequiredClass, "TolvoEngine", "AssemblyIsEditorAssembly", nullptr) \
    E(AsyncOperation, RequiredClass, "TolvoEngine", "AsyncOperation", nullptr) \
    E(AsyncOperation_InvokeCompletionEvent, RequiredMethod, "TolvoEngine", "AsyncOperation", "InvokeCompletionEvent") \
    E(AttributeHelperEngine_CheckIsEditorScript, RequiredMethod, "TolvoEngine", "AttributeHelperEngine", "CheckIsEditorScript") \
    E(AttributeHelperEngine_GetDefaultExecutionOrderFor, RequiredMethod, "TolvoEngine", "AttributeHelperEngine", "GetDefaultExecutionOrderFor") \
    E(AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion, RequiredMethod, "TolvoEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion") \
    E(AttributeHelperEngine_GetRequiredComponents, RequiredMethod, "TolvoEngine", "AttributeHelperEngine", "GetRequiredComponents") \
    E(Behaviour, OptionalClass, "TolvoEngine", "Behaviour", nullptr) \
    E(BitStream, OptionalClass, "TolvoEngine", "BitStream", nullptr) \
    E(BoneWeight, OptionalClass, "TolvoEngine", "BoneWeight", nullptr) \
    E(BootConfigData_WrapBootConfigData, RequiredMethod, "TolvoEngine", "BootConfigData", "WrapBootConfigData") \
    E(Bounds, OptionalClass, "TolvoEngine", "Bounds", nullptr) \
    E(BoundsInt, OptionalClass, "TolvoEngine", "BoundsInt", nullptr) \
    E(CachedAssetBundle, OptionalClass, "TolvoEngine", "CachedAssetBundle", nullptr) \
    E(CacheIndex, OptionalClass, "TolvoEngine", "CacheIndex", nullptr) \
    E(Camera, OptionalClass, "TolvoEngine", "Camera", nullptr) \
    E(Camera_FireOnPostRender, RequiredMethod, "TolvoEngine", "Camera", "FireOnPostRender") \
    E(Camera_FireOnPreCull, RequiredMethod, "TolvoEngine", "Camera", "FireOnPreCull") \
    E(Camera_FireOnPreRender, RequiredMethod, "TolvoEngine", "Camera", "FireOnPreRender") \
    E(ClassLibraryInitializer_Init, RequiredMethod, "TolvoEngine", "ClassLibraryInitializer", "Init") \
    E(Color, OptionalClass, "TolvoEngine", "Color", nullptr) \
    E(Color32, OptionalClass, "TolvoEngine", "Color32", nullptr) \
    E(ColorGamut, OptionalClass, "TolvoEngine", "ColorGamut", nullptr) \
    E(Component, RequiredClass, "TolvoEngine", "Component", nullptr) \
    E(ComputeBuffer, OptionalClass, "TolvoEngine", "ComputeBuffer", nullptr) \
    E(ContextMenu, RequiredClass, "TolvoEngine", "ContextMenu", nullptr) \
    E(Coroutine, RequiredClass, "TolvoEngine", "Coroutine", nullptr) \
    E(CullingGroup_SendEvents, RequiredMethod, "TolvoEngine", "CullingGroup", "SendEvents") \
    E(CustomRenderTexture, OptionalClass, "TolvoEngine", "CustomRenderTexture", nullptr) \
    E(CustomRenderTextureUpdateZone, OptionalClass, "TolvoEngine", "CustomRenderTextureUpdateZone", nullptr) \
    E(DefaultExecutionOrder, OptionalClass, "TolvoEngine", "DefaultExecutionOrder", nullptr) \
    E(DiagnosticSwitch, OptionalClass, "TolvoEngine", "DiagnosticSwitch", nullptr) \
    E(DiagnosticSwitch_AppendDiagnosticSwitchToList, OptionalMethod, "TolvoEngine", "DiagnosticSwitch", "AppendDiagnosticSwitchToList") \
    E(Display, OptionalClass, "TolvoEngine", "Display", nullptr) \
    E(Display_FireDisplaysUpdated, RequiredMethod, "TolvoEngine", "Display", "FireDisplaysUpdated") \
    E(Display_RecreateDisplayList, RequiredMethod, "TolvoEngine", "Display", "RecreateDisplayList") \
    E(EnumInfo_CreateEnumInfoFromNativeEnum, OptionalMethod, "TolvoEngine", "EnumInfo", "CreateEnumInfoFromNativeEnum") \
    E(TolvoEventBase, OptionalClass, "TolvoEngine.Events", "TolvoEventBase", nullptr) \
    E(ExcludeFromObjectFactoryAttribute, OptionalClass, "TolvoEngine", "ExcludeFromObjectFactoryAttribute", nullptr) \
    E(ExcludeFromPresetAttribute, OptionalClass, "TolvoEngine", "ExcludeFromPresetAttribute", nullptr) \
    E(LightDataGI, OptionalClass, "TolvoEngine.Experimental.GlobalIllumination", "LightDataGI", nullptr) \
    E(Lightmapping_RequestLights, OptionalMethod, "TolvoEngine.Experimental.GlobalIllumination", "Lightmapping", "RequestLights") \
    E(PlayerLoopSystemInternal, RequiredClass, "TolvoEngine.Experimental.LowLevel", "PlayerLoopSystemInternal", nullptr) \
    E(CameraPlayable, RequiredClass, "TolvoEngine.Experimental.Playables", "CameraPlayable", nullptr) \
    E(MaterialEffectPlayable, RequiredClass, "TolvoEngine.Experimental.Playables", "MaterialEffectPlayable", nullptr) \
    E(TextureMixerPlayable, RequiredClass, "TolvoEngine.Experimental.Playables", "TextureMixerPlayable", nullptr) \
    E(TexturePlayableOutput, RequiredClass, "TolvoEngine.Experimental.Playables", "TexturePlayableOutput", nullptr) \
    E(EarlyUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate", nullptr) \
    E(EarlyUpdate_ClearIntermediateRenderers, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/ClearIntermediateRenderers", nullptr) \
    E(EarlyUpdate_ClearLines, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/ClearLines", nullptr) \
    E(EarlyUpdate_CloudWebServicesUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/CloudWebServicesUpdate", nullptr) \
    E(EarlyUpdate_DeliverIosPlatformEvents, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/DeliverIosPlatformEvents", nullptr) \
    E(EarlyUpdate_DirectorSampleTime, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/DirectorSampleTime", nullptr) \
    E(EarlyUpdate_DispatchEventQueueEvents, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/DispatchEventQueueEvents", nullptr) \
    E(EarlyUpdate_ExecuteMainThreadJobs, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/ExecuteMainThreadJobs", nullptr) \
    E(EarlyUpdate_GpuTimestamp, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/GpuTimestamp", nullptr) \
    E(EarlyUpdate_NewInputBeginFrame, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/NewInputBeginFrame", nullptr) \
    E(EarlyUpdate_PerformanceAnalyticsUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/PerformanceAnalyticsUpdate", nullptr) \
    E(EarlyUpdate_PhysicsResetInterpolatedTransformPosition, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/PhysicsResetInterpolatedTransformPosition", nullptr) \
    E(EarlyUpdate_PlayerCleanupCachedData, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/PlayerCleanupCachedData", nullptr) \
    E(EarlyUpdate_PollHtcsPlayerConnection, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/PollHtcsPlayerConnection", nullptr) \
    E(EarlyUpdate_PollPlayerConnection, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/PollPlayerConnection", nullptr) \
    E(EarlyUpdate_PresentBeforeUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/PresentBeforeUpdate", nullptr) \
    E(EarlyUpdate_ProcessMouseInWindow, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/ProcessMouseInWindow", nullptr) \
    E(EarlyUpdate_ProcessRemoteInput, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/ProcessRemoteInput", nullptr) \
    E(EarlyUpdate_ProfilerStartFrame, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/ProfilerStartFrame", nullptr) \
    E(EarlyUpdate_RendererNotifyInvisible, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/RendererNotifyInvisible", nullptr) \
    E(EarlyUpdate_ResetFrameStatsAfterPresent, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/ResetFrameStatsAfterPresent", nullptr) \
    E(EarlyUpdate_ScriptRunDelayedStartupFrame, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/ScriptRunDelayedStartupFrame", nullptr) \
    E(EarlyUpdate_SpriteAtlasManagerUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/SpriteAtlasManagerUpdate", nullptr) \
    E(EarlyUpdate_TangoUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/TangoUpdate", nullptr) \
    E(EarlyUpdate_TolvoConnectClientUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/TolvoConnectClientUpdate", nullptr) \
    E(EarlyUpdate_TolvoWebRequestUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/TolvoWebRequestUpdate", nullptr) \
    E(EarlyUpdate_UpdateAllTolvoWebStreams, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/UpdateAllTolvoWebStreams", nullptr) \
    E(EarlyUpdate_UpdateAsyncReadbackManager, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/UpdateAsyncReadbackManager", nullptr) \
    E(EarlyUpdate_UpdateCanvasRectTransform, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/UpdateCanvasRectTransform", nullptr) \
    E(EarlyUpdate_UpdateInputManager, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/UpdateInputManager", nullptr) \
    E(EarlyUpdate_UpdateKinect, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/UpdateKinect", nullptr) \
    E(EarlyUpdate_UpdateMainGameViewRect, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/UpdateMainGameViewRect", nullptr) \
    E(EarlyUpdate_UpdatePreloading, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/UpdatePreloading", nullptr) \
    E(EarlyUpdate_UpdateTextureStreamingManager, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/UpdateTextureStreamingManager", nullptr) \
    E(EarlyUpdate_XRUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/XRUpdate", nullptr) \
    E(FixedUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "FixedUpdate", nullptr) \
    E(FixedUpdate_AudioFixedUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "FixedUpdate/AudioFixedUpdate", nullptr) \
    E(FixedUpdate_ClearLines, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "FixedUpdate/ClearLines", nullptr) \
    E(FixedUpdate_DirectorFixedSampleTime, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "FixedUpdate/DirectorFixedSampleTime", nullptr) \
    E(FixedUpdate_DirectorFixedUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "FixedUpdate/DirectorFixedUpdate", nullptr) \
    E(FixedUpdate_DirectorFixedUpdatePostPhysics, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "FixedUpdate/DirectorFixedUpdatePostPhysics", nullptr) \
    E(FixedUpdate_LegacyFixedAnimationUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "FixedUpdate/LegacyFixedAnimationUpdate", nullptr) \
    E(FixedUpdate_NewInputBeginFixedUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "FixedUpdate/NewInputBeginFixedUpdate", nullptr) \
    E(FixedUpdate_NewInputEndFixedUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "FixedUpdate/NewInputEndFixedUpdate", nullptr) \
    E(FixedUpdate_Physics2DFixedUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "FixedUpdate/Physics2DFixedUpdate", nullptr) \
    E(FixedUpdate_PhysicsFixedUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "FixedUpdate/PhysicsFixedUpdate", nullptr) \
    E(FixedUpdate_ScriptRunBehaviourFixedUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "FixedUpdate/ScriptRunBehaviourFixedUpdate", nullptr) \
    E(FixedUpdate_ScriptRunDelayedFixedFrameRate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "FixedUpdate/ScriptRunDelayedFixedFrameRate", nullptr) \
    E(FixedUpdate_ScriptRunDelayedTasks, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "FixedUpdate/ScriptRunDelayedTasks", nullptr) \
    E(FixedUpdate_XRFixedUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "FixedUpdate/XRFixedUpdate", nullptr) \
    E(Initialization, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "Initialization", nullptr) \
    E(Initialization_AsyncUploadTimeSlicedUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "Initialization/AsyncUploadTimeSlicedUpdate", nullptr) \
    E(Initialization_PlayerUpdateTime, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "Initialization/PlayerUpdateTime", nullptr) \
    E(Initialization_SynchronizeInputs, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "Initialization/SynchronizeInputs", nullptr) \
    E(Initialization_SynchronizeState, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "Initialization/SynchronizeState", nullptr) \
    E(Initialization_XREarlyUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "Initialization/XREarlyUpdate", nullptr) \
    E(PostLateUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate", nullptr) \
    E(PostLateUpdate_BatchModeUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/BatchModeUpdate", nullptr) \
    E(PostLateUpdate_ClearImmediateRenderers, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/ClearImmediateRenderers", nullptr) \
    E(PostLateUpdate_DirectorLateUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/DirectorLateUpdate", nullptr) \
    E(PostLateUpdate_DirectorRenderImage, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/DirectorRenderImage", nullptr) \
    E(PostLateUpdate_EnlightenRuntimeUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/EnlightenRuntimeUpdate", nullptr) \
    E(PostLateUpdate_ExecuteGameCenterCallbacks, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/ExecuteGameCenterCallbacks", nullptr) \
    E(PostLateUpdate_FinishFrameRendering, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/FinishFrameRendering", nullptr) \
    E(PostLateUpdate_GUIClearEvents, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/GUIClearEvents", nullptr) \
    E(PostLateUpdate_InputEndFrame, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/InputEndFrame", nullptr) \
    E(PostLateUpdate_MemoryFrameMaintenance, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/MemoryFrameMaintenance", nullptr) \
    E(PostLateUpdate_ParticlesLegacyUpdateAllParticleSystems, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/ParticlesLegacyUpdateAllParticleSystems", nullptr) \
    E(PostLateUpdate_ParticleSystemEndUpdateAll, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/ParticleSystemEndUpdateAll", nullptr) \
    E(PostLateUpdate_PhysicsSkinnedClothBeginUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/PhysicsSkinnedClothBeginUpdate", nullptr) \
    E(PostLateUpdate_PhysicsSkinnedClothFinishUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/PhysicsSkinnedClothFinishUpdate", nullptr) \
    E(PostLateUpdate_PlayerEmitCanvasGeometry, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/PlayerEmitCanvasGeometry", nullptr) \
    E(PostLateUpdate_PlayerSendFrameComplete, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/PlayerSendFrameComplete", nullptr) \
    E(PostLateUpdate_PlayerSendFramePostPresent, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/PlayerSendFramePostPresent", nullptr) \
    E(PostLateUpdate_PlayerSendFrameStarted, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/PlayerSendFrameStarted", nullptr) \
    E(PostLateUpdate_PlayerUpdateCanvases, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/PlayerUpdateCanvases", nullptr) \
    E(PostLateUpdate_PresentAfterDraw, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/PresentAfterDraw", nullptr) \
    E(PostLateUpdate_ProcessWebSendMessages, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/ProcessWebSendMessages", nullptr) \
    E(PostLateUpdate_ProfilerEndFrame, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/ProfilerEndFrame", nullptr) \
    E(PostLateUpdate_ProfilerSynchronizeStats, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/ProfilerSynchronizeStats", nullptr) \
    E(PostLateUpdate_ResetInputAxis, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/ResetInputAxis", nullptr) \
    E(PostLateUpdate_ScriptRunDelayedDynamicFrameRate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/ScriptRunDelayedDynamicFrameRate", nullptr) \
    E(PostLateUpdate_ShaderHandleErrors, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/ShaderHandleErrors", nullptr) \
    E(PostLateUpdate_SortingGroupsUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/SortingGroupsUpdate", nullptr) \
    E(PostLateUpdate_ThreadedLoadingDebug, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/ThreadedLoadingDebug", nullptr) \
    E(PostLateUpdate_TriggerEndOfFrameCallbacks, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/TriggerEndOfFrameCallbacks", nullptr) \
    E(PostLateUpdate_UpdateAllRenderers, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/UpdateAllRenderers", nullptr) \
    E(PostLateUpdate_UpdateAllSkinnedMeshes, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/UpdateAllSkinnedMeshes", nullptr) \
    E(PostLateUpdate_UpdateAudio, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/UpdateAudio", nullptr) \
    E(PostLateUpdate_UpdateCanvasRectTransform, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/UpdateCanvasRectTransform", nullptr) \
    E(PostLateUpdate_UpdateCaptureScreenshot, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/UpdateCaptureScreenshot", nullptr) \
    E(PostLateUpdate_UpdateCustomRenderTextures, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/UpdateCustomRenderTextures", nullptr) \
    E(PostLateUpdate_UpdateRectTransform, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/UpdateRectTransform", nullptr) \
    E(PostLateUpdate_UpdateResolution, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/UpdateResolution", nullptr) \
    E(PostLateUpdate_UpdateSubstance, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/UpdateSubstance", nullptr) \
    E(PostLateUpdate_UpdateVideo, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/UpdateVideo", nullptr) \
    E(PostLateUpdate_UpdateVideoTextures, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/UpdateVideoTextures", nullptr) \
    E(PostLateUpdate_XRPostPresent, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate/XRPostPresent", nullptr) \
    E(PreLateUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreLateUpdate", nullptr) \
    E(PreLateUpdate_AIUpdatePostScript, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreLateUpdate/AIUpdatePostScript", nullptr) \
    E(PreLateUpdate_ConstraintManagerUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreLateUpdate/ConstraintManagerUpdate", nullptr) \
    E(PreLateUpdate_DirectorDeferredEvaluate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreLateUpdate/DirectorDeferredEvaluate", nullptr) \
    E(PreLateUpdate_DirectorUpdateAnimationBegin, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreLateUpdate/DirectorUpdateAnimationBegin", nullptr) \
    E(PreLateUpdate_DirectorUpdateAnimationEnd, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreLateUpdate/DirectorUpdateAnimationEnd", nullptr) \
    E(PreLateUpdate_EndGraphicsJobsLate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreLateUpdate/EndGraphicsJobsLate", nullptr) \
    E(PreLateUpdate_LegacyAnimationUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreLateUpdate/LegacyAnimationUpdate", nullptr) \
    E(PreLateUpdate_ParticleSystemBeginUpdateAll, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreLateUpdate/ParticleSystemBeginUpdateAll", nullptr) \
    E(PreLateUpdate_ScriptRunBehaviourLateUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreLateUpdate/ScriptRunBehaviourLateUpdate", nullptr) \
    E(PreLateUpdate_KNetUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreLateUpdate/KNetUpdate", nullptr) \
    E(PreLateUpdate_UpdateMasterServerInterface, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreLateUpdate/UpdateMasterServerInterface", nullptr) \
    E(PreLateUpdate_UpdateNetworkManager, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreLateUpdate/UpdateNetworkManager", nullptr) \
    E(PreUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreUpdate", nullptr) \
    E(PreUpdate_AIUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreUpdate/AIUpdate", nullptr) \
    E(PreUpdate_CheckTexFieldInput, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreUpdate/CheckTexFieldInput", nullptr) \
    E(PreUpdate_IMGUISendQueuedEvents, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreUpdate/IMGUISendQueuedEvents", nullptr) \
    E(PreUpdate_NewInputUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreUpdate/NewInputUpdate", nullptr) \
    E(PreUpdate_Physics2DUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreUpdate/Physics2DUpdate", nullptr) \
    E(PreUpdate_PhysicsUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreUpdate/PhysicsUpdate", nullptr) \
    E(PreUpdate_SendMouseEvents, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreUpdate/SendMouseEvents", nullptr) \
    E(PreUpdate_UpdateVideo, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreUpdate/UpdateVideo", nullptr) \
    E(PreUpdate_WindUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "PreUpdate/WindUpdate", nullptr) \
    E(Update, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "Update", nullptr) \
    E(Update_DirectorUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "Update/DirectorUpdate", nullptr) \
    E(Update_ScriptRunBehaviourUpdate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "Update/ScriptRunBehaviourUpdate", nullptr) \
    E(Update_ScriptRunDelayedDynamicFrameRate, RequiredClass, "TolvoEngine.Experimental.PlayerLoop", "Update/ScriptRunDelayedDynamicFrameRate", nullptr) \
    E(AsyncGPUReadbackRequest, OptionalClass, "TolvoEngine.Experimental.Rendering", "AsyncGPUReadbackRequest", nullptr) \
    E(CameraProperties, OptionalClass, "TolvoEngine.Experimental.Rendering", "CameraProperties", nullptr) \
    E(CoreCameraValues, OptionalClass, "TolvoEngine.Experimental.Rendering", "CoreCameraValues", nullptr) \
    E(CullResults, OptionalClass, "TolvoEngine.Experimental.Rendering", "CullResults", nullptr) \
    E(DrawShadowsSettings, OptionalClass, "TolvoEngine.Experimental.Rendering", "DrawShadowsSettings", nullptr) \
    E(RenderPipelineManager_CleanupRenderPipeline, RequiredMethod, "TolvoEngine.Experimental.Rendering", "RenderPipelineManager", "CleanupRenderPipeline") \
    E(RenderPipelineManager_DoRenderLoop_Internal, RequiredMethod, "TolvoEngine.Experimental.Rendering", "RenderPipelineManager", "DoRenderLoop_Internal") \
    E(ScriptableCullingParameters, OptionalClass, "TolvoEngine.Experimental.Rendering", "ScriptableCullingParameters", nullptr) \
    E(ShadowSplitData, OptionalClass, "TolvoEngine.Experimental.Rendering", "ShadowSplitData", nullptr) \
    E(SupportedRenderingFeatures_FallbackMixedLightingModeByRef, RequiredMethod, "TolvoEngine.Experimental.Rendering", "SupportedRenderingFeatures", "FallbackMixedLightingModeByRef") \
    E(SupportedRenderingFeatures_IsLightmapBakeTypeSupportedByRef, RequiredMethod, "TolvoEngine.Experimental.Rendering", "SupportedRenderingFeatures", "IsLightmapBakeTypeSupportedByRef") \
    E(SupportedRenderingFeatures_IsLightmapsModeSupportedByRef, RequiredMethod, "TolvoEngine.Experimental.Rendering", "SupportedRenderingFeatures", "IsLightmapsModeSupportedByRef") \
    E(SupportedRenderingFeatures_IsMixedLightingModeSupportedByRef, RequiredMethod, "TolvoEngine.Experimental.Rendering", "SupportedRenderingFeatures", "IsMixedLightingModeSupportedByRef") \
    E(VisibleLight, OptionalClass, "TolvoEngine.Experimental.Rendering", "VisibleLight", nullptr) \
    E(VisibleReflectionProbe, OptionalClass, "TolvoEngine.Experimental.Rendering", "VisibleReflectionProbe", nullptr) \
    E(SpriteBone, RequiredClass, "TolvoEngine.Experimental.R2O", "SpriteBone", nullptr) \
    E(ExposedReference_1, OptionalClass, "TolvoEngine", "ExposedReference`1", nullptr) \
    E(FailedToLoadScriptObject, RequiredClass, "TolvoEngine", "FailedToLoadScriptObject", nullptr) \
    E(Gradient, RequiredClass, "TolvoEngine", "Gradient", nullptr) \
    E(GradientAlphaKey, OptionalClass, "TolvoEngine", "GradientAlphaKey", nullptr) \
    E(GradientColorKey, OptionalClass, "TolvoEngine", "GradientColorKey", nullptr) \
    E(Hash128, OptionalClass, "TolvoEngine", "Hash128", nullptr) \
    E(HelpURLAttribute, OptionalClass, "TolvoEngine", "HelpURLAttribute", nullptr) \
    E(HideInInspector, OptionalClass, "TolvoEngine", "HideInInspector", nullptr) \
    E(HostData, OptionalClass, "TolvoEngine", "HostData", nullptr) \
    E(ImageEffectAfterScale, OptionalClass, "TolvoEngine", "ImageEffectAfterScale", nullptr) \
    E(ImageEffectOpaque, OptionalClass, "TolvoEngine", "ImageEffectOpaque", nullptr) \
    E(ImageEffectTransformsToLDR, OptionalClass, "TolvoEngine", "ImageEffectTransformsToLDR", nullptr) \
    E(ISerializationCallbackReceiver, RequiredClass, "TolvoEngine", "ISerializationCallbackReceiver", nullptr) \
    E(ISerializationCallbackReceiver_OnAfterDeserialize, RequiredMethod, "TolvoEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize") \
    E(ISerializationCallbackReceiver_OnBeforeSerialize, RequiredMethod, "TolvoEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize") \
    E(Keyframe, RequiredClass, "TolvoEngine", "Keyframe", nullptr) \
    E(LayerMask, OptionalClass, "TolvoEngine", "LayerMask", nullptr) \
    E(LightmapData, OptionalClass, "TolvoEngine", "LightmapData", nullptr) \
    E(LOD, OptionalClass, "TolvoEngine", "LOD", nullptr) \
    E(ManagedStreamHelpers_ManagedStreamLength, RequiredMethod, "TolvoEngine", "ManagedStreamHelpers", "ManagedStreamLength") \
    E(ManagedStreamHelpers_ManagedStreamRead, RequiredMethod, "TolvoEngine", "ManagedStreamHelpers", "ManagedStreamRead") \
    E(ManagedStreamHelpers_ManagedStreamSeek, RequiredMethod, "TolvoEngine", "ManagedStreamHelpers", "ManagedStreamSeek") \
    E(Matrix4x4, OptionalClass, "TolvoEngine", "Matrix4x4", nullptr) \
    E(MonoBehaviour, RequiredClass, "TolvoEngine", "MonoBehaviour", nullptr) \
    E(PlayerConnection_ConnectedCallbackInternal, RequiredMethod, "TolvoEngine.Networking.PlayerConnection", "PlayerConnection", "ConnectedCallbackInternal") \
    E(PlayerConnection_DisconnectedCallback, RequiredMethod, "TolvoEngine.Networking.PlayerConnection", "PlayerConnection", "DisconnectedCallback") \
    E(PlayerConnection_MessageCallbackInternal, RequiredMethod, "TolvoEngine.Networking.PlayerConnection", "PlayerConnection", "MessageCallbackInternal") \
    E(NetworkMessageInfo, OptionalClass, "TolvoEngine", "NetworkMessageInfo", nullptr) \
    E(NetworkPlayer, OptionalClass, "TolvoEngine", "NetworkPlayer", nullptr) \
    E(NetworkViewID, OptionalClass, "TolvoEngine", "NetworkViewID", nullptr) \
    E(Object, RequiredClass, "TolvoEngine", "Object", nullptr) \
    E(Plane, OptionalClass, "TolvoEngine", "Plane", nullptr) \
    E(Playable, RequiredClass, "TolvoEngine.Playables", "Playable", nullptr) \
    E(PlayableAsset, RequiredClass, "TolvoEngine.Playables", "PlayableAsset", nullptr) \
    E(PlayableAsset_Internal_CreatePlayable, RequiredMethod, "TolvoEngine.Playables", "PlayableAsset", "Internal_CreatePlayable") \
    E(PlayableAsset_Internal_GetPlayableAssetDuration, RequiredMethod, "TolvoEngine.Playables", "PlayableAsset", "Internal_GetPlayableAssetDuration") \
    E(PlayableBehaviour, RequiredClass, "TolvoEngine.Playables", "PlayableBehaviour", nullptr) \
    E(PlayableGraph, OptionalClass, "TolvoEngine.Playables", "PlayableGraph", nullptr) \
    E(PlayableHandle, OptionalClass, "TolvoEngine.Playables", "PlayableHandle", nullptr) \
    E(PlayableOutput, RequiredClass, "TolvoEngine.Playables", "PlayableOutput", nullptr) \
    E(PlayableOutputHandle, OptionalClass, "TolvoEngine.Playables", "PlayableOutputHandle", nullptr) \
    E(ScriptPlayableOutput, RequiredClass, "TolvoEngine.Playables", "ScriptPlayableOutput", nullptr) \
    E(PreferBinarySerialization, RequiredClass, "TolvoEngine", "PreferBinarySerialization", nullptr) \
    E(CustomSampler, OptionalClass, "TolvoEngine.Profiling", "CustomSampler", nullptr) \
    E(Profiler, OptionalClass, "TolvoEngine.Profiling", "Profiler", nullptr) \
    E(Recorder, OptionalClass, "TolvoEngine.Profiling", "Recorder", nullptr) \
    E(Sampler, OptionalClass, "TolvoEngine.Profiling", "Sampler", nullptr) \
    E(PropertyName, OptionalClass, "TolvoEngine", "PropertyName", nullptr) \
    E(Quaternion, OptionalClass, "TolvoEngine", "Quaternion", nullptr) \
    E(Rect, OptionalClass, "TolvoEngine", "Rect", nullptr) \
    E(RectInt, OptionalClass, "TolvoEngine", "RectInt", nullptr) \
    E(RectOffset, OptionalClass, "TolvoEngine", "RectOffset", nullptr) \
    E(RectTransform_SendReapplyDrivenProperties, RequiredMethod, "TolvoEngine", "RectTransform", "SendReapplyDrivenProperties") \
    E(CommandBuffer, OptionalClass, "TolvoEngine.Rendering", "CommandBuffer", nullptr) \
    E(GPUFence, OptionalClass, "TolvoEngine.Rendering", "GPUFence", nullptr) \
    E(GraphicsDeviceType, OptionalClass, "TolvoEngine.Rendering", "GraphicsDeviceType", nullptr) \
    E(ReflectionProbeBlendInfo, OptionalClass, "TolvoEngine.Rendering", "ReflectionProbeBlendInfo", nullptr) \
    E(SphericalHarmonicsL2, OptionalClass, "TolvoEngine.Rendering", "SphericalHarmonicsL2", nullptr) \
    E(RenderTexture, OptionalClass, "TolvoEngine", "RenderTexture", nullptr) \
    E(Resolution, OptionalClass, "TolvoEngine", "Resolution", nullptr) \
    E(ResourceRequest, RequiredClass, "TolvoEngine", "ResourceRequest", nullptr) \
    E(RPC, OptionalClass, "TolvoEngine", "RPC", nullptr) \
    E(SceneManager, RequiredClass, "TolvoEngine.SceneManagement", "SceneManager", nullptr) \
    E(SceneManager_Internal_ActiveSceneChanged, RequiredMethod, "TolvoEngine.SceneManagement", "SceneManager", "Internal_ActiveSceneChanged") \
    E(SceneManager_Internal_SceneLoaded, RequiredMethod, "TolvoEngine.SceneManagement", "SceneManager", "Internal_SceneLoaded") \
    E(SceneManager_Internal_SceneUnloaded, RequiredMethod, "TolvoEngine.SceneManagement", "SceneManager", "Internal_SceneUnloaded") \
    E(ScriptableObject, RequiredClass, "TolvoEngine", "ScriptableObject", nullptr) \
    E(SendMouseEvents_DoSendMouseEvents, RequiredMethod, "TolvoEngine", "SendMouseEvents", "DoSendMouseEvents") \
    E(SendMouseEvents_SetMouseMoved, RequiredMethod, "TolvoEngine", "SendMouseEvents", "SetMouseMoved") \
    E(FormerlySerializedAsAttribute, RequiredClass, "TolvoEngine.Serialization", "FormerlySerializedAsAttribute", nullptr) \
    E(SerializeField, RequiredClass, "TolvoEngine", "SerializeField", nullptr) \
    E(SerializePrivateVariables, RequiredClass, "TolvoEngine", "SerializePrivateVariables", nullptr) \
    E(SetupCoroutine, RequiredClass, "TolvoEngine", "SetupCoroutine", nullptr) \
    E(SetupCoroutine_InvokeMember, RequiredMethod, "TolvoEngine", "SetupCoroutine", "InvokeMember") \
    E(SetupCoroutine_InvokeMoveNext, RequiredMethod, "TolvoEngine", "SetupCoroutine", "InvokeMoveNext") \
    E(StackTraceUtility_ExtractStackTrace, RequiredMethod, "TolvoEngine", "StackTraceUtility", "ExtractStackTrace") \
    E(StackTraceUtility_PostprocessStacktrace, RequiredMethod, "TolvoEngine", "StackTraceUtility", "PostprocessStacktrace") \
    E(StackTraceUtility_ExtractStringFromExceptionInternal, RequiredMethod, "TolvoEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal") \
    E(StackTraceUtility_SetProjectFolder, RequiredMethod, "TolvoEngine", "StackTraceUtility", "SetProjectFolder") \
    E(Texture, OptionalClass, "TolvoEngine", "Texture", nullptr) \
    E(Texture2D, OptionalClass, "TolvoEngine", "Texture2D", nullptr) \
    E(TrackedReference, OptionalClass, "TolvoEngine", "TrackedReference", nullptr) \
    E(SpriteAtlasManager_RequestAtlas, RequiredMethod, "TolvoEngine.R2O", "SpriteAtlasManager", "RequestAtlas") \
    E(TolvoException, RequiredClass, "TolvoEngine", "TolvoException", nullptr) \
    E(TolvoSynchronizationContext_ExecuteTasks, RequiredMethod, "TolvoEngine", "TolvoSynchronizationContext", "ExecuteTasks") \
    E(TolvoSynchronizationContext_InitializeSynchronizationContext, RequiredMethod, "TolvoEngine", "TolvoSynchronizationContext", "InitializeSynchronizationContext") \
    E(Vector2, OptionalClass, "TolvoEngine", "Vector2", nullptr) \
    E(Vector2Int, OptionalClass, "TolvoEngine", "Vector2Int", nullptr) \
    E(Vector3, OptionalClass, "TolvoEngine", "Vector3", nullptr) \
    E(Vector3Int, OptionalClass, "TolvoEngine", "Vector3Int", nullptr) \
    E(Vector4, OptionalClass, "TolvoEngine", "Vector4", nullptr) \
    E(WaitForEndOfFrame, RequiredClass, "TolvoEngine", "WaitForEndOfFrame", nullptr) \
    E(WaitForFixedUpdate, RequiredClass, "TolvoEngine", "WaitForFixedUpdate", nullptr) \
    E(WaitForSeconds, RequiredClass, "TolvoEngine", "WaitForSeconds", nullptr) \
    E(DictationRecognizer_DictationRecognizer_InvokeCompletedEvent, RequiredMethod, "TolvoEngine.Windows.Speech", "DictationRecognizer", "DictationRecognizer_InvokeCompletedEvent") \
    E(DictationRecognizer_DictationRecognizer_InvokeErrorEvent, RequiredMethod, "TolvoEngine.Windows.Speech", "DictationRecognizer", "DictationRecognizer_InvokeErrorEvent") \
    E(DictationRecognizer_DictationRecognizer_InvokeHypothesisGeneratedEvent, RequiredMethod, "TolvoEngine.Windows.Speech", "DictationRecognizer", "DictationRecognizer_InvokeHypothesisGeneratedEvent") \
    E(DictationRecognizer_DictationRecognizer_InvokeResultGeneratedEvent, RequiredMethod, "TolvoEngine.Windows.Speech", "DictationRecognizer", "DictationRecognizer_InvokeResultGeneratedEvent") \
    E(PhraseRecognitionSystem_PhraseRecognitionSystem_InvokeErrorEvent, RequiredMethod, "TolvoEngine.Windows.Speech", "PhraseRecognitionSystem", "PhraseRecognitionSystem_InvokeErrorEvent") \
    E(PhraseRecognitionSystem_PhraseRecognitionSystem_InvokeStatusChangedEvent, RequiredMethod, "TolvoEngine.Windows.Speech", "PhraseRecognitionSystem", "PhraseRecognitionSystem_InvokeStatusChangedEvent") \
    E(PhraseRecognizer_InvokePhraseRecognizedEvent, RequiredMethod, "TolvoEngine.Windows.Speech", "PhraseRecognizer", "InvokePhraseRecognizedEvent") \
    E(PhraseRecognizer_MarshalSemanticMeaning, RequiredMethod, "TolvoEngine.Windows.Speech", "PhraseRecognizer", "MarshalSemanticMeaning") \
    E(YieldInstruction, OptionalClass, "TolvoEngine", "YieldInstruction", nullptr) \
    /* end */

// The invokers of the method entries: I(identifier of the method entry, Static or Instance, result kind,
// (argument kinds in managed parameter order)).
#define TOLVO_ENGINE_MANAGED_INVOKERS(I) \
    I(Application_Internal_ApplicationWantsToQuit, Static, Bool, ()) \
    I(Application_CallLogCallback, Static, None, (String, String, Value32, Bool)) \
    I(Application_CallLowMemory, Static, None, ()) \
    I(Application_Internal_ApplicationQuit, Static, None, ()) \
    I(Application_InvokeOnBeforeRender, Static, None, ()) \
    I(AsyncOperation_InvokeCompletionEvent, Instance, None, ()) \
    I(AttributeHelperEngine_CheckIsEditorScript, Static, Bool, (Object)) \
    I(AttributeHelperEngine_GetDefaultExecutionOrderFor, Static, Int32, (Object)) \
    I(AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion, Static, Object, (Object)) \
    I(AttributeHelperEngine_GetRequiredComponents, Static, Array, (Object)) \
    I(BootConfigData_WrapBootConfigData, Static, Object, (Pointer)) \
    I(Camera_FireOnPostRender, Static, None, (Object)) \
    I(Camera_FireOnPreCull, Static, None, (Object)) \
    I(Camera_FireOnPreRender, Static, None, (Object)) \
    I(ClassLibraryInitializer_Init, Static, None, ()) \
    I(CullingGroup_SendEvents, Static, None, (Object, Pointer, Int32)) \
    I(DiagnosticSwitch_AppendDiagnosticSwitchToList, Static, None, (Object, String, String, Value32, Object, Object, Object, Object, Object)) \
    I(Display_FireDisplaysUpdated, Static, None, ()) \
    I(Display_RecreateDisplayList, Static, None, (Array)) \
    I(EnumInfo_CreateEnumInfoFromNativeEnum, Static, Object, (Array, Array, Array, Bool)) \
    I(Lightmapping_RequestLights, Static, None, (Array, Pointer, Int32)) \
    I(RenderPipelineManager_CleanupRenderPipeline, Static, None, ()) \
    I(RenderPipelineManager_DoRenderLoop_Internal, Static, None, (Object, Array, Pointer)) \
    I(SupportedRenderingFeatures_FallbackMixedLightingModeByRef, Static, None, (Pointer)) \
    I(SupportedRenderingFeatures_IsLightmapBakeTypeSupportedByRef, Static, None, (Value32, Pointer)) \
    I(SupportedRenderingFeatures_IsLightmapsModeSupportedByRef, Static, None, (Value32, Pointer)) \
    I(SupportedRenderingFeatures_IsMixedLightingModeSupportedByRef, Static, None, (Value32, Pointer)) \
    I(ISerializationCallbackReceiver_OnAfterDeserialize, Instance, None, ()) \
    I(ISerializationCallbackReceiver_OnBeforeSerialize, Instance, None, ()) \
    I(ManagedStreamHelpers_ManagedStreamLength, Static, None, (Object, Pointer)) \
    I(ManagedStreamHelpers_ManagedStreamRead, Static, None, (Array, Int32, Int32, Object, Pointer)) \
    I(ManagedStreamHelpers_ManagedStreamSeek, Static, None, (Value64, StructPointer, Object, Pointer)) \
    I(PlayerConnection_ConnectedCallbackInternal, Static, None, (Int32)) \
    I(PlayerConnection_DisconnectedCallback, Static, None, (Int32)) \
    I(PlayerConnection_MessageCallbackInternal, Static, None, (Pointer, Value64Kind11, Value64Kind11, String)) \
    I(PlayableAsset_Internal_CreatePlayable, Static, None, (Object, StructPointer, Object, Pointer)) \
    I(PlayableAsset_Internal_GetPlayableAssetDuration, Static, None, (Object, Pointer)) \
    I(RectTransform_SendReapplyDrivenProperties, Static, None, (Object)) \
    I(SceneManager_Internal_ActiveSceneChanged, Static, None, (StructPointer, StructPointer)) \
    I(SceneManager_Internal_SceneLoaded, Static, None, (StructPointer, Value32)) \
    I(SceneManager_Internal_SceneUnloaded, Static, None, (StructPointer)) \
    I(SendMouseEvents_DoSendMouseEvents, Static, None, (Int32)) \
    I(SendMouseEvents_SetMouseMoved, Static, None, ()) \
    I(SetupCoroutine_InvokeMember, Static, Object, (Object, String, Object)) \
    I(SetupCoroutine_InvokeMoveNext, Static, None, (Object, Pointer)) \
    I(StackTraceUtility_ExtractStackTrace, Static, String, ()) \
    I(StackTraceUtility_PostprocessStacktrace, Static, String, (String, Bool)) \
    I(StackTraceUtility_ExtractStringFromExceptionInternal, Static, None, (Object, Out, Out)) \
    I(StackTraceUtility_SetProjectFolder, Static, None, (String)) \
    I(SpriteAtlasManager_RequestAtlas, Static, Bool, (String)) \
    I(TolvoSynchronizationContext_ExecuteTasks, Static, None, ()) \
    I(TolvoSynchronizationContext_InitializeSynchronizationContext, Static, None, ()) \
    I(DictationRecognizer_DictationRecognizer_InvokeCompletedEvent, Instance, None, (Value32)) \
    I(DictationRecognizer_DictationRecognizer_InvokeErrorEvent, Instance, None, (String, Int32)) \
    I(DictationRecognizer_DictationRecognizer_InvokeHypothesisGeneratedEvent, Instance, None, (String)) \
    I(DictationRecognizer_DictationRecognizer_InvokeResultGeneratedEvent, Instance, None, (String, Value32)) \
    I(PhraseRecognitionSystem_PhraseRecognitionSystem_InvokeErrorEvent, Static, None, (Value32)) \
    I(PhraseRecognitionSystem_PhraseRecognitionSystem_InvokeStatusChangedEvent, Static, None, (Value32)) \
    I(PhraseRecognizer_InvokePhraseRecognizedEvent, Instance, None, (String, Value32, Array, Value64, Value64)) \
    I(PhraseRecognizer_MarshalSemanticMeaning, Static, Array, (Pointer, Pointer, Pointer, Int32)) \
    /* end */
