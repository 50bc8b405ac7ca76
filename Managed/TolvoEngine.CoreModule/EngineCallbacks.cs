// The engine's callbacks into its own managed code that have no managed API of their own yet: each keeps the
// parameter list native code calls it with and does the least its caller relies on (events raised when
// someone listens, neutral answers otherwise). The managed API issues give them their full bodies.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using TolvoEngine.Playables;

namespace TolvoEngine
{
    public enum LogType
    {
        Error = 0,
        Assert = 1,
        Warning = 2,
        Log = 3,
        Exception = 4
    }

    public static partial class Application
    {
        public delegate void LogCallback(string condition, string stackTrace, LogType type);
        public delegate void LowMemoryCallback();

        static LogCallback s_LogCallbackHandler;
        static LogCallback s_LogCallbackHandlerThreaded;

        // The engine forwards log entries only while someone listens.
        public static event LogCallback logMessageReceived
        {
            add { s_LogCallbackHandler += value; SetLogCallbackDefined(true); }
            remove { s_LogCallbackHandler -= value; UpdateLogCallbackDefined(); }
        }

        public static event LogCallback logMessageReceivedThreaded
        {
            add { s_LogCallbackHandlerThreaded += value; SetLogCallbackDefined(true); }
            remove { s_LogCallbackHandlerThreaded -= value; UpdateLogCallbackDefined(); }
        }

        static void UpdateLogCallbackDefined()
        {
            SetLogCallbackDefined(s_LogCallbackHandler != null || s_LogCallbackHandlerThreaded != null);
        }
        public static event LowMemoryCallback lowMemory;
        public static event Func<bool> wantsToQuit;
        public static event Action quitting;
        internal static event Action onBeforeRender;

        // Every listener is asked; any false keeps the player running.
        static bool Internal_ApplicationWantsToQuit()
        {
            if (wantsToQuit == null)
                return true;
            foreach (Func<bool> ask in wantsToQuit.GetInvocationList())
            {
                if (!ask())
                    return false;
            }
            return true;
        }

        static void CallLogCallback(string logString, string stackTrace, LogType type, bool invokedOnMainThread)
        {
            LogCallback handler = s_LogCallbackHandler;
            if (invokedOnMainThread && handler != null)
                handler(logString, stackTrace, type);
            LogCallback threaded = s_LogCallbackHandlerThreaded;
            if (threaded != null)
                threaded(logString, stackTrace, type);
        }

        static void CallLowMemory()
        {
            if (lowMemory != null)
                lowMemory();
        }

        static void Internal_ApplicationQuit()
        {
            if (quitting != null)
                quitting();
        }

        static void InvokeOnBeforeRender()
        {
            if (onBeforeRender != null)
                onBeforeRender();
        }
    }

    // Sequential: the runtime would otherwise place the event's reference field before the pointer.
    [System.Runtime.InteropServices.StructLayout(System.Runtime.InteropServices.LayoutKind.Sequential)]
    public partial class AsyncOperation
    {
        // The native operation; native code reads it as the first instance field, right after the header.
        internal IntPtr m_Ptr;
        public event Action<AsyncOperation> completed;

        internal void InvokeCompletionEvent()
        {
            if (completed != null)
            {
                completed(this);
                completed = null;
            }
        }
    }

    public partial class BootConfigData
    {
        internal IntPtr m_Ptr;
        BootConfigData(IntPtr nativeHandle) { m_Ptr = nativeHandle; }
        static BootConfigData WrapBootConfigData(IntPtr nativeHandle) { return new BootConfigData(nativeHandle); }
    }

    public partial class Camera
    {
        public delegate void CameraCallback(Camera cam);
        public static CameraCallback onPreCull;
        public static CameraCallback onPreRender;
        public static CameraCallback onPostRender;

        static void FireOnPreCull(Camera cam) { if (onPreCull != null) onPreCull(cam); }
        static void FireOnPreRender(Camera cam) { if (onPreRender != null) onPreRender(cam); }
        static void FireOnPostRender(Camera cam) { if (onPostRender != null) onPostRender(cam); }
    }

    public static partial class ClassLibraryInitializer
    {
        // How often the engine ran the initializer (once per pass that loaded an engine assembly).
        public static int initCount { get; private set; }
        static void Init() { initCount++; }
    }

    public partial class CullingGroup
    {
        static void SendEvents(CullingGroup cullingGroup, IntPtr eventsPtr, int count) {}
    }

    public partial class DiagnosticSwitch
    {
        static void AppendDiagnosticSwitchToList(List<DiagnosticSwitch> list, string name, string description,
                                                 int flags, object value, object minValue, object maxValue,
                                                 object persistentValue, object enumInfo)
        {
            list.Add(new DiagnosticSwitch());
        }
    }

    public partial class Display
    {
        public static Display[] displays = new Display[0];
        public static event Action onDisplaysUpdated;
        internal IntPtr nativeDisplay;

        static void RecreateDisplayList(IntPtr[] nativeDisplay)
        {
            var list = new Display[nativeDisplay.Length];
            for (int i = 0; i < nativeDisplay.Length; ++i)
                list[i] = new Display { nativeDisplay = nativeDisplay[i] };
            displays = list;
        }

        static void FireDisplaysUpdated()
        {
            if (onDisplaysUpdated != null)
                onDisplaysUpdated();
        }
    }

    public partial class EnumInfo
    {
        public string[] names;
        public int[] values;
        public string[] annotations;
        public bool isFlags;

        internal static EnumInfo CreateEnumInfoFromNativeEnum(string[] names, int[] values, string[] annotations,
                                                              bool isFlags)
        {
            return new EnumInfo { names = names, values = values, annotations = annotations, isFlags = isFlags };
        }
    }

    public partial interface ISerializationCallbackReceiver
    {
        void OnBeforeSerialize();
        void OnAfterDeserialize();
    }

    public partial class RectTransform
    {
        public delegate void ReapplyDrivenProperties(RectTransform driven);
        public static event ReapplyDrivenProperties reapplyDrivenProperties;

        internal static void SendReapplyDrivenProperties(RectTransform driven)
        {
            if (reapplyDrivenProperties != null)
                reapplyDrivenProperties(driven);
        }
    }

    public static partial class SendMouseEvents
    {
        internal static bool s_MouseUsed;

        static void SetMouseMoved() { s_MouseUsed = true; }
        static void DoSendMouseEvents(int skipRTCameras) { s_MouseUsed = false; }
    }

    public static partial class SetupCoroutine
    {
        // Advances a coroutine; whether it has more steps is written to the native address.
        static void InvokeMoveNext(IEnumerator enumerator, IntPtr returnValueAddress)
        {
            if (returnValueAddress == IntPtr.Zero)
                throw new ArgumentException("Return value address cannot be 0.", "returnValueAddress");
            Marshal.WriteByte(returnValueAddress, enumerator.MoveNext() ? (byte)1 : (byte)0);
        }

        // Calls the named method of the behaviour with no argument or the one given; its result comes back.
        static object InvokeMember(object behaviour, string name, object variable)
        {
            object[] args = variable == null ? null : new[] { variable };
            return behaviour.GetType().InvokeMember(name,
                System.Reflection.BindingFlags.InvokeMethod | System.Reflection.BindingFlags.NonPublic |
                System.Reflection.BindingFlags.Public | System.Reflection.BindingFlags.Instance,
                null, behaviour, args, null, null, null);
        }
    }
}

namespace TolvoEngine.Experimental.GlobalIllumination
{
    public static partial class Lightmapping
    {
        static void RequestLights(TolvoEngine.Object[] lights, IntPtr outLightsPtr, int outLightsCount) {}
    }
}

namespace TolvoEngine.Experimental.Rendering
{
    public static partial class RenderPipelineManager
    {
        static void CleanupRenderPipeline() {}
        static void DoRenderLoop_Internal(object pipe, TolvoEngine.Camera[] cameras, IntPtr loopPtr) {}
    }

    // Each query writes its answer (a bool) to the native address; the built-in pipeline supports everything.
    public static partial class SupportedRenderingFeatures
    {
        static void FallbackMixedLightingModeByRef(IntPtr fallbackModePtr) {}
        static void IsLightmapBakeTypeSupportedByRef(int bakeType, IntPtr isSupportedPtr) { WriteTrue(isSupportedPtr); }
        static void IsLightmapsModeSupportedByRef(int mode, IntPtr isSupportedPtr) { WriteTrue(isSupportedPtr); }
        static void IsMixedLightingModeSupportedByRef(int mode, IntPtr isSupportedPtr) { WriteTrue(isSupportedPtr); }

        static void WriteTrue(IntPtr address)
        {
            if (address != IntPtr.Zero)
                Marshal.WriteByte(address, 1);
        }
    }
}

namespace TolvoEngine.Networking.PlayerConnection
{
    public partial class PlayerConnection
    {
        static void ConnectedCallbackInternal(int playerId) {}
        static void DisconnectedCallback(int playerId) {}
        static void MessageCallbackInternal(IntPtr data, ulong size, ulong guid, string messageId) {}
    }
}

namespace TolvoEngine.Playables
{
    public partial class PlayableAsset
    {
        public virtual double duration { get { return 0.0; } }

        internal static void Internal_CreatePlayable(PlayableAsset asset, PlayableGraph graph, TolvoEngine.Object go,
                                                     IntPtr ptr)
        {
            if (ptr != IntPtr.Zero)
                Marshal.StructureToPtr(new Playable(), ptr, false);
        }

        internal static void Internal_GetPlayableAssetDuration(PlayableAsset asset, IntPtr ptrToDouble)
        {
            if (ptrToDouble != IntPtr.Zero)
                Marshal.StructureToPtr(asset == null ? 0.0 : asset.duration, ptrToDouble, false);
        }
    }
}

namespace TolvoEngine.R2O
{
    public static partial class SpriteAtlasManager
    {
        public static event Action<string, Action<object>> atlasRequested;

        static bool RequestAtlas(string tag)
        {
            if (atlasRequested == null)
                return false;
            atlasRequested(tag, atlas => {});
            return true;
        }
    }
}

namespace TolvoEngine.Windows.Speech
{
    public partial class DictationRecognizer
    {
        void DictationRecognizer_InvokeCompletedEvent(int cause) {}
        void DictationRecognizer_InvokeErrorEvent(string error, int hresult) {}
        void DictationRecognizer_InvokeHypothesisGeneratedEvent(string keyword) {}
        void DictationRecognizer_InvokeResultGeneratedEvent(string keyword, int minimumConfidence) {}
    }

    public static partial class PhraseRecognitionSystem
    {
        static void PhraseRecognitionSystem_InvokeErrorEvent(int errorCode) {}
        static void PhraseRecognitionSystem_InvokeStatusChangedEvent(int status) {}
    }

    public struct SemanticMeaning
    {
        public string key;
        public string[] values;
    }

    public partial class PhraseRecognizer
    {
        void InvokePhraseRecognizedEvent(string text, int confidence, SemanticMeaning[] semanticMeanings,
                                         long phraseStartFileTime, long phraseDurationTicks) {}

        static SemanticMeaning[] MarshalSemanticMeaning(IntPtr keys, IntPtr values, IntPtr valueSizes, int valueCount)
        {
            return new SemanticMeaning[0];
        }
    }
}
