// Managed side of the binding tests: the handle class of the test table and static methods that call the
// generated externs and describe what came back, so the native tests read one string per case.
using System;
using System.Collections.Generic;
using TolvoEngine;

namespace TolvoTests
{
    public partial class NativeCounter
    {
        internal IntPtr m_Ptr;
    }

    public static class BindingChecks
    {
        static string Describe(Exception e)
        {
            return e.GetType().FullName + ": " + e.Message;
        }

        public static string Negate(bool value) { return BindingCalls.Negate(value) ? "true" : "false"; }

        public static string CreateAndName(string name)
        {
            var wrapper = new Wrapper();
            BindingCalls.Create(wrapper, name);
            return BindingCalls.GetName(wrapper);
        }

        // A wrapper whose engine object is gone (or never existed) refuses every instance use.
        public static string NameOfUnbound()
        {
            try { return BindingCalls.GetName(new Wrapper()); }
            catch (Exception e) { return Describe(e); }
        }

        public static string NameOfNull()
        {
            try { return BindingCalls.GetName(null); }
            catch (Exception e) { return Describe(e); }
        }

        public static string OptionalNameOfNull() { return BindingCalls.NameOrEmpty(null); }

        public static string Echo(string text) { return BindingCalls.Echo(text); }

        // "\uD800" alone is not valid UTF-16.
        public static string EchoLoneSurrogate() { return BindingCalls.Echo("a\uD800b"); }

        public static bool EmptyIsTheSharedEmptyString() { return object.ReferenceEquals(BindingCalls.EmptyText(), string.Empty); }

        public static string ElementAt(int index)
        {
            try { return BindingCalls.ElementAt(new float[] { 1.5f, 2.5f, 3.5f }, index).ToString(System.Globalization.CultureInfo.InvariantCulture); }
            catch (Exception e) { return Describe(e); }
        }

        public static string ElementOfNull()
        {
            try { return BindingCalls.ElementAt(null, 0).ToString(); }
            catch (Exception e) { return Describe(e); }
        }

        public static int SumList() { return BindingCalls.SumList(new List<int> { 1, 2, 3, 4 }); }

        // capacity: the list's backing array before the fill; the answer: "count items-length items... | enumerator"
        public static string FillSquares(int capacity, int prefill, int count)
        {
            var list = new List<int>(capacity);
            for (int i = 0; i < prefill; ++i)
                list.Add(100 + i);
            var enumerator = list.GetEnumerator();
            BindingCalls.FillSquares(list, count);
            string text = list.Count + " " + list.Capacity + ":";
            foreach (int v in list)
                text += " " + v;
            // The backing array beyond the count keeps its old values: seen after growing the count back.
            if (list.Capacity > count && prefill > count)
            {
                var items = (int[])typeof(List<int>).GetField("_items", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).GetValue(list);
                text += " | kept " + items[count];
            }
            try { enumerator.MoveNext(); text += " | enumerator ran"; }
            catch (InvalidOperationException) { text += " | enumerator stopped"; }
            return text;
        }

        public static string FillView(int extra)
        {
            var values = new int[] { 1, 2, 3 };
            int size = BindingCalls.FillView(values, extra);
            return size + ": " + values[0] + " " + values[1] + " " + values[2];
        }

        public static string FillNullView() { return BindingCalls.FillView(null, 2).ToString(); }

        public static string Fail(string message)
        {
            try { BindingCalls.Fail(message); return "no exception"; }
            catch (Exception e) { return Describe(e); }
        }

        // UTF-8 byte length of the message Fail raises.
        public static int FailMessageBytes(string message)
        {
            try { BindingCalls.Fail(message); return -1; }
            catch (Exception e) { return System.Text.Encoding.UTF8.GetByteCount(e.Message); }
        }

        public static string FailMessage(string message)
        {
            try { BindingCalls.Fail(message); return null; }
            catch (Exception e) { return e.Message; }
        }

        public static int Stubbed() { return BindingCalls.Stubbed(7); }

        public static string Handles()
        {
            string text = "";
            var counter = new NativeCounter { m_Ptr = BindingCalls.NewCounter() };
            text += counter.Increment() + " " + counter.IncrementRef() + " " + counter.IncrementSelf() + " " + NativeCounter.Read(counter);
            BindingCalls.DeleteCounter(counter.m_Ptr);
            var empty = new NativeCounter();
            try { empty.Increment(); } catch (Exception e) { text += " | " + Describe(e); }
            try { empty.IncrementRef(); } catch (Exception e) { text += " | " + Describe(e); }
            try { empty.IncrementSelf(); } catch (Exception e) { text += " | " + Describe(e); }
            try { NativeCounter.Read(null); } catch (Exception e) { text += " | " + Describe(e); }
            try { NativeCounter.Read(empty); } catch (Exception e) { text += " | " + Describe(e); }
            return text;
        }

        public static string Add(float x, float y, float z)
        {
            var a = new Vector3 { x = x, y = y, z = z };
            var b = new Vector3 { x = 1, y = 2, z = 3 };
            Vector3 r;
            BindingCalls.Add_Injected(ref a, ref b, out r);
            return r.x + " " + r.y + " " + r.z;
        }

        public static int RoundTripThroughStrongHandle(string text)
        {
            int handle = GCHandleUtility.AllocStrong(text);
            object back = GCHandleUtility.GetTarget(handle);
            GCHandleUtility.Free(handle);
            return ReferenceEquals(back, text) ? 1 : 0;
        }
    }
}

namespace TolvoTests
{
    // The benchmark's two comparison paths to the same native functions: registered by hand without a
    // generated wrapper, and imported through P/Invoke from the executable itself.
    public static class BareCalls
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void Empty();
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void Add_Injected(ref Vector3 a, ref Vector3 b, out Vector3 ret);
    }

    public static class PInvokeCalls
    {
        [System.Runtime.InteropServices.DllImport("__Internal", EntryPoint = "BindingBenchEmpty")]
        public static extern void Empty();
        [System.Runtime.InteropServices.DllImport("__Internal", EntryPoint = "BindingBenchAdd")]
        public static extern void Add(ref Vector3 a, ref Vector3 b, out Vector3 ret);
    }

    // Loops of n calls, so one invocation from native code is spread over many calls.
    public static class CallLoops
    {
        public static void GeneratedEmpty(int n) { for (int i = 0; i < n; ++i) BindingCalls.Empty(); }
        public static void BareEmpty(int n) { for (int i = 0; i < n; ++i) BareCalls.Empty(); }
        public static void PInvokeEmpty(int n) { for (int i = 0; i < n; ++i) PInvokeCalls.Empty(); }

        public static float GeneratedAdd(int n)
        {
            var a = new Vector3 { x = 1, y = 2, z = 3 };
            var step = new Vector3 { x = 0.5f, y = 0.25f, z = 0.125f };
            for (int i = 0; i < n; ++i) BindingCalls.Add_Injected(ref a, ref step, out a);
            return a.x;
        }
        public static float BareAdd(int n)
        {
            var a = new Vector3 { x = 1, y = 2, z = 3 };
            var step = new Vector3 { x = 0.5f, y = 0.25f, z = 0.125f };
            for (int i = 0; i < n; ++i) BareCalls.Add_Injected(ref a, ref step, out a);
            return a.x;
        }
        public static float PInvokeAdd(int n)
        {
            var a = new Vector3 { x = 1, y = 2, z = 3 };
            var step = new Vector3 { x = 0.5f, y = 0.25f, z = 0.125f };
            for (int i = 0; i < n; ++i) PInvokeCalls.Add(ref a, ref step, out a);
            return a.x;
        }
    }
}
