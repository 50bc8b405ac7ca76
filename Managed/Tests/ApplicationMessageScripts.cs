// The application messages as a game's script hears them: pause, focus and quit, the quit calling the native
// hook so a test can cancel it from inside the message.
using TolvoEngine;

namespace TolvoTests
{
    public class ApplicationMessageScript : MonoBehaviour
    {
        void OnApplicationPause(bool paused) { BehaviourLog.Add("pause:" + paused); }
        void OnApplicationFocus(bool focused) { BehaviourLog.Add("focus:" + focused); }
        void OnApplicationQuit() { BehaviourLog.Add("quit"); NativeHook.Run("quit"); }
    }
}

namespace TolvoTests
{
    // A game's answer to the quit question: no.
    public static class QuitRefusal
    {
        static readonly System.Func<bool> s_Refuse = () => { BehaviourLog.Add("asked"); return false; };
        public static void Add() { Application.wantsToQuit += s_Refuse; }
        public static void Remove() { Application.wantsToQuit -= s_Refuse; }
    }
}
