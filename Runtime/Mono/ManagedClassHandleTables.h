// The managed classes that native units hold handles on, as data: one table per declaring unit, each unit
// naming its module's assembly. The handle records, their registration with the class cache registry and
// their load and clear functions are all generated from these lists (ManagedClassHandles.cpp).
#pragma once

// U(unit, assembly)
#define TOLVO_MANAGED_CLASS_HANDLE_UNITS(U) \
    U(Core, "TolvoEngine.CoreModule.dll") /* Core scripting classes, scripting runtime */ \
    U(ParticleSystem, "TolvoEngine.ParticleSystemModule.dll") /* Particle system bindings */ \
    U(Physics, "TolvoEngine.PhysicsModule.dll") /* Physics bindings */ \
    U(Cloth, "TolvoEngine.ClothModule.dll") /* Cloth */ \
    U(Animation, "TolvoEngine.AnimationModule.dll") /* Animator bindings */ \
    U(UI, "TolvoEngine.UIModule.dll") /* Canvas UI bindings */ \
    U(AR, "TolvoEngine.ARModule.dll") /* AR support */ \
    U(VR, "TolvoEngine.VRModule.dll") /* VR bindings */ \
    U(AI, "TolvoEngine.AIModule.dll") /* Navigation bindings */ \
    U(Accessibility, "TolvoEngine.AccessibilityModule.dll") /* Accessibility utility */ \
    U(AssetBundle, "TolvoEngine.AssetBundleModule.dll") /* Asset bundles */ \
    U(Audio, "TolvoEngine.AudioModule.dll") /* Audio */ \
    U(Director, "TolvoEngine.DirectorModule.dll") /* Director */ \
    U(IMGUI, "TolvoEngine.IMGUIModule.dll") /* Immediate-mode GUI */ \
    U(Input, "TolvoEngine.InputModule.dll") /* Native input queue */ \
    U(Physics2D, "TolvoEngine.Physics2DModule.dll") /* 2D physics bindings */ \
    U(Terrain, "TolvoEngine.TerrainModule.dll") /* Terrain */ \
    U(TextRendering, "TolvoEngine.TextRenderingModule.dll") /* Text rendering */ \
    U(Tilemap, "TolvoEngine.TilemapModule.dll") /* Tilemaps */ \
    U(UIElements, "TolvoEngine.UIElementsModule.dll") /* UI elements layout */ \
    U(TolvoConnect, "TolvoEngine.TolvoConnectModule.dll") /* Analytics and remote settings */ \
    U(WebRequest, "TolvoEngine.TolvoWebRequestModule.dll") /* Web requests */ \
    U(Video, "TolvoEngine.VideoModule.dll") /* Video */ \
    U(XR, "TolvoEngine.XRModule.dll") /* XR subsystems */ \
    /* end */

// X(unit, identifier, namespace, class name), in each unit's declaration order.
#define TOLVO_MANAGED_CLASS_HANDLES(X) \
    /* TolvoEngine.CoreModule.dll */ \
    X(Core, Allocator, "Tolvo.Collections", "Allocator") \
    X(Core, DeallocateOnJobCompletionAttribute, "Tolvo.Collections", "DeallocateOnJobCompletionAttribute") \
    X(Core, NativeContainerAttribute, "Tolvo.Collections.LowLevel.Unsafe", "NativeContainerAttribute") \
    X(Core, NativeContainerIsAtomicWriteOnlyAttribute, "Tolvo.Collections.LowLevel.Unsafe", "NativeContainerIsAtomicWriteOnlyAttribute") \
    X(Core, NativeContainerIsReadOnlyAttribute, "Tolvo.Collections.LowLevel.Unsafe", "NativeContainerIsReadOnlyAttribute") \
    X(Core, NativeContainerNeedsThreadIndexAttribute, "Tolvo.Collections.LowLevel.Unsafe", "NativeContainerNeedsThreadIndexAttribute") \
    X(Core, NativeContainerSupportsDeallocateOnJobCompletionAttribute, "Tolvo.Collections.LowLevel.Unsafe", "NativeContainerSupportsDeallocateOnJobCompletionAttribute") \
    X(Core, NativeContainerSupportsDeferredConvertListToArray, "Tolvo.Collections.LowLevel.Unsafe", "NativeContainerSupportsDeferredConvertListToArray") \
    X(Core, NativeContainerSupportsMinMaxWriteRestrictionAttribute, "Tolvo.Collections.LowLevel.Unsafe", "NativeContainerSupportsMinMaxWriteRestrictionAttribute") \
    X(Core, NativeDisableContainerSafetyRestrictionAttribute, "Tolvo.Collections.LowLevel.Unsafe", "NativeDisableContainerSafetyRestrictionAttribute") \
    X(Core, NativeDisableUnsafePtrRestrictionAttribute, "Tolvo.Collections.LowLevel.Unsafe", "NativeDisableUnsafePtrRestrictionAttribute") \
    X(Core, NativeSetClassTypeToNullOnScheduleAttribute, "Tolvo.Collections.LowLevel.Unsafe", "NativeSetClassTypeToNullOnScheduleAttribute") \
    X(Core, NativeSetThreadIndexAttribute, "Tolvo.Collections.LowLevel.Unsafe", "NativeSetThreadIndexAttribute") \
    X(Core, NativeDisableParallelForRestrictionAttribute, "Tolvo.Collections", "NativeDisableParallelForRestrictionAttribute") \
    X(Core, NativeFixedLengthAttribute, "Tolvo.Collections", "NativeFixedLengthAttribute") \
    X(Core, NativeMatchesParallelForLengthAttribute, "Tolvo.Collections", "NativeMatchesParallelForLengthAttribute") \
    X(Core, ReadOnlyAttribute, "Tolvo.Collections", "ReadOnlyAttribute") \
    X(Core, WriteOnlyAttribute, "Tolvo.Collections", "WriteOnlyAttribute") \
    X(Core, TolvoEvent, "TolvoEngine.Events", "TolvoEvent") \
    X(Core, TolvoEventBase, "TolvoEngine.Events", "TolvoEventBase") \
    X(Core, LightDataGI, "TolvoEngine.Experimental.GlobalIllumination", "LightDataGI") \
    X(Core, Lightmapping, "TolvoEngine.Experimental.GlobalIllumination", "Lightmapping") \
    X(Core, PlayerLoopSystemInternal, "TolvoEngine.Experimental.LowLevel", "PlayerLoopSystemInternal") \
    X(Core, CameraPlayable, "TolvoEngine.Experimental.Playables", "CameraPlayable") \
    X(Core, MaterialEffectPlayable, "TolvoEngine.Experimental.Playables", "MaterialEffectPlayable") \
    X(Core, TextureMixerPlayable, "TolvoEngine.Experimental.Playables", "TextureMixerPlayable") \
    X(Core, TexturePlayableOutput, "TolvoEngine.Experimental.Playables", "TexturePlayableOutput") \
    X(Core, EarlyUpdate, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate") \
    X(Core, FixedUpdate, "TolvoEngine.Experimental.PlayerLoop", "FixedUpdate") \
    X(Core, Initialization, "TolvoEngine.Experimental.PlayerLoop", "Initialization") \
    X(Core, PostLateUpdate, "TolvoEngine.Experimental.PlayerLoop", "PostLateUpdate") \
    X(Core, PreLateUpdate, "TolvoEngine.Experimental.PlayerLoop", "PreLateUpdate") \
    X(Core, PreUpdate, "TolvoEngine.Experimental.PlayerLoop", "PreUpdate") \
    X(Core, Update, "TolvoEngine.Experimental.PlayerLoop", "Update") \
    X(Core, SpriteBone, "TolvoEngine.Experimental.R2O", "SpriteBone") \
    X(Core, AsyncGPUReadbackRequest, "TolvoEngine.Experimental.Rendering", "AsyncGPUReadbackRequest") \
    X(Core, CameraProperties, "TolvoEngine.Experimental.Rendering", "CameraProperties") \
    X(Core, CoreCameraValues, "TolvoEngine.Experimental.Rendering", "CoreCameraValues") \
    X(Core, CullResults, "TolvoEngine.Experimental.Rendering", "CullResults") \
    X(Core, DrawShadowsSettings, "TolvoEngine.Experimental.Rendering", "DrawShadowsSettings") \
    X(Core, RenderPipelineManager, "TolvoEngine.Experimental.Rendering", "RenderPipelineManager") \
    X(Core, ScriptableCullingParameters, "TolvoEngine.Experimental.Rendering", "ScriptableCullingParameters") \
    X(Core, ShadowSplitData, "TolvoEngine.Experimental.Rendering", "ShadowSplitData") \
    X(Core, SupportedRenderingFeatures, "TolvoEngine.Experimental.Rendering", "SupportedRenderingFeatures") \
    X(Core, VisibleLight, "TolvoEngine.Experimental.Rendering", "VisibleLight") \
    X(Core, VisibleReflectionProbe, "TolvoEngine.Experimental.Rendering", "VisibleReflectionProbe") \
    X(Core, PlayerConnection, "TolvoEngine.Networking.PlayerConnection", "PlayerConnection") \
    X(Core, Playable, "TolvoEngine.Playables", "Playable") \
    X(Core, PlayableAsset, "TolvoEngine.Playables", "PlayableAsset") \
    X(Core, PlayableBehaviour, "TolvoEngine.Playables", "PlayableBehaviour") \
    X(Core, PlayableGraph, "TolvoEngine.Playables", "PlayableGraph") \
    X(Core, PlayableHandle, "TolvoEngine.Playables", "PlayableHandle") \
    X(Core, PlayableOutput, "TolvoEngine.Playables", "PlayableOutput") \
    X(Core, PlayableOutputHandle, "TolvoEngine.Playables", "PlayableOutputHandle") \
    X(Core, ScriptPlayableOutput, "TolvoEngine.Playables", "ScriptPlayableOutput") \
    X(Core, CustomSampler, "TolvoEngine.Profiling", "CustomSampler") \
    X(Core, Profiler, "TolvoEngine.Profiling", "Profiler") \
    X(Core, Recorder, "TolvoEngine.Profiling", "Recorder") \
    X(Core, Sampler, "TolvoEngine.Profiling", "Sampler") \
    X(Core, SpriteAtlasManager, "TolvoEngine.R2O", "SpriteAtlasManager") \
    X(Core, CommandBuffer, "TolvoEngine.Rendering", "CommandBuffer") \
    X(Core, GPUFence, "TolvoEngine.Rendering", "GPUFence") \
    X(Core, GraphicsDeviceType, "TolvoEngine.Rendering", "GraphicsDeviceType") \
    X(Core, ReflectionProbeBlendInfo, "TolvoEngine.Rendering", "ReflectionProbeBlendInfo") \
    X(Core, SphericalHarmonicsL2, "TolvoEngine.Rendering", "SphericalHarmonicsL2") \
    X(Core, SceneManager, "TolvoEngine.SceneManagement", "SceneManager") \
    X(Core, FormerlySerializedAsAttribute, "TolvoEngine.Serialization", "FormerlySerializedAsAttribute") \
    X(Core, DictationRecognizer, "TolvoEngine.Windows.Speech", "DictationRecognizer") \
    X(Core, PhraseRecognitionSystem, "TolvoEngine.Windows.Speech", "PhraseRecognitionSystem") \
    X(Core, PhraseRecognizer, "TolvoEngine.Windows.Speech", "PhraseRecognizer") \
    X(Core, UnderscoreAndroidJNIHelper, "TolvoEngine", "_AndroidJNIHelper") \
    X(Core, AndroidJNIHelper, "TolvoEngine", "AndroidJNIHelper") \
    X(Core, AnimationCurve, "TolvoEngine", "AnimationCurve") \
    X(Core, Application, "TolvoEngine", "Application") \
    X(Core, AssemblyIsEditorAssembly, "TolvoEngine", "AssemblyIsEditorAssembly") \
    X(Core, YieldInstruction, "TolvoEngine", "YieldInstruction") \
    X(Core, AsyncOperation, "TolvoEngine", "AsyncOperation") \
    X(Core, AttributeHelperEngine, "TolvoEngine", "AttributeHelperEngine") \
    X(Core, Object, "TolvoEngine", "Object") \
    X(Core, Component, "TolvoEngine", "Component") \
    X(Core, Behaviour, "TolvoEngine", "Behaviour") \
    X(Core, BitStream, "TolvoEngine", "BitStream") \
    X(Core, BoneWeight, "TolvoEngine", "BoneWeight") \
    X(Core, BootConfigData, "TolvoEngine", "BootConfigData") \
    X(Core, Bounds, "TolvoEngine", "Bounds") \
    X(Core, BoundsInt, "TolvoEngine", "BoundsInt") \
    X(Core, CachedAssetBundle, "TolvoEngine", "CachedAssetBundle") \
    X(Core, CacheIndex, "TolvoEngine", "CacheIndex") \
    X(Core, Camera, "TolvoEngine", "Camera") \
    X(Core, ClassLibraryInitializer, "TolvoEngine", "ClassLibraryInitializer") \
    X(Core, Color, "TolvoEngine", "Color") \
    X(Core, Color32, "TolvoEngine", "Color32") \
    X(Core, ColorGamut, "TolvoEngine", "ColorGamut") \
    X(Core, ComputeBuffer, "TolvoEngine", "ComputeBuffer") \
    X(Core, ContextMenu, "TolvoEngine", "ContextMenu") \
    X(Core, Coroutine, "TolvoEngine", "Coroutine") \
    X(Core, CullingGroup, "TolvoEngine", "CullingGroup") \
    X(Core, Texture, "TolvoEngine", "Texture") \
    X(Core, RenderTexture, "TolvoEngine", "RenderTexture") \
    X(Core, CustomRenderTexture, "TolvoEngine", "CustomRenderTexture") \
    X(Core, CustomRenderTextureUpdateZone, "TolvoEngine", "CustomRenderTextureUpdateZone") \
    X(Core, DefaultExecutionOrder, "TolvoEngine", "DefaultExecutionOrder") \
    X(Core, DiagnosticSwitch, "TolvoEngine", "DiagnosticSwitch") \
    X(Core, Display, "TolvoEngine", "Display") \
    X(Core, EnumInfo, "TolvoEngine", "EnumInfo") \
    X(Core, ExcludeFromObjectFactoryAttribute, "TolvoEngine", "ExcludeFromObjectFactoryAttribute") \
    X(Core, ExcludeFromPresetAttribute, "TolvoEngine", "ExcludeFromPresetAttribute") \
    X(Core, FailedToLoadScriptObject, "TolvoEngine", "FailedToLoadScriptObject") \
    X(Core, Gradient, "TolvoEngine", "Gradient") \
    X(Core, GradientAlphaKey, "TolvoEngine", "GradientAlphaKey") \
    X(Core, GradientColorKey, "TolvoEngine", "GradientColorKey") \
    X(Core, Hash128, "TolvoEngine", "Hash128") \
    X(Core, HelpURLAttribute, "TolvoEngine", "HelpURLAttribute") \
    X(Core, HideInInspector, "TolvoEngine", "HideInInspector") \
    X(Core, HostData, "TolvoEngine", "HostData") \
    X(Core, ImageEffectAfterScale, "TolvoEngine", "ImageEffectAfterScale") \
    X(Core, ImageEffectOpaque, "TolvoEngine", "ImageEffectOpaque") \
    X(Core, ImageEffectTransformsToLDR, "TolvoEngine", "ImageEffectTransformsToLDR") \
    X(Core, Keyframe, "TolvoEngine", "Keyframe") \
    X(Core, LayerMask, "TolvoEngine", "LayerMask") \
    X(Core, LightmapData, "TolvoEngine", "LightmapData") \
    X(Core, LOD, "TolvoEngine", "LOD") \
    X(Core, ManagedStreamHelpers, "TolvoEngine", "ManagedStreamHelpers") \
    X(Core, Matrix4x4, "TolvoEngine", "Matrix4x4") \
    X(Core, MonoBehaviour, "TolvoEngine", "MonoBehaviour") \
    X(Core, ScriptableObject, "TolvoEngine", "ScriptableObject") \
    X(Core, NetworkMessageInfo, "TolvoEngine", "NetworkMessageInfo") \
    X(Core, NetworkPlayer, "TolvoEngine", "NetworkPlayer") \
    X(Core, NetworkViewID, "TolvoEngine", "NetworkViewID") \
    X(Core, Plane, "TolvoEngine", "Plane") \
    X(Core, PreferBinarySerialization, "TolvoEngine", "PreferBinarySerialization") \
    X(Core, PropertyName, "TolvoEngine", "PropertyName") \
    X(Core, Quaternion, "TolvoEngine", "Quaternion") \
    X(Core, Rect, "TolvoEngine", "Rect") \
    X(Core, RectInt, "TolvoEngine", "RectInt") \
    X(Core, RectOffset, "TolvoEngine", "RectOffset") \
    X(Core, Transform, "TolvoEngine", "Transform") \
    X(Core, RectTransform, "TolvoEngine", "RectTransform") \
    X(Core, Resolution, "TolvoEngine", "Resolution") \
    X(Core, ResourceRequest, "TolvoEngine", "ResourceRequest") \
    X(Core, RPC, "TolvoEngine", "RPC") \
    X(Core, SendMouseEvents, "TolvoEngine", "SendMouseEvents") \
    X(Core, SerializeField, "TolvoEngine", "SerializeField") \
    X(Core, SerializePrivateVariables, "TolvoEngine", "SerializePrivateVariables") \
    X(Core, SetupCoroutine, "TolvoEngine", "SetupCoroutine") \
    X(Core, StackTraceUtility, "TolvoEngine", "StackTraceUtility") \
    X(Core, Texture2D, "TolvoEngine", "Texture2D") \
    X(Core, TrackedReference, "TolvoEngine", "TrackedReference") \
    X(Core, TolvoException, "TolvoEngine", "TolvoException") \
    X(Core, TolvoSynchronizationContext, "TolvoEngine", "TolvoSynchronizationContext") \
    X(Core, Vector2, "TolvoEngine", "Vector2") \
    X(Core, Vector2Int, "TolvoEngine", "Vector2Int") \
    X(Core, Vector3, "TolvoEngine", "Vector3") \
    X(Core, Vector3Int, "TolvoEngine", "Vector3Int") \
    X(Core, Vector4, "TolvoEngine", "Vector4") \
    X(Core, WaitForEndOfFrame, "TolvoEngine", "WaitForEndOfFrame") \
    X(Core, WaitForFixedUpdate, "TolvoEngine", "WaitForFixedUpdate") \
    X(Core, WaitForSeconds, "TolvoEngine", "WaitForSeconds") \
    /* TolvoEngine.ParticleSystemModule.dll */ \
    X(ParticleSystem, ParticleCollisionEvent, "TolvoEngine", "ParticleCollisionEvent") \
    X(ParticleSystem, ParticleSystem, "TolvoEngine", "ParticleSystem") \
    X(ParticleSystem, ParticleSystemVertexStream, "TolvoEngine", "ParticleSystemVertexStream") \
    /* TolvoEngine.PhysicsModule.dll */ \
    X(Physics, Collider, "TolvoEngine", "Collider") \
    X(Physics, BoxCollider, "TolvoEngine", "BoxCollider") \
    X(Physics, CapsuleCollider, "TolvoEngine", "CapsuleCollider") \
    X(Physics, Collision, "TolvoEngine", "Collision") \
    X(Physics, ContactPoint, "TolvoEngine", "ContactPoint") \
    X(Physics, ControllerColliderHit, "TolvoEngine", "ControllerColliderHit") \
    X(Physics, MeshCollider, "TolvoEngine", "MeshCollider") \
    X(Physics, Physics, "TolvoEngine", "Physics") \
    X(Physics, RaycastHit, "TolvoEngine", "RaycastHit") \
    X(Physics, SphereCollider, "TolvoEngine", "SphereCollider") \
    /* TolvoEngine.ClothModule.dll */ \
    X(Cloth, ClothSkinningCoefficient, "TolvoEngine", "ClothSkinningCoefficient") \
    X(Cloth, ClothSphereColliderPair, "TolvoEngine", "ClothSphereColliderPair") \
    /* TolvoEngine.AnimationModule.dll */ \
    X(Animation, AnimationEvent, "TolvoEngine", "AnimationEvent") \
    X(Animation, AimConstraint, "TolvoEngine.Animations", "AimConstraint") \
    X(Animation, AnimationClipPlayable, "TolvoEngine.Animations", "AnimationClipPlayable") \
    X(Animation, AnimationLayerMixerPlayable, "TolvoEngine.Animations", "AnimationLayerMixerPlayable") \
    X(Animation, AnimationMixerPlayable, "TolvoEngine.Animations", "AnimationMixerPlayable") \
    X(Animation, AnimationMotionXToDeltaPlayable, "TolvoEngine.Animations", "AnimationMotionXToDeltaPlayable") \
    X(Animation, AnimationOffsetPlayable, "TolvoEngine.Animations", "AnimationOffsetPlayable") \
    X(Animation, AnimationPlayableOutput, "TolvoEngine.Animations", "AnimationPlayableOutput") \
    X(Animation, AnimatorControllerPlayable, "TolvoEngine.Animations", "AnimatorControllerPlayable") \
    X(Animation, ConstraintSource, "TolvoEngine.Animations", "ConstraintSource") \
    X(Animation, ParentConstraint, "TolvoEngine.Animations", "ParentConstraint") \
    X(Animation, PositionConstraint, "TolvoEngine.Animations", "PositionConstraint") \
    X(Animation, RotationConstraint, "TolvoEngine.Animations", "RotationConstraint") \
    X(Animation, ScaleConstraint, "TolvoEngine.Animations", "ScaleConstraint") \
    X(Animation, AnimationState, "TolvoEngine", "AnimationState") \
    X(Animation, Animator, "TolvoEngine", "Animator") \
    X(Animation, AnimatorClipInfo, "TolvoEngine", "AnimatorClipInfo") \
    X(Animation, AnimatorControllerParameter, "TolvoEngine", "AnimatorControllerParameter") \
    X(Animation, RuntimeAnimatorController, "TolvoEngine", "RuntimeAnimatorController") \
    X(Animation, AnimatorOverrideController, "TolvoEngine", "AnimatorOverrideController") \
    X(Animation, AnimatorStateInfo, "TolvoEngine", "AnimatorStateInfo") \
    X(Animation, AnimatorTransitionInfo, "TolvoEngine", "AnimatorTransitionInfo") \
    X(Animation, Avatar, "TolvoEngine", "Avatar") \
    X(Animation, AvatarMask, "TolvoEngine", "AvatarMask") \
    X(Animation, HumanBone, "TolvoEngine", "HumanBone") \
    X(Animation, SharedBetweenAnimatorsAttribute, "TolvoEngine", "SharedBetweenAnimatorsAttribute") \
    X(Animation, SkeletonBone, "TolvoEngine", "SkeletonBone") \
    X(Animation, StateMachineBehaviour, "TolvoEngine", "StateMachineBehaviour") \
    /* TolvoEngine.UIModule.dll */ \
    X(UI, Canvas, "TolvoEngine", "Canvas") \
    /* TolvoEngine.ARModule.dll */ \
    X(AR, CoordinateFramePair, "TolvoEngine.XR.Tango", "CoordinateFramePair") \
    X(AR, GridIndex, "TolvoEngine.XR.Tango", "GridIndex") \
    X(AR, MeshReconstructionConfig, "TolvoEngine.XR.Tango", "MeshReconstructionConfig") \
    X(AR, MeshReconstructionServer, "TolvoEngine.XR.Tango", "MeshReconstructionServer") \
    X(AR, PoseData, "TolvoEngine.XR.Tango", "PoseData") \
    X(AR, TangoInputTracking, "TolvoEngine.XR.Tango", "TangoInputTracking") \
    /* TolvoEngine.VRModule.dll */ \
    X(VR, InputTracking, "TolvoEngine.XR", "InputTracking") \
    X(VR, XRNodeState, "TolvoEngine.XR", "XRNodeState") \
    /* TolvoEngine.AIModule.dll */ \
    X(AI, NavMesh, "TolvoEngine.AI", "NavMesh") \
    X(AI, NavMeshBuildSource, "TolvoEngine.AI", "NavMeshBuildSource") \
    X(AI, NavMeshTriangulation, "TolvoEngine.AI", "NavMeshTriangulation") \
    /* TolvoEngine.AccessibilityModule.dll */ \
    X(Accessibility, VisionUtility, "TolvoEngine.Accessibility", "VisionUtility") \
    /* TolvoEngine.AssetBundleModule.dll */ \
    X(AssetBundle, AssetBundleCreateRequest, "TolvoEngine", "AssetBundleCreateRequest") \
    X(AssetBundle, AssetBundleRequest, "TolvoEngine", "AssetBundleRequest") \
    /* TolvoEngine.AudioModule.dll */ \
    X(Audio, AudioClipPlayable, "TolvoEngine.Audio", "AudioClipPlayable") \
    X(Audio, AudioMixerPlayable, "TolvoEngine.Audio", "AudioMixerPlayable") \
    X(Audio, AudioPlayableOutput, "TolvoEngine.Audio", "AudioPlayableOutput") \
    X(Audio, AudioClip, "TolvoEngine", "AudioClip") \
    X(Audio, AudioSettings, "TolvoEngine", "AudioSettings") \
    X(Audio, AudioSampleProvider, "TolvoEngine.Experimental.Audio", "AudioSampleProvider") \
    X(Audio, WebCamDevice, "TolvoEngine", "WebCamDevice") \
    /* TolvoEngine.DirectorModule.dll */ \
    X(Director, PlayableDirector, "TolvoEngine.Playables", "PlayableDirector") \
    /* TolvoEngine.IMGUIModule.dll */ \
    X(IMGUI, Event, "TolvoEngine", "Event") \
    X(IMGUI, GUI, "TolvoEngine", "GUI") \
    X(IMGUI, GUILayoutEntry, "TolvoEngine", "GUILayoutEntry") \
    X(IMGUI, GUILayoutGroup, "TolvoEngine", "GUILayoutGroup") \
    X(IMGUI, GUIScrollGroup, "TolvoEngine", "GUIScrollGroup") \
    X(IMGUI, GUISkin, "TolvoEngine", "GUISkin") \
    X(IMGUI, GUIStyle, "TolvoEngine", "GUIStyle") \
    X(IMGUI, GUITargetAttribute, "TolvoEngine", "GUITargetAttribute") \
    X(IMGUI, GUIUtility, "TolvoEngine", "GUIUtility") \
    X(IMGUI, ScrollViewState, "TolvoEngine", "ScrollViewState") \
    X(IMGUI, SliderState, "TolvoEngine", "SliderState") \
    X(IMGUI, StylePainter, "TolvoEngine", "StylePainter") \
    X(IMGUI, TextEditor, "TolvoEngine", "TextEditor") \
    /* TolvoEngine.InputModule.dll */ \
    X(Input, NativeInputSystem, "TolvoEngineInternal.Input", "NativeInputSystem") \
    /* TolvoEngine.Physics2DModule.dll */ \
    X(Physics2D, CachedContactPoints2D, "TolvoEngine", "CachedContactPoints2D") \
    X(Physics2D, Collision2D, "TolvoEngine", "Collision2D") \
    X(Physics2D, ContactPoint2D, "TolvoEngine", "ContactPoint2D") \
    X(Physics2D, Physics2D, "TolvoEngine", "Physics2D") \
    X(Physics2D, PhysicsJobOptions2D, "TolvoEngine", "PhysicsJobOptions2D") \
    X(Physics2D, RaycastHit2D, "TolvoEngine", "RaycastHit2D") \
    /* TolvoEngine.TerrainModule.dll */ \
    X(Terrain, DetailPrototype, "TolvoEngine", "DetailPrototype") \
    X(Terrain, SplatPrototype, "TolvoEngine", "SplatPrototype") \
    X(Terrain, Terrain, "TolvoEngine", "Terrain") \
    X(Terrain, TerrainData, "TolvoEngine", "TerrainData") \
    X(Terrain, TreeInstance, "TolvoEngine", "TreeInstance") \
    X(Terrain, TreePrototype, "TolvoEngine", "TreePrototype") \
    /* TolvoEngine.TextRenderingModule.dll */ \
    X(TextRendering, CharacterInfo, "TolvoEngine", "CharacterInfo") \
    X(TextRendering, Font, "TolvoEngine", "Font") \
    X(TextRendering, TextGenerator, "TolvoEngine", "TextGenerator") \
    X(TextRendering, UICharInfo, "TolvoEngine", "UICharInfo") \
    X(TextRendering, UILineInfo, "TolvoEngine", "UILineInfo") \
    X(TextRendering, UIVertex, "TolvoEngine", "UIVertex") \
    /* TolvoEngine.TilemapModule.dll */ \
    X(Tilemap, ITilemap, "TolvoEngine.Tilemaps", "ITilemap") \
    X(Tilemap, TileBase, "TolvoEngine.Tilemaps", "TileBase") \
    X(Tilemap, Tile, "TolvoEngine.Tilemaps", "Tile") \
    X(Tilemap, TileAnimationData, "TolvoEngine.Tilemaps", "TileAnimationData") \
    X(Tilemap, TileData, "TolvoEngine.Tilemaps", "TileData") \
    /* TolvoEngine.UIElementsModule.dll */ \
    X(UIElements, Native, "TolvoEngine.CSSLayout", "Native") \
    /* TolvoEngine.TolvoConnectModule.dll */ \
    X(TolvoConnect, AnalyticsSessionInfo, "TolvoEngine.Analytics", "AnalyticsSessionInfo") \
    X(TolvoConnect, AnalyticsSessionState, "TolvoEngine.Analytics", "AnalyticsSessionState") \
    X(TolvoConnect, RemoteConfigSettings, "TolvoEngine", "RemoteConfigSettings") \
    X(TolvoConnect, RemoteSettings, "TolvoEngine", "RemoteSettings") \
    /* TolvoEngine.TolvoWebRequestModule.dll */ \
    X(WebRequest, CertificateHandler, "TolvoEngine.Networking", "CertificateHandler") \
    X(WebRequest, DownloadHandler, "TolvoEngine.Networking", "DownloadHandler") \
    X(WebRequest, TolvoWebRequestAsyncOperation, "TolvoEngine.Networking", "TolvoWebRequestAsyncOperation") \
    X(WebRequest, WebRequestUtils, "TolvoEngineInternal", "WebRequestUtils") \
    /* TolvoEngine.VideoModule.dll */ \
    X(Video, VideoClipPlayable, "TolvoEngine.Experimental.Video", "VideoClipPlayable") \
    X(Video, VideoPlayer, "TolvoEngine.Video", "VideoPlayer") \
    /* TolvoEngine.XRModule.dll */ \
    X(XR, Internal_SubsystemDescriptors, "TolvoEngine.Experimental", "Internal_SubsystemDescriptors") \
    X(XR, Internal_SubsystemInstances, "TolvoEngine.Experimental", "Internal_SubsystemInstances") \
    X(XR, Subsystem, "TolvoEngine.Experimental", "Subsystem") \
    X(XR, SubsystemDescriptorBase, "TolvoEngine.Experimental", "SubsystemDescriptorBase") \
    X(XR, BoundedPlane, "TolvoEngine.Experimental.XR", "BoundedPlane") \
    X(XR, PlaneAlignment, "TolvoEngine.Experimental.XR", "PlaneAlignment") \
    X(XR, ReferencePoint, "TolvoEngine.Experimental.XR", "ReferencePoint") \
    X(XR, TrackableId, "TolvoEngine.Experimental.XR", "TrackableId") \
    X(XR, TrackableType, "TolvoEngine.Experimental.XR", "TrackableType") \
    X(XR, TrackingState, "TolvoEngine.Experimental.XR", "TrackingState") \
    X(XR, XRRaycastHit, "TolvoEngine.Experimental.XR", "XRRaycastHit") \
    /* end */
