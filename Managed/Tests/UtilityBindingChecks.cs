// Managed side of the tests of the small utility bindings (Random, Hash128, property names, HTML colours,
// layer names): each check takes its inputs as text and answers one line of text that the native test
// compares with its table.
using System;
using System.Globalization;
using System.Text;
using TolvoEngine;
using Random = TolvoEngine.Random;

namespace TolvoTests
{
    public static class UtilityBindingChecks
    {
        static readonly CultureInfo Invariant = CultureInfo.InvariantCulture;

        static int Int(string text) { return int.Parse(text, Invariant); }
        static float Float(string text) { return float.Parse(text, Invariant); }
        static string Bits(float value) { return BitConverter.ToInt32(BitConverter.GetBytes(value), 0).ToString("x8"); }

        // Seeds, then draws count unit floats: "<seed read before>|<bits of each value>".
        public static string SeededValues(string seed, string count)
        {
            Random.InitState(Int(seed));
            var text = new StringBuilder(Random.seed.ToString(Invariant));
            text.Append('|');
            for (int i = 0; i < Int(count); ++i)
                text.Append(i == 0 ? "" : ",").Append(Bits(Random.value));
            return text.ToString();
        }

        public static string Range(string min, string max) { return Bits(Random.Range(Float(min), Float(max))); }
        public static string RangeInt(string min, string max) { return Random.Range(Int(min), Int(max)).ToString(Invariant); }

        // The state read, a value drawn, the state put back: the same value again.
        public static string StateRoundTrip()
        {
            Random.State saved = Random.state;
            float first = Random.value;
            Random.state = saved;
            return first == Random.value ? "same" : "different";
        }

        // The smallest w of count rotations, and the largest deviation of their length from 1.
        public static string Rotations(string count)
        {
            float smallestW = 1.0f, deviation = 0.0f;
            for (int i = 0; i < Int(count); ++i)
            {
                Quaternion q = (i % 2 == 0) ? Random.rotation : Random.rotationUniform;
                smallestW = Math.Min(smallestW, q.w);
                float length = (float)Math.Sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
                deviation = Math.Max(deviation, Math.Abs(length - 1.0f));
            }
            return (smallestW >= 0.0f ? "w>=0" : "w<0") + (deviation < 1e-5f ? " unit" : " not unit");
        }

        public static string InsideUnitCircle()
        {
            Vector2 v = Random.insideUnitCircle;
            return Bits(v.x) + "," + Bits(v.y);
        }

        public static string Hash128Parse(string text) { return Hash128.Parse(text).ToString(); }

        public static string PropertyNameId(string name) { return new PropertyName(name).id.ToString(Invariant); }

        public static string ParseHtmlColor(string text)
        {
            Color32 color;
            bool parsed = ColorUtility.TryParseHtmlString(text, out color);
            return (parsed ? "true " : "false ") + color.r + "," + color.g + "," + color.b + "," + color.a;
        }

        public static string LayerToName(string layer) { return "[" + LayerMask.LayerToName(Int(layer)) + "]"; }
        public static string NameToLayer(string name) { return LayerMask.NameToLayer(name).ToString(Invariant); }
    }
}
