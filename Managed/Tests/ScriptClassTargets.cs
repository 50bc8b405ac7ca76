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

namespace TolvoTests
{
    // Message declarations the script cache accepts or refuses.
    public class CacheUpdateWithParameter : MonoBehaviour
    {
        void Update(int frame) {}
        void LateUpdate() {}
    }

    public class CacheCoroutineStart : MonoBehaviour
    {
        System.Collections.IEnumerator Start() { yield return null; }
        System.Collections.IEnumerator Main() { yield return null; }
        System.Collections.IEnumerator Update() { yield return null; }
    }

    public class CachePlainStart : MonoBehaviour
    {
        void Start() {}
        void Main() {}
        static void FixedUpdate() {}
    }

    public class CacheBaseUpdate : MonoBehaviour
    {
        protected void Update() {}
    }

    public class CacheDerivedUpdate : CacheBaseUpdate
    {
        new void Update() {}
    }

    public class CacheImageOneParameter : MonoBehaviour
    {
        void OnRenderImage(RenderTexture source) {}
    }

    public class CacheNetworkViewOne : MonoBehaviour
    {
        void OnSerializeNetworkView(BitStream stream) {}
        void OnNetworkInstantiate(NetworkMessageInfo info) {}
    }

    public class CacheNetworkViewTwo : MonoBehaviour
    {
        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info) {}
        void OnAudioFilterRead(object data, int channels) {}
    }

    public class CacheNetworkViewThree : MonoBehaviour
    {
        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info, int extra) {}
        void OnAudioFilterRead(float[] data, string channels) {}
    }

    public class CacheLevelLoaded : MonoBehaviour
    {
        void OnLevelWasLoaded(int level) {}
    }

    public class CacheStateMessages : ScriptableObject
    {
        void OnStateEnter(Object animator) {}
        void OnStateExit(int wrong) {}
        void OnStateUpdate(Object animator) {}
        System.Collections.IEnumerator OnStateMove(Object animator) { yield return null; }
        void OnStateMachineEnter() {}
        System.Collections.IEnumerator OnStateMachineExit() { yield return null; }
    }

    // Every fixed message without a checker, declared plainly and as a coroutine.
    public class CacheEveryPlainMessage : MonoBehaviour
    {
        void Update() {}
        void LateUpdate() {}
        void FixedUpdate() {}
        void Awake() {}
        void __internalAwake() {}
        void Start() {}
        void Main() {}
        void OnRenderObject() {}
        void OnEnable() {}
        void OnDisable() {}
        void OnDisableINTERNAL() {}
        void OnDrawGizmos() {}
        void OnGUI() {}
        void OnValidate() {}
        void OnDestroy() {}
        void OnDidApplyAnimationProperties() {}
    }

    public class CacheEveryCoroutineMessage : MonoBehaviour
    {
        System.Collections.IEnumerator Update() { yield return null; }
        System.Collections.IEnumerator LateUpdate() { yield return null; }
        System.Collections.IEnumerator FixedUpdate() { yield return null; }
        System.Collections.IEnumerator Awake() { yield return null; }
        System.Collections.IEnumerator __internalAwake() { yield return null; }
        System.Collections.IEnumerator Start() { yield return null; }
        System.Collections.IEnumerator Main() { yield return null; }
        System.Collections.IEnumerator OnRenderObject() { yield return null; }
        System.Collections.IEnumerator OnEnable() { yield return null; }
        System.Collections.IEnumerator OnDisable() { yield return null; }
        System.Collections.IEnumerator OnDisableINTERNAL() { yield return null; }
        System.Collections.IEnumerator OnDrawGizmos() { yield return null; }
        System.Collections.IEnumerator OnGUI() { yield return null; }
        System.Collections.IEnumerator OnValidate() { yield return null; }
        System.Collections.IEnumerator OnDestroy() { yield return null; }
        System.Collections.IEnumerator OnDidApplyAnimationProperties() { yield return null; }
    }

    public abstract class CacheAbstract : MonoBehaviour {}
}

namespace TolvoTests
{
    // Script objects made from script by type, by name and with new; their messages go to BehaviourLog.
    public class CreatedAsset : ScriptableObject
    {
        void Awake() { BehaviourLog.Add("Created.Awake"); }
        void OnEnable() { BehaviourLog.Add("Created.OnEnable"); }
        void OnDisable() { BehaviourLog.Add("Created.OnDisable"); }
        void OnDestroy() { BehaviourLog.Add("Created.OnDestroy"); }

        public static object MakeWithNew() { return new CreatedAsset(); }
        public static object MakeByType() { return CreateInstance<CreatedAsset>(); }
        public static object MakeByName(string name) { return CreateInstance(name); }
    }

    // A receiver that calls the test's native hook (which destroys or adds things) after recording itself.
    public class HookedReceiver : MonoBehaviour
    {
        void Ping() { MessageReceiver.Received.Add(this); NativeHook.Run("Ping"); }
    }

    // RPC methods are reported by name, in the class and its bases; the others are not.
    public class CacheRPCBase : MonoBehaviour
    {
        [RPC] void BaseCall() {}
    }

    public class CacheRPCDerived : CacheRPCBase
    {
        [RPC] void DerivedCall() {}
        [RPC] static void StaticCall() {}
        void Plain() {}
        void Update() { BehaviourLog.Add("RPCDerived.Update"); }
    }

    // Parameters of engine classes for a message whose parameter is Component.
    public class CacheEngineParameters : MonoBehaviour
    {
        void TakesComponent(Component value) {}
        void TakesObject(Object value) {}
        void TakesBehaviour(Behaviour value) {}
        void TakesAnything(object value) {}
        void TakesBool(bool value) {}
        void TakesInt(int value) {}
        void TakesString(string value) {}
        void TakesTwo(bool a, bool b) {}
    }
}

// In the global namespace: the new-warning names it without a namespace.
public class GlobalAsset : TolvoEngine.ScriptableObject
{
    public static object MakeWithNew() { return new GlobalAsset(); }
}
