// Managed targets of the scripting-runtime tests (TolvoRuntimeTests.dll): methods with every argument and
// result kind, throwing methods, class hierarchies for method search and static graphs for the liveness walk.
using System;
using System.Collections.Generic;
using TolvoEngine;

namespace TolvoTests
{
    public class InvocationTargets
    {
        public static int CallCount;
        public static long LastInt64;
        public static string LastString;
        public static object LastObject;

        public static void Empty() {}
        public static void Count() { CallCount++; }
        public static int AddInt32(int a, int b) { return a + b; }
        public static bool Not(bool value) { return !value; }
        public static float Half(float value) { return value * 0.5f; }
        public static double Twice(double value) { return value * 2.0; }
        public static bool IsInt64Max(long value) { LastInt64 = value; return value == long.MaxValue; }
        public static bool IsUInt64Max(ulong value) { return value == ulong.MaxValue; }
        public static IntPtr EchoIntPtr(IntPtr value) { return value; }
        public static string Concat(string a, string b) { LastString = a + b; return LastString; }
        public static string ReturnsNull() { return null; }
        public static int StringLength(string s) { return s == null ? -1 : s.Length; }
        public static object EchoObject(object o) { LastObject = o; return o; }
        public static int TakesBase(BaseClass b) { return b == null ? -1 : b.Value; }
        public static int ArrayLength(int[] values) { return values.Length; }
        public static void SetByRef(ref int value) { value = 42; }
        public static int ReadStruct(Pair pair) { return pair.A * 1000 + pair.B; }
        public static int TakesDay(DayOfWeek day) { return (int)day; }
        public static int Throws() { throw new InvalidOperationException("thrown on purpose"); }
        public static int OneParameter(int value) { return value; }
        public static int TwelveParameters(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j, int k,
                                           int l)
        {
            return a + b + c + d + e + f + g + h + i + j + k + l;
        }
        public int Instance() { return 7; }
        public static int DereferencesNull(Node node) { return node.Next == null ? 1 : 2; }
    }

    public struct Pair
    {
        public int A;
        public int B;
    }

    public class BaseClass
    {
        public int Value = 3;
        public static int OnlyInBase() { return 1; }
        public static int Overloaded(float value) { return 2; }
        public virtual string Name() { return "base"; }
    }

    public class DerivedClass : BaseClass
    {
        public DerivedClass() { Value = 5; }
        public static int Overloaded(int value) { return 3; }
        public override string Name() { return "derived"; }
    }

    public class Unrelated {}

    public class OnlyParameterConstructor
    {
        public int Value = 9;
        public OnlyParameterConstructor(int value) { Value = value; }
    }

    public class Generic<T>
    {
        public static object Shared;
        public T Item;
        public static void Method<U>() {}
    }

    public struct Holder
    {
        public object Reference;
        public int Number;
    }

    // Static roots for the liveness walk: a plain reference, a struct holding a reference and a constructed
    // generic class's static.
    public class LivenessRoots
    {
        public static object Direct;
        public static Holder InStruct;
        public static List<object> InList;

        public static void Fill(object a, object b, object c, object d)
        {
            Direct = a;
            InStruct.Reference = b;
            InList = new List<object> { c };
            Generic<int>.Shared = d;
        }
        public static void Clear()
        {
            Direct = null;
            InStruct.Reference = null;
            InList = null;
            Generic<int>.Shared = null;
        }
    }

    public class Node
    {
        public Node Next;
        public object Payload;
        public object[] Items;
    }

    // Calls into the engine through internal calls registered at domain start.
    public static class InternalCallUser
    {
        public static int RoundTripThroughStrongHandle(string text)
        {
            int handle = GCHandleUtility.AllocStrong(text);
            object back = GCHandleUtility.GetTarget(handle);
            GCHandleUtility.Free(handle);
            return ReferenceEquals(back, text) ? handle : -1;
        }
    }

    public class Wrapper : TolvoEngine.Object {}
    public class OtherWrapper : TolvoEngine.Object {}
}

namespace TolvoTests
{
    using System.Runtime.InteropServices;

    public static class NativeImports
    {
        [DllImport("libtolvoimportfixture.so")]
        static extern int tolvo_import_fixture_answer(int value);

        public static int Answer(int value) { return tolvo_import_fixture_answer(value); }
    }

    public static class RuntimeInfo
    {
        public static string DomainName() { return AppDomain.CurrentDomain.FriendlyName; }
        public static string RuntimeVersion() { return Environment.Version.ToString(); }
        // Corlib paths that reach its native helper library ("System.Native").
        public static string Describe(Exception e) { return e.ToString(); }
        public static string NativeBackedCalls(string folder)
        {
            string file = System.IO.Path.Combine(folder, "native.txt");
            System.IO.File.WriteAllText(file, "written");
            System.IO.File.Copy(file, file + ".copy", true);
            var info = new System.IO.FileInfo(file + ".copy");
            string result = System.IO.File.ReadAllText(file + ".copy") + " " + info.Length + " " +
                            System.IO.Directory.GetFiles(folder).Length;
            System.IO.File.Delete(file);
            System.IO.File.Delete(file + ".copy");
            return result;
        }
    }
}

namespace TolvoTests
{
    using TolvoEngine.SceneManagement;

    // Records the scene notifications and the instance calls the runtime services make.
    public class ServiceRecorder
    {
        public static string Log = "";
        public static int StaticCalls;

        public static void Listen()
        {
            Log = "";
            // The lambdas capture a local, so the compiler makes a nested class named with '<' for them.
            string end = ";";
            SceneManager.sceneLoaded += (scene, mode) => { Log += "loaded " + scene.handle + " " + (int)mode + end; };
            SceneManager.sceneUnloaded += scene => { Log += "unloaded " + scene.handle + end; };
            SceneManager.activeSceneChanged += (from, to) => { Log += "active " + from.handle + "->" + to.handle + end; };
        }
        public static string ReadLog() { return Log; }
        public static void CountStatic() { StaticCalls++; }
        public static int ReadStaticCalls() { return StaticCalls; }

        public int InstanceCalls;
        public void OnDisable() { InstanceCalls++; }
        public void Explode() { throw new InvalidOperationException("instance method threw"); }
    }
}

namespace TolvoTests
{
    public static class Streams
    {
        public static System.IO.Stream Digits()
        {
            return new System.IO.MemoryStream(System.Text.Encoding.ASCII.GetBytes("0123456789"));
        }
        public static System.IO.Stream Throwing() { return new ThrowingStream(); }

        class ThrowingStream : System.IO.MemoryStream
        {
            public override int Read(byte[] buffer, int offset, int count)
            {
                throw new System.IO.IOException("stream read failed");
            }
        }
    }
}

namespace TolvoTests
{
    [AttributeUsage(AttributeTargets.All, AllowMultiple = true)]
    public class MarkAttribute : Attribute
    {
        public int Value;
        public MarkAttribute(int value) { Value = value; }
    }

    [Mark(1), Mark(2), Serializable]
    public class Marked
    {
        [Mark(3)] public int MarkedField;
        public int PlainField;
        [Mark(4)] public void MarkedMethod() {}
        public void PlainMethod() {}
        public static System.Reflection.MethodInfo Reflected() { return typeof(Marked).GetMethod("MarkedMethod"); }
        public static void Generic<T>() {}
        public static System.Reflection.MethodInfo ClosedGeneric() { return typeof(Marked).GetMethod("Generic").MakeGenericMethod(typeof(int)); }
        // Boxed values whose bytes are all ones, dropped and collected: the freed blocks are reused by the next
        // small boxes, with those bytes still behind their values.
        public static void LeaveOnesBehind(int count)
        {
            object[] boxes = new object[count];
            for (int i = 0; i < count; ++i)
                boxes[i] = -1L;
            boxes = null;
            System.GC.Collect();
        }
    }
}

namespace TolvoTests
{
    // Listeners on the engine's callbacks, for the invoker and attribute tests.
    public static class EngineHooks
    {
        public static string LastLog;
        public static int Completions;
        static Func<bool> s_Refusal;

        public static void RefuseQuitByThrowing()
        {
            s_Refusal = () => { throw new InvalidOperationException("quit refused"); };
            Application.wantsToQuit += s_Refusal;
        }
        public static void RemoveQuitRefusal() { Application.wantsToQuit -= s_Refusal; }

        public static void ListenToLog()
        {
            Application.logMessageReceived += (condition, stackTrace, type) =>
                LastLog = condition + "|" + stackTrace + "|" + (int)type;
        }
        public static string GetLastLog() { return LastLog; }

        public static AsyncOperation NewOperation()
        {
            var operation = new AsyncOperation();
            operation.completed += o => Completions++;
            return operation;
        }
        public static int GetCompletions() { return Completions; }

        public static Exception NewException() { return new InvalidOperationException("outer", new ArgumentException("inner")); }
        public static object NewOtherObject() { return new Unrelated(); }

        public static int Posted;
        public static void PostTwo()
        {
            var context = System.Threading.SynchronizationContext.Current;
            context.Post(state => Posted += (int)state, 1);
            context.Post(state => Posted += (int)state, 10);
        }
        public static void PostThrowingThenCounting()
        {
            var context = System.Threading.SynchronizationContext.Current;
            context.Post(state => { throw new InvalidOperationException("posted work failed"); }, null);
            context.Post(state => Posted += 100, null);
        }
        public static int GetPosted() { return Posted; }
        public static bool HasEngineContext()
        {
            return System.Threading.SynchronizationContext.Current is TolvoSynchronizationContext;
        }
    }

    [DisallowMultipleComponent]
    [RequireComponent(typeof(Transform), typeof(Camera))]
    [DefaultExecutionOrder(-50)]
    public class AttributedBase : MonoBehaviour {}

    [RequireComponent(typeof(Camera))]
    public class AttributedDerived : AttributedBase {}

    public class PlainScript : MonoBehaviour {}
}

namespace TolvoTests
{
    // Internal calls that raise managed exceptions from native code (registered by the exception tests); each
    // call is caught here and described as "FullTypeName: message".
    public static class ExceptionRaisers
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern void Raise(int which, string text);

        public static string Catch(int which, string text)
        {
            try
            {
                Raise(which, text);
            }
            catch (Exception e)
            {
                return e.GetType().FullName + ": " + e.Message;
            }
            return "nothing thrown";
        }

        public static object NotAnException() { return new Unrelated(); }
    }
}

namespace TolvoTests
{
    public class ThrowingConstructor
    {
        public int Before;
        public ThrowingConstructor()
        {
            Before = 1;
            throw new InvalidOperationException("constructor failed");
        }
    }
}

namespace TolvoTests
{
    public interface IMarker {}
    public class MarkedScript : MonoBehaviour, IMarker {}

    public static class Lists
    {
        public static List<MonoBehaviour> NewBehaviourList(int capacity) { return new List<MonoBehaviour>(capacity); }
        public static int Count(List<MonoBehaviour> list) { return list.Count; }
    }
}

namespace TolvoTests
{
    // The component search as scripts reach it: an internal call (registered by the search tests) that fills
    // the list, caught here and described as "FullTypeName: message".
    public static class SearchCalls
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern void FillList(IntPtr gameObject, Type type, object list);

        public static string Fill(IntPtr gameObject, Type type, object list)
        {
            try
            {
                FillList(gameObject, type, list);
            }
            catch (Exception e)
            {
                return e.GetType().FullName + ": " + e.Message;
            }
            return "filled";
        }

        public static List<Transform> NewTransformList() { return new List<Transform>(4); }
    }
}

namespace TolvoTests
{
    // Calls a native probe (registered by the frame-info tests) that records its return address: an
    // instruction of managed code (the runtime's wrapper of the extern method).
    public static class FrameProbe
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern void Capture();

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        public static void Probe(int unused) { Capture(); }
    }
}

namespace TolvoTests
{
    // Script loops set from managed code: a delegate system beside a native entry, and the default loop
    // handed back unchanged.
    public class PlayerLoopTargets
    {
        public static int Ticks;

        public static void Tick() { Ticks++; }
        public static int GetTicks() { return Ticks; }

        public static void SetDelegateLoop(IntPtr nativeSlot)
        {
            var root = new TolvoEngine.Experimental.LowLevel.PlayerLoopSystem
            {
                subSystemList = new[]
                {
                    new TolvoEngine.Experimental.LowLevel.PlayerLoopSystem
                    {
                        type = typeof(PlayerLoopTargets), updateDelegate = Tick
                    },
                    new TolvoEngine.Experimental.LowLevel.PlayerLoopSystem { updateFunction = nativeSlot },
                }
            };
            TolvoEngine.Experimental.LowLevel.PlayerLoop.SetPlayerLoop(root);
        }

        public static int SetDefaultLoopBack()
        {
            var loop = TolvoEngine.Experimental.LowLevel.PlayerLoop.GetDefaultPlayerLoop();
            TolvoEngine.Experimental.LowLevel.PlayerLoop.SetPlayerLoop(loop);
            return loop.subSystemList.Length;
        }
    }
}
