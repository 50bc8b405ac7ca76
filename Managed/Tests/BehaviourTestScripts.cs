// Script classes that the behaviour, coroutine and message tests bind to native MonoBehaviours. Every message
// they receive is written to BehaviourLog as "Class.Message" so a test can read the order back.
using System;
using System.Collections;
using System.Runtime.CompilerServices;
using TolvoEngine;

namespace TolvoTests
{
    public static class BehaviourLog
    {
        static System.Collections.Generic.List<string> s_Entries = new System.Collections.Generic.List<string>();

        public static void Add(string entry) { s_Entries.Add(entry); }
        // The entries so far joined by ' ', and a fresh log.
        public static string Take()
        {
            string joined = string.Join(" ", s_Entries.ToArray());
            s_Entries.Clear();
            return joined;
        }
    }

    // A native callback the test installs before it binds the script (destroy, disable, stop...).
    public static class NativeHook
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Run(string what);
    }

    public class LifecycleScript : MonoBehaviour
    {
        void Awake() { BehaviourLog.Add("Awake"); }
        void OnEnable() { BehaviourLog.Add("OnEnable"); }
        void Start() { BehaviourLog.Add("Start"); }
        void Update() { BehaviourLog.Add("Update"); }
        void FixedUpdate() { BehaviourLog.Add("FixedUpdate"); }
        void LateUpdate() { BehaviourLog.Add("LateUpdate"); }
        void OnDisable() { BehaviourLog.Add("OnDisable"); }
        void OnDisableINTERNAL() { BehaviourLog.Add("OnDisableINTERNAL"); }
        void OnDestroy() { BehaviourLog.Add("OnDestroy"); }
        void OnDidApplyAnimationProperties() { BehaviourLog.Add("OnDidApplyAnimationProperties"); }
    }

    public class FixedOnlyScript : MonoBehaviour
    {
        void FixedUpdate() { BehaviourLog.Add("Fixed.FixedUpdate"); }
    }

    public class NoUpdateScript : MonoBehaviour
    {
        void Awake() { BehaviourLog.Add("NoUpdate.Awake"); }
        void OnEnable() { BehaviourLog.Add("NoUpdate.OnEnable"); }
        void Start() { BehaviourLog.Add("NoUpdate.Start"); }
    }

    public class MainAndStartScript : MonoBehaviour
    {
        void Main() { BehaviourLog.Add("Main"); }
        IEnumerator Start()
        {
            BehaviourLog.Add("Start1");
            yield return null;
            BehaviourLog.Add("Start2");
        }
    }

    public class ThrowingAwakeScript : MonoBehaviour
    {
        void Awake() { BehaviourLog.Add("Awake"); throw new InvalidOperationException("awake failed"); }
        void OnEnable() { BehaviourLog.Add("OnEnable"); }
        void OnDisable() { BehaviourLog.Add("OnDisable"); }
        void OnDisableINTERNAL() { BehaviourLog.Add("OnDisableINTERNAL"); }
        void Update() { BehaviourLog.Add("Update"); }
    }

    // Calls the native hook from the message the test names in HookIn.
    public class HookScript : MonoBehaviour
    {
        public static string HookIn = "";
        public static void SetHookIn(string message) { HookIn = message; }
        void Awake() { BehaviourLog.Add("Awake"); if (HookIn == "Awake") NativeHook.Run("Awake"); }
        void OnEnable() { BehaviourLog.Add("OnEnable"); if (HookIn == "OnEnable") NativeHook.Run("OnEnable"); }
        void Start() { BehaviourLog.Add("Start"); if (HookIn == "Start") NativeHook.Run("Start"); }
        void Update() { BehaviourLog.Add("Update"); if (HookIn == "Update") NativeHook.Run("Update"); }
        void OnDisable() { BehaviourLog.Add("OnDisable"); }
        void OnDestroy() { BehaviourLog.Add("OnDestroy"); }
    }

    [DefaultExecutionOrder(-100)]
    public class EarlyScript : MonoBehaviour
    {
        void Update() { BehaviourLog.Add("Early.Update"); }
        void LateUpdate() { BehaviourLog.Add("Early.LateUpdate"); }
    }

    [DefaultExecutionOrder(50)]
    public class LateScript : MonoBehaviour
    {
        void Update() { BehaviourLog.Add("Late.Update"); }
    }

    public class EmptyUpdateScript : MonoBehaviour
    {
        void Update() {}
    }

    public class TestAsset : ScriptableObject
    {
        void Awake() { BehaviourLog.Add("Asset.Awake"); }
        void OnEnable() { BehaviourLog.Add("Asset.OnEnable"); }
        void Update() { BehaviourLog.Add("Asset.Update"); }
        void OnDisable() { BehaviourLog.Add("Asset.OnDisable"); }
        void OnDisableINTERNAL() { BehaviourLog.Add("Asset.OnDisableINTERNAL"); }
        void OnDestroy() { BehaviourLog.Add("Asset.OnDestroy"); }
    }

    public class FieldAsset : ScriptableObject
    {
        public int count;
        public string label;
    }

    public abstract class AbstractScript : MonoBehaviour {}
    public class GenericScript<T> : MonoBehaviour {}
    public class NotAScript {}

    public class ThrowingConstructorScript : MonoBehaviour
    {
        public ThrowingConstructorScript() { throw new InvalidOperationException("constructor failed"); }
    }

    // Coroutines: each method returns an enumerator of one yield kind.
    public class CoroutineScript : MonoBehaviour
    {
        public static Coroutine Awaited;
        public static AsyncOperation Operation;
        public static void SetAwaited(Coroutine value) { Awaited = value; }
        public static void SetOperation(AsyncOperation value) { Operation = value; }

        public IEnumerator YieldNull(string name)
        {
            BehaviourLog.Add(name + "0");
            yield return null;
            BehaviourLog.Add(name + "1");
            yield return null;
            BehaviourLog.Add(name + "2");
        }
        public IEnumerator WaitSeconds(float seconds)
        {
            BehaviourLog.Add("seconds0");
            yield return new WaitForSeconds(seconds);
            BehaviourLog.Add("seconds1");
        }
        public IEnumerator WaitFixed()
        {
            BehaviourLog.Add("fixed0");
            yield return new WaitForFixedUpdate();
            BehaviourLog.Add("fixed1");
        }
        public IEnumerator WaitEnd()
        {
            BehaviourLog.Add("end0");
            yield return new WaitForEndOfFrame();
            BehaviourLog.Add("end1");
        }
        public IEnumerator Outer()
        {
            BehaviourLog.Add("outer0");
            yield return Inner();
            BehaviourLog.Add("outer1");
        }
        IEnumerator Inner()
        {
            BehaviourLog.Add("inner0");
            yield return null;
            BehaviourLog.Add("inner1");
        }
        public IEnumerator OuterOfFinished()
        {
            BehaviourLog.Add("outer0");
            yield return NoYield();
            BehaviourLog.Add("outer1");
        }
        public IEnumerator NoYield()
        {
            BehaviourLog.Add("noyield");
            yield break;
        }
        public IEnumerator Throwing()
        {
            BehaviourLog.Add("throw0");
            throw new InvalidOperationException("step failed");
        }
        public IEnumerator ThrowsLater()
        {
            BehaviourLog.Add("later0");
            yield return null;
            throw new InvalidOperationException("second step failed");
        }
        public IEnumerator AwaitCoroutine(string name)
        {
            BehaviourLog.Add(name + "-wait");
            yield return Awaited;
            BehaviourLog.Add(name + "-done");
        }
        public IEnumerator AwaitOperation(string name)
        {
            BehaviourLog.Add(name + "-wait");
            yield return Operation;
            BehaviourLog.Add(name + "-done");
        }
        public IEnumerator StopsAll()
        {
            BehaviourLog.Add("stops0");
            NativeHook.Run("StopAll");
            BehaviourLog.Add("stops1");
            yield return null;
            BehaviourLog.Add("stops2");
        }
        public IEnumerator YieldOther()
        {
            BehaviourLog.Add("other0");
            yield return 42;
            BehaviourLog.Add("other1");
        }
        public IEnumerator ValueEnumerator() { return new ValueSteps(); }
        public int NotACoroutine() { return 3; }
        public IEnumerator Named() { return YieldNull("named"); }
    }

    // A boxed value-type enumerator: Current is read from its unboxed data.
    public struct ValueSteps : IEnumerator
    {
        int m_Step;
        public object Current { get { return m_Step == 1 ? null : (object)m_Step; } }
        public bool MoveNext()
        {
            m_Step++;
            BehaviourLog.Add("value" + m_Step);
            return m_Step < 3;
        }
        public void Reset() { m_Step = 0; }
    }

    // Calls by name and message dispatch.
    public class MessageScript : MonoBehaviour
    {
        public static object LastArgument;
        void TakeFloat(float value) { LastArgument = value; BehaviourLog.Add("float:" + value.ToString(System.Globalization.CultureInfo.InvariantCulture)); }
        void TakeInt(int value) { LastArgument = value; BehaviourLog.Add("int:" + value); }
        void TakeDouble(double value) { LastArgument = value; BehaviourLog.Add("double:" + value.ToString(System.Globalization.CultureInfo.InvariantCulture)); }
        void TakeObject(object value) { LastArgument = value; BehaviourLog.Add("object:" + value); }
        void TakeString(string value) { LastArgument = value; BehaviourLog.Add("string:" + value); }
        void TakeVector(Vector3 value) { BehaviourLog.Add("vector:" + value.x); }
        void TakeScript(LifecycleScript value) { BehaviourLog.Add("script:" + (value != null)); }
        void TakeTwo(int a, int b) { BehaviourLog.Add("two"); }
        void NoParameters() { BehaviourLog.Add("none"); }
        IEnumerator RoutineWithArgument(int count)
        {
            BehaviourLog.Add("routine" + count);
            yield return null;
            BehaviourLog.Add("routine-next");
        }
        void Ping() { BehaviourLog.Add("Ping"); }
        void ping() { BehaviourLog.Add("ping"); }
        void Throwing() { throw new InvalidOperationException("by name"); }

        void OnApplicationPause(bool paused) { BehaviourLog.Add("pause:" + paused); }
        void OnJointBreak(float force) { BehaviourLog.Add("break:" + force.ToString(System.Globalization.CultureInfo.InvariantCulture)); }
        void OnLevelWasLoaded(int level) { BehaviourLog.Add("level:" + level); }
        void OnBecameVisible() { BehaviourLog.Add("visible"); }
        void OnApplicationQuit() { BehaviourLog.Add("quit"); }
        void OnPreCull() { BehaviourLog.Add("precull"); }
        void OnServerInitialized() { BehaviourLog.Add("server"); }
        void OnTriggerStay(Component other) { BehaviourLog.Add("stay"); }
        void OnControllerColliderHit(LifecycleScript hit) { BehaviourLog.Add("hit:" + (hit != null)); }
        IEnumerator OnTransformChildrenChanged()
        {
            BehaviourLog.Add("children0");
            yield return null;
            BehaviourLog.Add("children1");
        }
    }

    public class DerivedMessageScript : MessageScript {}
}

namespace TolvoTests
{
    // A script with serialized fields of its own, read through the behaviour's binary read.
    public class FieldScript : TolvoEngine.MonoBehaviour
    {
        public int health;
        public float speed;
        public string title;
    }
}

namespace TolvoTests
{
    // Image effects and the OnRenderObject list.
    public class RenderScript : TolvoEngine.MonoBehaviour
    {
        [TolvoEngine.ImageEffectOpaque]
        void OnRenderImage(TolvoEngine.RenderTexture source, TolvoEngine.RenderTexture destination)
        {
            BehaviourLog.Add("image:" + (source == null));
        }
        void OnRenderObject() { BehaviourLog.Add("renderobject"); }
    }

    public class PlainImageScript : TolvoEngine.MonoBehaviour
    {
        void OnRenderImage(TolvoEngine.RenderTexture source, TolvoEngine.RenderTexture destination) {}
    }
}

namespace TolvoTests
{
    public class GUIScript : TolvoEngine.MonoBehaviour
    {
        void Start() { BehaviourLog.Add("Start"); }
        void OnGUI() { BehaviourLog.Add("OnGUI"); }
    }
}
