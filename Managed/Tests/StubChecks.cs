// Managed side of the platform-stub tests: one call of each stub kind, with arguments that would matter to a
// real implementation, described in one string.
using System;
using TolvoEngine;
using TolvoEngine.Windows.Speech;

namespace TolvoTests
{
    public static class StubChecks
    {
        static string Show(object value)
        {
            if (value == null)
                return "null";
            if (value is IntPtr)
                return "ptr" + ((IntPtr)value).ToInt64();
            if (value is char)
                return "Char:" + (int)(char)value;
            return value.GetType().Name + ":" + Convert.ToString(value, System.Globalization.CultureInfo.InvariantCulture);
        }

        public static string AndroidKinds()
        {
            var p = new IntPtr(0x1234);
            var args = new jvalue[] { new jvalue { i = 5 } };
            AndroidJNI.ExceptionClear();
            AndroidJNI.SetIntField(p, p, 5);
            AndroidJNI.SetStaticStringField(p, p, null);
            AndroidJNI.CallVoidMethod(p, p, null);
            IntPtr found = new IntPtr(7);
            AndroidJNI.INTERNAL_CALL_FindClass("java/lang/String", out found);
            IntPtr array = new IntPtr(7);
            AndroidJNI.INTERNAL_CALL_NewObjectArray(3, p, p, out array);
            IntPtr proxy = new IntPtr(7);
            AndroidJNIHelper.INTERNAL_CALL_CreateJavaProxy(1, null, out proxy);
            return string.Join(",", new string[] {
                Show(AndroidJNI.GetIntField(p, p)), Show(AndroidJNI.CallBooleanMethod(p, p, args)),
                Show(AndroidJNI.GetStringUTFChars(p)), Show(AndroidJNI.CallStaticStringMethod(p, p, args)),
                Show(AndroidJNI.FromIntArray(p)), Show(AndroidJNI.GetCharArrayElement(p, 2)),
                Show(AndroidJNI.CallLongMethod(p, p, args)), Show(AndroidJNI.GetStaticLongField(p, p)),
                Show(AndroidJNI.GetFloatField(p, p)), Show(AndroidJNI.CallStaticDoubleMethod(p, p, args)),
                Show(found), Show(array), Show(proxy), Show(AndroidJNIHelper.debug) });
        }

        public static string SpeechKinds()
        {
            var recognizer = new IntPtr(42);
            DictationRecognizer.SetAutoSilenceTimeoutSeconds(recognizer, 5.0f);
            DictationRecognizer.Start(recognizer);
            IntPtr created = new IntPtr(7);
            DictationRecognizer.INTERNAL_CALL_Create(null, 1, 2, out created);
            IntPtr phrases = new IntPtr(7);
            PhraseRecognizer.INTERNAL_CALL_CreateFromKeywords(null, new string[] { "yes", "no" }, 0, out phrases);
            PhraseRecognitionSystem.Restart();
            return string.Join(",", new string[] {
                Show(PhraseRecognitionSystem.isSupported), Show(PhraseRecognitionSystem.Status),
                Show(DictationRecognizer.GetAutoSilenceTimeoutSeconds(recognizer)),
                Show(DictationRecognizer.GetStatus(recognizer)), Show(PhraseRecognizer.IsRunning_Internal(recognizer)),
                Show(created), Show(phrases) });
        }

        public static string PlayerConnectionCalls()
        {
            PlayerConnectionInternal.Initialize();
            PlayerConnectionInternal.RegisterInternal(null);
            PlayerConnectionInternal.SendMessage(null, null, -1);
            PlayerConnectionInternal.SendMessage("id", new byte[] { 1, 2 }, 0);
            PlayerConnectionInternal.PollInternal();
            PlayerConnectionInternal.UnregisterInternal("id");
            PlayerConnectionInternal.DisconnectAll();
            return Show(PlayerConnectionInternal.IsConnected());
        }
    }
}
