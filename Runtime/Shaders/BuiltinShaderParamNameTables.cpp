// The built-in shader parameter names as data: the index-ordered tables, their aliases and array names.
#include "Runtime/Shaders/BuiltinShaderParamNames.h"

const char* const kBuiltinSlotNames[kBuiltinSlotParamCount] = {
    "tolvo_ObjectToWorld", "tolvo_WorldToObject", "tolvo_MatrixV", "tolvo_MatrixInvV", "glstate_matrix_projection",
    "tolvo_MatrixVP",
};

const char* const kBuiltinVectorNames[kBuiltinVectorParamCount] = {
    "tolvo_LightColor0", "tolvo_LightColor1", "tolvo_LightColor2", "tolvo_LightColor3", "tolvo_LightColor4",
    "tolvo_LightColor5", "tolvo_LightColor6", "tolvo_LightColor7", "tolvo_LightPosition0", "tolvo_LightPosition1",
    "tolvo_LightPosition2", "tolvo_LightPosition3", "tolvo_LightPosition4", "tolvo_LightPosition5",
    "tolvo_LightPosition6", "tolvo_LightPosition7", "tolvo_SpotDirection0", "tolvo_SpotDirection1",
    "tolvo_SpotDirection2", "tolvo_SpotDirection3", "tolvo_SpotDirection4", "tolvo_SpotDirection5",
    "tolvo_SpotDirection6", "tolvo_SpotDirection7", "tolvo_LightAtten0", "tolvo_LightAtten1", "tolvo_LightAtten2",
    "tolvo_LightAtten3", "tolvo_LightAtten4", "tolvo_LightAtten5", "tolvo_LightAtten6", "tolvo_LightAtten7",
    "tolvo_VertexLightParams", "glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0",
    "_WorldSpaceCameraPos", "tolvo_WorldTransformParams", "_ProjectionParams", "_ScreenParams", "_ZBufferParams",
    "tolvo_OrthoParams", "_LightPositionRange", "_LightProjectionParams", "tolvo_Ambient", "tolvo_LightmapFade",
    "tolvo_OcclusionMaskSelector", "tolvo_ProbesOcclusion", "_ShadowOffsets0", "_ShadowOffsets1",
    "_ShadowOffsets2", "_ShadowOffsets3", "_LightShadowData", "tolvo_LightShadowBias", "_LightSplitsNear",
    "_LightSplitsFar", "tolvo_ShadowSplitSpheres0", "tolvo_ShadowSplitSpheres1", "tolvo_ShadowSplitSpheres2",
    "tolvo_ShadowSplitSpheres3", "tolvo_ShadowSplitSqRadii", "tolvo_ShadowCascadeScales",
    "tolvo_ShadowFadeCenterAndType", "tolvo_ShadowColor", "tolvo_LODFade", "tolvo_LightmapST",
    "tolvo_DynamicLightmapST", "tolvo_SHAr", "tolvo_SHAg", "tolvo_SHAb", "tolvo_SHBr", "tolvo_SHBg", "tolvo_SHBb",
    "tolvo_SHC", "_Time", "_LastTime", "_SinTime", "_CosTime", "_PiTime", "tolvo_DeltaTime", "tolvo_4LightPosX0",
    "tolvo_4LightPosY0", "tolvo_4LightPosZ0", "tolvo_4LightAtten0", "tolvo_FogStart", "tolvo_FogEnd",
    "tolvo_FogDensity", "tolvo_FogColor", "tolvo_FogParams", "tolvo_CameraWorldClipPlanes0",
    "tolvo_CameraWorldClipPlanes1", "tolvo_CameraWorldClipPlanes2", "tolvo_CameraWorldClipPlanes3",
    "tolvo_CameraWorldClipPlanes4", "tolvo_CameraWorldClipPlanes5", "tolvo_AmbientSky", "tolvo_AmbientEquator",
    "tolvo_AmbientGround", "tolvo_IndirectSpecColor", "tolvo_SpecCube0_HDR", "tolvo_SpecCube0_BoxMax",
    "tolvo_SpecCube0_BoxMin", "tolvo_SpecCube0_ProbePosition", "tolvo_SpecCube1_HDR", "tolvo_SpecCube1_BoxMax",
    "tolvo_SpecCube1_BoxMin", "tolvo_SpecCube1_ProbePosition", "tolvo_BillboardNormal", "tolvo_BillboardTangent",
    "tolvo_BillboardCameraParams", "tolvo_ProbeVolumeMin", "tolvo_ProbeVolumeSizeInv", "tolvo_ProbeVolumeParams",
    "tolvo_StereoEyeIndex", "tolvo_LightIndicesOffsetAndCount", "tolvo_4LightIndices0", "tolvo_4LightIndices1",
    "tolvo_ReflectionProbeIndicesOffsetAndCount", "tolvo_MotionVectorsParams", "tolvo_HalfStereoSeparation",
};

const char* const kBuiltinMatrixNames[kBuiltinMatrixParamCount] = {
    "glstate_matrix_projection", "tolvo_MatrixV", "tolvo_MatrixInvV", "tolvo_MatrixVP", "tolvo_WorldToCamera",
    "tolvo_CameraToWorld", "tolvo_WorldToShadow0", "tolvo_WorldToShadow1", "tolvo_WorldToShadow2",
    "tolvo_WorldToShadow3", "tolvo_LightmapMatrix", "tolvo_Projector", "tolvo_ProjectorDistance",
    "tolvo_ProjectorClip", "tolvo_GUIClipTextureMatrix", "tolvo_WorldToLight", "tolvo_CameraProjection",
    "tolvo_CameraInvProjection", "tolvo_ProbeVolumeWorldToObject", "tolvo_MatrixPreviousM",
    "tolvo_MatrixPreviousMI",
};

const char* const kBuiltinTextureNames[kBuiltinTextureParamCount] = {
    "white", "black", "red", "gray", "grey", "grayscaleRamp", "greyscaleRamp", "bump", "blackCube", "lightmap",
    "tolvo_Lightmap", "tolvo_LightmapInd", "tolvo_ShadowMask", "tolvo_DynamicLightmap",
    "tolvo_DynamicDirectionality", "tolvo_DynamicNormal", "_DitherMaskLOD", "_DitherMaskLOD2D",
    "tolvo_RandomRotation16", "tolvo_NHxRoughness", "tolvo_SpecCube0", "tolvo_SpecCube1", "tolvo_ProbeVolumeSH",
};

// Other spellings of vector and matrix names.
const BuiltinParamAlias kBuiltinVectorAliases[kBuiltinVectorAliasCount] = {
    {"glstate_light0_diffuse", 0},
    {"glstate_light1_diffuse", 1},
    {"glstate_light2_diffuse", 2},
    {"glstate_light3_diffuse", 3},
    {"glstate_light0_position", 8},
    {"glstate_light1_position", 9},
    {"glstate_light2_position", 10},
    {"glstate_light3_position", 11},
    {"glstate_light0_attenuation", 24},
    {"glstate_light1_attenuation", 25},
    {"glstate_light2_attenuation", 26},
    {"glstate_light3_attenuation", 27},
    {"glstate_light0_spotDirection", 16},
    {"glstate_light1_spotDirection", 17},
    {"glstate_light2_spotDirection", 18},
    {"glstate_light3_spotDirection", 19},
};
const BuiltinParamAlias kBuiltinMatrixAliases[kBuiltinMatrixAliasCount] = {
    {"_World2Shadow", 6},
    {"_World2Shadow0", 6},
    {"_World2Shadow1", 7},
    {"_World2Shadow2", 8},
    {"_World2Shadow3", 9},
    {"tolvo_World2Shadow", 6},
    {"tolvo_World2Shadow0", 6},
    {"tolvo_World2Shadow1", 7},
    {"tolvo_World2Shadow2", 8},
    {"tolvo_World2Shadow3", 9},
    {"_WorldToCamera", 4},
    {"_CameraToWorld", 5},
    {"_GUIClipTextureMatrix", 14},
    {"_LightMatrix0", 15},
    {"_Projector", 11},
    {"_ProjectorDistance", 12},
    {"_ProjectorClip", 13},
};

// Array base names: the first index and the element count.
const BuiltinParamArray kBuiltinVectorArrays[kBuiltinVectorArrayCount] = {
    {"tolvo_LightColor", 0, 8},
    {"tolvo_LightPosition", 8, 8},
    {"tolvo_SpotDirection", 16, 8},
    {"tolvo_LightAtten", 24, 8},
    {"_ShadowOffsets", 48, 4},
    {"tolvo_ShadowSplitSpheres", 56, 4},
    {"tolvo_CameraWorldClipPlanes", 89, 6},
};
const BuiltinParamArray kBuiltinMatrixArrays[kBuiltinMatrixArrayCount] = {
    {"tolvo_WorldToShadow", 6, 4},
};
