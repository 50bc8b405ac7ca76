// Managed side of the curve and gradient binding tests: keys in and out, index checks, wrap modes, evaluation,
// and the release rules of the native pointer (Cleanup twice, Init twice, use after Cleanup).
using System;
using System.Globalization;
using System.Reflection;
using System.Text;
using TolvoEngine;

namespace TolvoTests
{
    public static class CurveGradientBindingChecks
    {
        static readonly CultureInfo Invariant = CultureInfo.InvariantCulture;
        const BindingFlags Hidden = BindingFlags.NonPublic | BindingFlags.Static;

        static string Text(float value) { return value.ToString("R", Invariant); }
        static string Describe(Exception e)
        {
            if (e is TargetInvocationException && e.InnerException != null)
                e = e.InnerException;
            return e.GetType().Name + ": " + e.Message;
        }

        // "t:v;t:v;..." with "NaN" and "Infinity" allowed.
        static Keyframe[] Keys(string spec)
        {
            if (spec == null)
                return null;
            if (spec.Length == 0)
                return new Keyframe[0];
            string[] pairs = spec.Split(';');
            var keys = new Keyframe[pairs.Length];
            for (int i = 0; i < pairs.Length; ++i)
            {
                string[] parts = pairs[i].Split(':');
                keys[i] = new Keyframe(float.Parse(parts[0], Invariant), float.Parse(parts[1], Invariant));
            }
            return keys;
        }

        static string Describe(Keyframe[] keys)
        {
            if (keys == null)
                return "null";
            var text = new StringBuilder(keys.Length.ToString(Invariant));
            foreach (Keyframe key in keys)
                text.Append(' ').Append(Text(key.time)).Append(':').Append(Text(key.value));
            return text.ToString();
        }

        static void CallHidden(Type type, string name, params object[] arguments)
        {
            type.GetMethod(name, Hidden).Invoke(null, arguments);
        }

        public static string CurveKeys(string spec)
        {
            var curve = new AnimationCurve(Keys(spec));
            return Describe(curve.keys) + " | " + curve.length;
        }

        public static string CurveSetKeys(string spec)
        {
            var curve = new AnimationCurve(new Keyframe(5, 5));
            curve.keys = Keys(spec);
            return Describe(curve.keys);
        }

        // method: GetKey, MoveKey, RemoveKey or SmoothTangents; released: the curve's pointer freed first.
        public static string CurveIndex(string method, string index, string released)
        {
            var curve = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 1));
            if (released == "released")
                CallHidden(typeof(AnimationCurve), "Cleanup", curve);
            int i = int.Parse(index, Invariant);
            try
            {
                switch (method)
                {
                    case "GetKey": return Text(curve[i].value);
                    case "MoveKey": return curve.MoveKey(i, new Keyframe(0.5f, 2)).ToString(Invariant) + " " + Describe(curve.keys);
                    case "RemoveKey": curve.RemoveKey(i); return Describe(curve.keys);
                    default: curve.SmoothTangents(i, 0.0f); return "smoothed";
                }
            }
            catch (Exception e) { return Describe(e); }
        }

        public static string CurveEdits()
        {
            var curve = new AnimationCurve();
            string empty = Describe(curve.keys);
            int first = curve.AddKey(1, 2);
            int again = curve.AddKey(1, 3);
            int nan = curve.AddKey(float.NaN, 1);
            int other = curve.AddKey(new Keyframe(0, 4));
            int infinite = curve.AddKey(new Keyframe(2, float.PositiveInfinity));
            return empty + " | " + first + " " + again + " " + nan + " " + other + " " + infinite + " | " +
                   Describe(curve.keys) + " | " + Text(curve.Evaluate(0)) + " " + Text(curve.Evaluate(1));
        }

        public static string CurveWrapModes(string mode)
        {
            var curve = new AnimationCurve();
            string before = curve.preWrapMode + "," + curve.postWrapMode;
            curve.preWrapMode = int.Parse(mode, Invariant);
            curve.postWrapMode = int.Parse(mode, Invariant);
            return before + " " + curve.preWrapMode + "," + curve.postWrapMode;
        }

        // Cleanup twice and a second Init: nothing freed twice, nothing leaked; then every call on the released
        // curve is refused with "GetRef".
        public static string CurveRelease()
        {
            var curve = new AnimationCurve(new Keyframe(0, 1));
            CallHidden(typeof(AnimationCurve), "Init", curve, new[] { new Keyframe(2, 3) });
            string reinit = Describe(curve.keys);
            CallHidden(typeof(AnimationCurve), "Cleanup", curve);
            CallHidden(typeof(AnimationCurve), "Cleanup", curve);
            string keys, evaluate;
            try { curve.keys = new[] { new Keyframe(0, 0) }; keys = "set"; } catch (Exception e) { keys = Describe(e); }
            try { evaluate = Text(curve.Evaluate(0)); } catch (Exception e) { evaluate = Describe(e); }
            return reinit + " | " + keys + " | " + evaluate;
        }

        static string Describe(Color c) { return Text(c.r) + "," + Text(c.g) + "," + Text(c.b) + "," + Text(c.a); }

        public static string GradientEvaluate(string mode, string times)
        {
            var gradient = new Gradient();
            if (mode != "new")
            {
                gradient.SetKeys(new[] { new GradientColorKey(new Color { r = 0, g = 0, b = 0, a = 1 }, 0),
                                         new GradientColorKey(new Color { r = 1, g = 1, b = 1, a = 1 }, 1) },
                                 new[] { new GradientAlphaKey(1, 0), new GradientAlphaKey(0, 1) });
                gradient.mode = mode == "fixed" ? 1 : 0;
            }
            var text = new StringBuilder();
            foreach (string t in times.Split(';'))
                text.Append(text.Length == 0 ? "" : " ").Append(Describe(gradient.Evaluate(float.Parse(t, Invariant))));
            return text.ToString();
        }

        // count colour keys (null for none given) set, then the keys read back and the colour at 0.5.
        public static string GradientColorKeys(string count)
        {
            var gradient = new Gradient();
            GradientColorKey[] keys = null;
            if (count != null)
            {
                keys = new GradientColorKey[int.Parse(count, Invariant)];
                for (int i = 0; i < keys.Length; ++i)
                    keys[i] = new GradientColorKey(new Color { r = 0.25f, g = 0, b = 0, a = 0.5f }, i / 8.0f);
            }
            gradient.colorKeys = keys;
            GradientColorKey[] read = gradient.colorKeys;
            return read.Length + " " + (read.Length > 0 ? Text(read[0].color.a) : "-") + " " +
                   Describe(gradient.Evaluate(0.5f));
        }

        public static string GradientRelease()
        {
            var gradient = new Gradient();
            CallHidden(typeof(Gradient), "Init", gradient);
            CallHidden(typeof(Gradient), "Cleanup", gradient);
            CallHidden(typeof(Gradient), "Cleanup", gradient);
            string keys, evaluate, invalid;
            try { gradient.SetKeys(new GradientColorKey[0], new GradientAlphaKey[0]); keys = "set"; } catch (Exception e) { keys = Describe(e); }
            try { evaluate = Describe(gradient.Evaluate(0)); } catch (Exception e) { evaluate = Describe(e); }
            // Invalid arrays are reported before the missing gradient is noticed.
            try { gradient.SetKeys(null, new GradientAlphaKey[0]); invalid = "no exception"; } catch (Exception e) { invalid = Describe(e); }
            return keys + " | " + evaluate + " | " + invalid;
        }
    }
}
