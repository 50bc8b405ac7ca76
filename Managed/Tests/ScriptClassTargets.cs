// Script classes the script-side tests resolve: a nested class, a class closing the behaviour tests' generic
// script, a ScriptableObject subclass and a game class named like an engine class.
using TolvoEngine;

namespace TolvoTests
{
    public class ScriptOuter : MonoBehaviour
    {
        public class Inner : MonoBehaviour {}
    }

    public class ClosedGenericScript : GenericScript<int> {}

    public class SettingsAsset : ScriptableObject {}
}

// Its own namespace, so that the other test classes' "Camera" stays the engine's.
namespace TolvoTests.Game
{
    public class Camera : TolvoEngine.MonoBehaviour {}
}

namespace TolvoTests
{
    // Receivers of messages by name: each call records the receiver and the argument, in order.
    public class MessageReceiver : MonoBehaviour
    {
        public static System.Collections.Generic.List<object> Received =
            new System.Collections.Generic.List<object>();
        public static object LastArgument;

        public static void Clear() { Received.Clear(); LastArgument = null; }
        public static int ReceivedCount() { return Received.Count; }
        public static object ReceivedAt(int index) { return Received[index]; }

        void Ping() { Received.Add(this); }
        void PingWith(object argument) { Received.Add(this); LastArgument = argument; }
        static void StaticOnly() { Received.Add(null); }
    }

    public class InheritingReceiver : MessageReceiver {}

    public class ThrowingReceiver : MonoBehaviour
    {
        void Ping() { MessageReceiver.Received.Add(this); throw new System.InvalidOperationException("receiver failed"); }
    }
}

namespace TolvoTests
{
    // The benchmark's receiver: a message that does nothing.
    public class EmptyReceiver : MonoBehaviour
    {
        void Empty() {}
    }
}
