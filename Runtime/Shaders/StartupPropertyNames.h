// The shader property names that units declare before main, as one list in declaration order (the order the
// declaring units' static initialisers run), grouped by declaring unit. The list is queued from one static
// initialiser, so the registry's dense ids follow this order whichever units are linked; a unit reaches its
// ids through its group's entries (records such as a texture and its companions, or the four splat layers,
// are consecutive entries).
#pragma once

#include "Runtime/Shaders/FastPropertyName.h"

// X(group, identifier, name)
#define TOLVO_STARTUP_PROPERTY_NAMES(X) \
    /* Sprites and sorting (sprite render data) */ \
    X(SpriteRenderData, RendererColor, "_RendererColor") \
    X(SpriteRenderData, Flip, "_Flip") \
    /* Cameras and culling: camera helpers and projectors */ \
    X(CameraProjector, LightTexture0, "_LightTexture0") \
    /* Cameras and culling: lens flares */ \
    X(LensFlare, FlareTexture, "_FlareTexture") \
    /* Cameras and culling: flare and image-filter helpers */ \
    X(FlareImageFilter, MainTex, "_MainTex") \
    X(FlareImageFilter, Texel, "_Texel") \
    X(FlareImageFilter, Level, "_Level") \
    X(FlareImageFilter, Scale, "_Scale") \
    X(FlareImageFilter, Radius, "_Radius") \
    X(FlareImageFilter, TexA, "_TexA") \
    X(FlareImageFilter, TexB, "_TexB") \
    X(FlareImageFilter, Value, "_value") \
    /* Cameras and culling: Camera, depth textures */ \
    X(CameraDepthTextures, CameraDepthTexture, "_CameraDepthTexture") \
    X(CameraDepthTextures, CameraDepthNormalsTexture, "_CameraDepthNormalsTexture") \
    X(CameraDepthTextures, CameraODSWorldTexture, "_CameraODSWorldTexture") \
    X(CameraDepthTextures, LastCameraDepthTexture, "_LastCameraDepthTexture") \
    X(CameraDepthTextures, LastCameraDepthNormalsTexture, "_LastCameraDepthNormalsTexture") \
    X(CameraDepthTextures, Reflection, "_Reflection") \
    /* Cameras and culling: Camera, texture transforms */ \
    X(CameraTextureTransforms, MainTex, "_MainTex") \
    X(CameraTextureTransforms, MainTex_ST, "_MainTex_ST") \
    X(CameraTextureTransforms, MainTex_TexelSize, "_MainTex_TexelSize") \
    X(CameraTextureTransforms, MainTex_HDR, "_MainTex_HDR") \
    X(CameraTextureTransforms, CameraDepthTexture_ST, "_CameraDepthTexture_ST") \
    X(CameraTextureTransforms, CameraDepthNormalsTexture_ST, "_CameraDepthNormalsTexture_ST") \
    X(CameraTextureTransforms, LastCameraDepthTexture_ST, "_LastCameraDepthTexture_ST") \
    X(CameraTextureTransforms, LastCameraDepthNormalsTexture_ST, "_LastCameraDepthNormalsTexture_ST") \
    /* Cameras and culling: renderer scene and culling */ \
    X(RendererSceneCulling, TolvoLightmap_HDR, "tolvo_Lightmap_HDR") \
    X(RendererSceneCulling, TolvoDynamicLightmap_HDR, "tolvo_DynamicLightmap_HDR") \
    /* Cameras and culling: screen-space texture drawing */ \
    X(ScreenSpaceTexture, MainTex, "_MainTex") \
    X(ScreenSpaceTexture, MainTex_ST, "_MainTex_ST") \
    X(ScreenSpaceTexture, MainTex_TexelSize, "_MainTex_TexelSize") \
    X(ScreenSpaceTexture, MainTex_HDR, "_MainTex_HDR") \
    X(ScreenSpaceTexture, Rect, "_Rect") \
    X(ScreenSpaceTexture, BorderWidths, "_BorderWidths") \
    X(ScreenSpaceTexture, CornerRadiuses, "_CornerRadiuses") \
    X(ScreenSpaceTexture, PixelScale, "_PixelScale") \
    X(ScreenSpaceTexture, ManualTex2SRGB, "_ManualTex2SRGB") \
    /* Lights, probes and render settings */ \
    X(LightsProbes, LightTextureB0, "_LightTextureB0") \
    X(LightsProbes, LightTexture0, "_LightTexture0") \
    X(LightsProbes, ShadowMapTexture, "_ShadowMapTexture") \
    X(LightsProbes, HaloFalloff, "_HaloFalloff") \
    X(LightsProbes, LightPos, "_LightPos") \
    X(LightsProbes, LightDir, "_LightDir") \
    X(LightsProbes, LightColor, "_LightColor") \
    X(LightsProbes, LightAsQuad, "_LightAsQuad") \
    X(LightsProbes, TolvoLightmap_HDR, "tolvo_Lightmap_HDR") \
    X(LightsProbes, TolvoDynamicLightmap_HDR, "tolvo_DynamicLightmap_HDR") \
    /* Render loops and shadows: deferred lighting */ \
    X(DeferredLighting, LightPos, "_LightPos") \
    X(DeferredLighting, LightDir, "_LightDir") \
    X(DeferredLighting, LightColor, "_LightColor") \
    X(DeferredLighting, LightTexture0, "_LightTexture0") \
    X(DeferredLighting, LightBuffer, "_LightBuffer") \
    X(DeferredLighting, LightAsQuad, "_LightAsQuad") \
    X(DeferredLighting, StencilNonBackground, "_StencilNonBackground") \
    X(DeferredLighting, ShadowMapTexture, "_ShadowMapTexture") \
    X(DeferredLighting, CameraDepthTexture, "_CameraDepthTexture") \
    X(DeferredLighting, CameraNormalsTexture, "_CameraNormalsTexture") \
    X(DeferredLighting, LastCameraDepthTexture, "_LastCameraDepthTexture") \
    X(DeferredLighting, LastCameraNormalsTexture, "_LastCameraNormalsTexture") \
    X(DeferredLighting, CameraReflectionsTexture, "_CameraReflectionsTexture") \
    X(DeferredLighting, CameraGBufferTexture0, "_CameraGBufferTexture0") \
    X(DeferredLighting, CameraGBufferTexture1, "_CameraGBufferTexture1") \
    X(DeferredLighting, CameraGBufferTexture2, "_CameraGBufferTexture2") \
    X(DeferredLighting, CameraGBufferTexture3, "_CameraGBufferTexture3") \
    X(DeferredLighting, CameraGBufferTexture4, "_CameraGBufferTexture4") \
    X(DeferredLighting, SrcBlend, "_SrcBlend") \
    X(DeferredLighting, DstBlend, "_DstBlend") \
    /* Render loops and shadows: motion vectors */ \
    X(MotionVectors, HasLastPositionData, "_HasLastPositionData") \
    X(MotionVectors, ForceNoMotion, "_ForceNoMotion") \
    X(MotionVectors, PreviousM, "_PreviousM") \
    X(MotionVectors, PreviousVP, "_PreviousVP") \
    X(MotionVectors, NonJitteredVP, "_NonJitteredVP") \
    X(MotionVectors, MotionVectorDepthBias, "_MotionVectorDepthBias") \
    X(MotionVectors, CameraMotionVectorsTexture, "_CameraMotionVectorsTexture") \
    /* Render loops and shadows: legacy deferred lighting */ \
    X(LegacyDeferredLighting, LightPos, "_LightPos") \
    X(LegacyDeferredLighting, LightDir, "_LightDir") \
    X(LegacyDeferredLighting, LightColor, "_LightColor") \
    X(LegacyDeferredLighting, LightTexture0, "_LightTexture0") \
    X(LegacyDeferredLighting, LightBuffer, "_LightBuffer") \
    X(LegacyDeferredLighting, LightAsQuad, "_LightAsQuad") \
    X(LegacyDeferredLighting, ShadowMapTexture, "_ShadowMapTexture") \
    /* Render loops and shadows: forward lighting */ \
    X(ForwardLighting, LightTexture0, "_LightTexture0") \
    /* Render loops and shadows: shadow casting */ \
    X(ShadowCasting, ShadowMapTexture, "_ShadowMapTexture") \
    /* Render loops and shadows: shadow maps and screen-space shadows */ \
    X(ScreenSpaceShadows, ShadowMapTexture, "_ShadowMapTexture") \
    X(ScreenSpaceShadows, ODSWorldTexture, "_ODSWorldTexture") \
    /* Line, trail and legacy particle renderers (billboards) */ \
    X(Billboards, TolvoBillboardTangent, "tolvo_BillboardTangent") \
    X(Billboards, TolvoBillboardNormal, "tolvo_BillboardNormal") \
    X(Billboards, TolvoBillboardCameraParams, "tolvo_BillboardCameraParams") \
    X(Billboards, TolvoBillboardInfo, "tolvo_BillboardInfo") \
    X(Billboards, TolvoBillboardSize, "tolvo_BillboardSize") \
    X(Billboards, TolvoBillboardImageTexCoords, "tolvo_BillboardImageTexCoords") \
    /* Renderer components */ \
    X(RendererComponents, EmissionColor, "_EmissionColor") \
    /* Player start-up and frame loop (screen manager base) */ \
    X(ScreenManager, MainTex, "_MainTex") \
    /* Shader runtime and shader expressions (grab pass) */ \
    X(GrabPass, GrabTexture, "_GrabTexture") \
    /* Graphics device abstraction: instancing */ \
    X(Instancing, TolvoBaseInstanceID, "tolvo_BaseInstanceID") \
    /* Graphics device abstraction: per-instance property table (pairs of property and array name) */ \
    X(InstancedProperties, TolvoLODFade, "tolvo_LODFade") \
    X(InstancedProperties, TolvoLODFadeArray, "tolvo_LODFadeArray") \
    X(InstancedProperties, TolvoSpriteFlipArray, "tolvo_SpriteFlipArray") \
    X(InstancedProperties, TolvoSpriteFlipArray2, "tolvo_SpriteFlipArray") \
    X(InstancedProperties, TolvoSpriteRendererColorArray, "tolvo_SpriteRendererColorArray") \
    X(InstancedProperties, TolvoSpriteRendererColorArray2, "tolvo_SpriteRendererColorArray") \
    X(InstancedProperties, TolvoSHAr, "tolvo_SHAr") \
    X(InstancedProperties, TolvoSHArArray, "tolvo_SHArArray") \
    X(InstancedProperties, TolvoSHAg, "tolvo_SHAg") \
    X(InstancedProperties, TolvoSHAgArray, "tolvo_SHAgArray") \
    X(InstancedProperties, TolvoSHAb, "tolvo_SHAb") \
    X(InstancedProperties, TolvoSHAbArray, "tolvo_SHAbArray") \
    X(InstancedProperties, TolvoSHBr, "tolvo_SHBr") \
    X(InstancedProperties, TolvoSHBrArray, "tolvo_SHBrArray") \
    X(InstancedProperties, TolvoSHBg, "tolvo_SHBg") \
    X(InstancedProperties, TolvoSHBgArray, "tolvo_SHBgArray") \
    X(InstancedProperties, TolvoSHBb, "tolvo_SHBb") \
    X(InstancedProperties, TolvoSHBbArray, "tolvo_SHBbArray") \
    X(InstancedProperties, TolvoSHC, "tolvo_SHC") \
    X(InstancedProperties, TolvoSHCArray, "tolvo_SHCArray") \
    X(InstancedProperties, TolvoProbesOcclusion, "tolvo_ProbesOcclusion") \
    X(InstancedProperties, TolvoProbesOcclusionArray, "tolvo_ProbesOcclusionArray") \
    X(InstancedProperties, TolvoLightmapST, "tolvo_LightmapST") \
    X(InstancedProperties, TolvoLightmapSTArray, "tolvo_LightmapSTArray") \
    X(InstancedProperties, TolvoDynamicLightmapST, "tolvo_DynamicLightmapST") \
    X(InstancedProperties, TolvoDynamicLightmapSTArray, "tolvo_DynamicLightmapSTArray") \
    X(InstancedProperties, TolvoObjectToWorldArray, "tolvo_ObjectToWorldArray") \
    X(InstancedProperties, TolvoObjectToWorldArray2, "tolvo_ObjectToWorldArray") \
    X(InstancedProperties, TolvoWorldToObjectArray, "tolvo_WorldToObjectArray") \
    X(InstancedProperties, TolvoWorldToObjectArray2, "tolvo_WorldToObjectArray") \
    /* Particle rendering */ \
    X(ParticleRendering, TolvoParticleUVShiftData, "tolvo_ParticleUVShiftData") \
    X(ParticleRendering, TolvoParticleUseMeshColors, "tolvo_ParticleUseMeshColors") \
    X(ParticleRendering, TolvoParticleInstanceData, "tolvo_ParticleInstanceData") \
    /* Particle emission and shape */ \
    X(ParticleEmission, Color, "_Color") \
    X(ParticleEmission, TintColor, "_TintColor") \
    /* Particle appearance (texture sheet animation) */ \
    X(ParticleTextureSheet, MainTex, "_MainTex") \
    X(ParticleTextureSheet, AlphaTex, "_AlphaTex") \
    X(ParticleTextureSheet, EnableExternalAlpha, "_EnableExternalAlpha") \
    /* Canvas UI */ \
    X(CanvasUI, MainTex, "_MainTex") \
    X(CanvasUI, AlphaTex, "_AlphaTex") \
    X(CanvasUI, MainTex_TexelSize, "_MainTex_TexelSize") \
    X(CanvasUI, TextureSampleAdd, "_TextureSampleAdd") \
    X(CanvasUI, UseClipRect, "_UseClipRect") \
    X(CanvasUI, ClipRect, "_ClipRect") \
    /* XR */ \
    X(XR, MainTex, "_MainTex") \
    /* Terrain and wind: detail patches */ \
    X(TerrainDetailPatches, MainTex, "_MainTex") \
    /* Terrain and wind: detail rendering */ \
    X(TerrainDetailRendering, Cutoff, "_Cutoff") \
    X(TerrainDetailRendering, MainTex, "_MainTex") \
    X(TerrainDetailRendering, MaxDistanceSqr, "_maxDistanceSqr") \
    X(TerrainDetailRendering, CameraPosition, "_CameraPosition") \
    X(TerrainDetailRendering, WaveAndDistance, "_WaveAndDistance") \
    X(TerrainDetailRendering, WavingTint, "_WavingTint") \
    X(TerrainDetailRendering, CameraRight, "_CameraRight") \
    X(TerrainDetailRendering, CameraUp, "_CameraUp") \
    /* Terrain and wind: detail shaders */ \
    X(TerrainDetailShaders, Cutoff, "_Cutoff") \
    /* Terrain and wind: tree wind */ \
    X(TreeWind, ST_WindVector, "_ST_WindVector") \
    X(TreeWind, ST_WindGlobal, "_ST_WindGlobal") \
    X(TreeWind, ST_WindBranch, "_ST_WindBranch") \
    X(TreeWind, ST_WindBranchTwitch, "_ST_WindBranchTwitch") \
    X(TreeWind, ST_WindBranchWhip, "_ST_WindBranchWhip") \
    X(TreeWind, ST_WindBranchAnchor, "_ST_WindBranchAnchor") \
    X(TreeWind, ST_WindBranchAdherences, "_ST_WindBranchAdherences") \
    X(TreeWind, ST_WindTurbulences, "_ST_WindTurbulences") \
    X(TreeWind, ST_WindLeaf1Ripple, "_ST_WindLeaf1Ripple") \
    X(TreeWind, ST_WindLeaf1Tumble, "_ST_WindLeaf1Tumble") \
    X(TreeWind, ST_WindLeaf1Twitch, "_ST_WindLeaf1Twitch") \
    X(TreeWind, ST_WindLeaf2Ripple, "_ST_WindLeaf2Ripple") \
    X(TreeWind, ST_WindLeaf2Tumble, "_ST_WindLeaf2Tumble") \
    X(TreeWind, ST_WindLeaf2Twitch, "_ST_WindLeaf2Twitch") \
    X(TreeWind, ST_WindFrondRipple, "_ST_WindFrondRipple") \
    X(TreeWind, ST_WindAnimation, "_ST_WindAnimation") \
    X(TreeWind, WindEnabled, "_WindEnabled") \
    /* Terrain and wind: splat maps and terrain materials */ \
    X(TerrainSplat, Control, "_Control") \
    X(TerrainSplat, SpecColor, "_SpecColor") \
    X(TerrainSplat, Shininess, "_Shininess") \
    X(TerrainSplat, SpecularTex, "_SpecularTex") \
    X(TerrainSplat, MetallicTex, "_MetallicTex") \
    X(TerrainSplat, Splat0, "_Splat0") \
    X(TerrainSplat, Splat1, "_Splat1") \
    X(TerrainSplat, Splat2, "_Splat2") \
    X(TerrainSplat, Splat3, "_Splat3") \
    X(TerrainSplat, Normal0, "_Normal0") \
    X(TerrainSplat, Normal1, "_Normal1") \
    X(TerrainSplat, Normal2, "_Normal2") \
    X(TerrainSplat, Normal3, "_Normal3") \
    X(TerrainSplat, Specular0, "_Specular0") \
    X(TerrainSplat, Specular1, "_Specular1") \
    X(TerrainSplat, Specular2, "_Specular2") \
    X(TerrainSplat, Specular3, "_Specular3") \
    X(TerrainSplat, Metallic0, "_Metallic0") \
    X(TerrainSplat, Metallic1, "_Metallic1") \
    X(TerrainSplat, Metallic2, "_Metallic2") \
    X(TerrainSplat, Metallic3, "_Metallic3") \
    X(TerrainSplat, Smoothness0, "_Smoothness0") \
    X(TerrainSplat, Smoothness1, "_Smoothness1") \
    X(TerrainSplat, Smoothness2, "_Smoothness2") \
    X(TerrainSplat, Smoothness3, "_Smoothness3") \
    X(TerrainSplat, MainTex, "_MainTex") \
    /* Terrain and wind: tree database */ \
    X(TreeDatabase, Wind, "_Wind") \
    X(TreeDatabase, WindQuality, "_WindQuality") \
    X(TreeDatabase, WindEnabled, "_WindEnabled") \
    /* Terrain and wind: tree rendering */ \
    X(TreeRendering, WindQuality, "_WindQuality") \
    /* Terrain and wind: tree billboards and terrain tree lighting */ \
    X(TreeBillboards, TerrainTreeLightDirections, "_TerrainTreeLightDirections") \
    X(TreeBillboards, TerrainTreeLightColors, "_TerrainTreeLightColors") \
    X(TreeBillboards, TreeBillboardCameraRight, "_TreeBillboardCameraRight") \
    X(TreeBillboards, TreeBillboardCameraUp, "_TreeBillboardCameraUp") \
    X(TreeBillboards, TreeBillboardCameraFront, "_TreeBillboardCameraFront") \
    X(TreeBillboards, TreeBillboardCameraPos, "_TreeBillboardCameraPos") \
    X(TreeBillboards, TreeBillboardDistances, "_TreeBillboardDistances") \
    /* Terrain and wind: tree billboard batches */ \
    X(TreeBillboardBatches, TreeBillboardCameraFront, "_TreeBillboardCameraFront") \
    X(TreeBillboardBatches, TreeBillboardCameraPos, "_TreeBillboardCameraPos") \
    X(TreeBillboardBatches, TreeBillboardDistances, "_TreeBillboardDistances") \
    /* Tilemaps and 2D shapes */ \
    X(Tilemap2D, MainTex, "_MainTex") \
    X(Tilemap2D, MainTex_TexelSize, "_MainTex_TexelSize") \
    /* Real-time global illumination (meta pass) */ \
    X(MetaPass, TolvoOneOverOutputBoost, "tolvo_OneOverOutputBoost") \
    X(MetaPass, TolvoMaxOutputValue, "tolvo_MaxOutputValue") \
    X(MetaPass, TolvoUseLinearSpace, "tolvo_UseLinearSpace") \
    /* end */

enum StartupPropertyName : int32_t
{
#define TOLVO_STARTUP_PROPERTY_ENUM(group, identifier, name) kStartupProperty_##group##_##identifier,
    TOLVO_STARTUP_PROPERTY_NAMES(TOLVO_STARTUP_PROPERTY_ENUM)
#undef TOLVO_STARTUP_PROPERTY_ENUM
    kStartupPropertyNameCount
};
static_assert(kStartupPropertyNameCount == 212, "212 declarations");

// The declared variables, -1 until the registry's start replays the queue.
extern FastPropertyName g_StartupPropertyNames[kStartupPropertyNameCount];
// Their texts, in the same order.
extern const char* const kStartupPropertyNameTexts[kStartupPropertyNameCount];

inline FastPropertyName GetStartupPropertyName(StartupPropertyName which)
{
    return g_StartupPropertyNames[which];
}
// The first of a run of consecutive entries (a texture record, a splat-layer array, an instancing row).
inline const FastPropertyName* GetStartupPropertyNames(StartupPropertyName first)
{
    return &g_StartupPropertyNames[first];
}
