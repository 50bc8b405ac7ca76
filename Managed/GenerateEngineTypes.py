#!/usr/bin/env python3
"""Writes the declarations of every core-module type that native code looks up by name: the engine managed
classes table (Runtime/Mono/EngineManagedClassesTable.h) and the core module's class handles
(Runtime/Mono/ManagedClassHandleTables.h). Every class and struct is emitted `partial`, so the hand-written
sources beside this script add members and bodies; the kinds, base types and value layouts are set here.

usage: GenerateEngineTypes.py <engine table header> <class handle header> <output .cs>"""
import re
import sys

# Classes whose hand-written part is static (every part must then say so).
STATIC = {"Application", "AttributeHelperEngine", "ClassLibraryInitializer", "Lightmapping", "ManagedStreamHelpers",
          "PhraseRecognitionSystem", "RenderPipelineManager", "SceneManager", "SendMouseEvents", "SetupCoroutine",
          "SpriteAtlasManager", "StackTraceUtility", "SupportedRenderingFeatures"}
ENUMS = {"Allocator", "ColorGamut", "GraphicsDeviceType"}
INTERFACES = {"ISerializationCallbackReceiver"}
ATTRIBUTES = {"AssemblyIsEditorAssembly", "ContextMenu", "DefaultExecutionOrder", "HideInInspector",
              "ImageEffectAfterScale", "ImageEffectOpaque", "ImageEffectTransformsToLDR", "PreferBinarySerialization",
              "RPC", "SerializeField", "SerializePrivateVariables", "NativeContainerSupportsDeferredConvertListToArray"}
STRUCTS = {"BoneWeight", "Bounds", "BoundsInt", "CachedAssetBundle", "CacheIndex", "Color", "Color32",
           "CustomRenderTextureUpdateZone", "GradientAlphaKey", "GradientColorKey", "Hash128", "Keyframe", "LayerMask",
           "LOD", "Matrix4x4", "NetworkMessageInfo", "NetworkPlayer", "NetworkViewID", "Plane", "Playable",
           "PlayableGraph", "PlayableHandle", "PlayableOutput", "PlayableOutputHandle", "ScriptPlayableOutput",
           "PropertyName", "Quaternion", "Rect", "RectInt", "Resolution", "ReflectionProbeBlendInfo",
           "SphericalHarmonicsL2", "Vector2", "Vector2Int", "Vector3", "Vector3Int", "Vector4", "ExposedReference`1",
           "LightDataGI", "CameraPlayable", "MaterialEffectPlayable", "TextureMixerPlayable", "TexturePlayableOutput",
           "AsyncGPUReadbackRequest", "CameraProperties", "CoreCameraValues", "CullResults", "DrawShadowsSettings",
           "ScriptableCullingParameters", "ShadowSplitData", "VisibleLight", "VisibleReflectionProbe", "SpriteBone",
           "GPUFence", "PlayerLoopSystemInternal"}
BASES = {"Component": "Object", "Behaviour": "Component", "MonoBehaviour": "Behaviour", "Transform": "Component",
         "RectTransform": "Transform", "Camera": "Behaviour", "ScriptableObject": "Object", "Texture": "Object",
         "Texture2D": "Texture", "RenderTexture": "Texture", "CustomRenderTexture": "RenderTexture",
         "PlayableAsset": "ScriptableObject", "Coroutine": "YieldInstruction", "WaitForSeconds": "YieldInstruction",
         "WaitForEndOfFrame": "YieldInstruction", "WaitForFixedUpdate": "YieldInstruction",
         "AsyncOperation": "YieldInstruction", "ResourceRequest": "AsyncOperation", "TolvoEvent": "TolvoEventBase",
         "FailedToLoadScriptObject": "Object", "TolvoException": "System.Exception",
         "TolvoSynchronizationContext": "System.Threading.SynchronizationContext", "Object": None}
# Value types whose fields native code reads or writes: the native layouts, in order.
FIELDS = {
    "Vector2": "float x, y", "Vector3": "float x, y, z", "Vector4": "float x, y, z, w",
    "Quaternion": "float x, y, z, w", "Color": "float r, g, b, a", "Color32": "byte r, g, b, a",
    "Vector2Int": "int m_X, m_Y", "Vector3Int": "int m_X, m_Y, m_Z",
    "Rect": "float m_XMin, m_YMin, m_Width, m_Height", "RectInt": "int m_XMin, m_YMin, m_Width, m_Height",
    "Bounds": "Vector3 m_Center, m_Extents", "BoundsInt": "Vector3Int m_Position, m_Size",
    "Matrix4x4": "float m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33",
    "Plane": "Vector3 m_Normal; float m_Distance", "LayerMask": "int m_Mask", "PropertyName": "int id",
    "Hash128": "uint m_u32_0, m_u32_1, m_u32_2, m_u32_3",
    "CacheIndex": "string name; int bytesUsed; int expires",
    "Keyframe": "float m_Time, m_Value, m_InTangent, m_OutTangent; int m_WeightedMode; float m_InWeight, m_OutWeight",
    "BoneWeight": "float m_Weight0, m_Weight1, m_Weight2, m_Weight3; int m_BoneIndex0, m_BoneIndex1, m_BoneIndex2, m_BoneIndex3",
    "GradientColorKey": "Color color; float time", "GradientAlphaKey": "float alpha, time",
    "Resolution": "int m_Width, m_Height, m_RefreshRate",
    "PlayableHandle": "System.IntPtr m_Handle; uint m_Version", "PlayableGraph": "System.IntPtr m_Handle; uint m_Version",
    "PlayableOutputHandle": "System.IntPtr m_Handle; uint m_Version",
    "Playable": "PlayableHandle m_Handle", "PlayableOutput": "PlayableOutputHandle m_Handle",
    # On this 64-bit host: two references and two pointers (8 bytes each), then the int32 count.
    "PlayerLoopSystemInternal": "System.Type type; PlayerLoop.UpdateFunction updateDelegate; "
                                "System.IntPtr updateFunction, loopConditionFunction; int numSubSystems",
}


def read_types(engine_header, handle_header):
    types = {}  # namespace -> {top-level name -> [nested names]}
    entry = re.compile(r'^\s*E\(\w+, \w+, "([^"]+)", "([^"]+)", (?:"[^"]+"|nullptr)\)')
    handle = re.compile(r'^\s*X\(Core, \w+, "([^"]+)", "([^"]+)"\)')
    for path, pattern in ((engine_header, entry), (handle_header, handle)):
        for line in open(path, encoding="utf-8"):
            m = pattern.match(line)
            if not m:
                continue
            ns, path_name = m.group(1), m.group(2)
            top, _, nested = path_name.partition("/")
            members = types.setdefault(ns, {}).setdefault(top, [])
            if nested and nested not in members:
                members.append(nested)
    return types


def fields(name):
    out = []
    for group in FIELDS.get(name, "").split(";"):
        group = group.strip()
        if group:
            kind, names = group.split(" ", 1)
            out.append("        public %s %s;" % (kind, names))
    return out


def declaration(ns, name, nested):
    if name in ENUMS:
        return ["    public enum %s {}" % name]
    if name in INTERFACES:
        return ["    public partial interface %s {}" % name]
    generic = name.endswith("`1")
    cs_name = name[:-2] + "<T>" if generic else name
    is_attribute = name.endswith("Attribute") or name in ATTRIBUTES
    if name in STRUCTS or ns == "TolvoEngine.Experimental.PlayerLoop":
        head = "    public partial struct %s" % cs_name
    elif is_attribute:
        head = "    public sealed partial class %s : System.Attribute" % cs_name
    else:
        base = BASES.get(name)
        static = "static " if name in STATIC else ""
        head = "    public %spartial class %s" % (static, cs_name) + (" : %s" % base if base else "")
    body = fields(name) + ["        public partial struct %s {}" % n for n in nested]
    if not body:
        return [head + " {}"]
    return [head, "    {"] + body + ["    }"]


def main():
    engine_header, handle_header, output = sys.argv[1:4]
    types = read_types(engine_header, handle_header)
    lines = ["// Generated by Managed/GenerateEngineTypes.py from the engine class tables; do not edit.",
             "#pragma warning disable 0169, 0414, 0649"]
    for ns in sorted(types):
        lines.append("namespace %s" % ns)
        lines.append("{")
        if ns != "TolvoEngine":
            lines.append("    using TolvoEngine;")
        for name in sorted(types[ns]):
            lines.extend(declaration(ns, name, types[ns][name]))
        lines.append("}")
    text = "\n".join(lines) + "\n"
    try:
        if open(output, encoding="utf-8").read() == text:
            return
    except OSError:
        pass
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
