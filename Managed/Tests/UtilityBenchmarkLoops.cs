// Loops for the utility benchmarks and their sameness check: the engine's Random.value against the same
// xorshift128 written in C#, and property-name identifiers made through the binding.
using TolvoEngine;

namespace TolvoTests
{
    public static class UtilityBenchmarkLoops
    {
        // The generator in plain C#: the engine's seeding, steps and float rule.
        struct Xorshift128
        {
            uint x, y, z, w;

            public Xorshift128(int seed)
            {
                x = (uint)seed;
                y = unchecked(1812433253u * x + 1u);
                z = unchecked(1812433253u * y + 1u);
                w = unchecked(1812433253u * z + 1u);
            }

            public float Value()
            {
                uint t = x ^ (x << 11);
                x = y;
                y = z;
                z = w;
                w = w ^ (w >> 19) ^ t ^ (t >> 8);
                return (w & 0x7FFFFF) * 1.1920930e-07f;
            }
        }

        public static object EngineRandomLoop(int count)
        {
            TolvoEngine.Random.InitState(1);
            float sum = 0.0f;
            for (int i = 0; i < count; ++i)
                sum += TolvoEngine.Random.value;
            return sum;
        }

        public static object ManagedRandomLoop(int count)
        {
            var generator = new Xorshift128(1);
            float sum = 0.0f;
            for (int i = 0; i < count; ++i)
                sum += generator.Value();
            return sum;
        }

        // "same" when both give the same count values bit for bit.
        public static string RandomSequencesMatch(string count)
        {
            int n = int.Parse(count, System.Globalization.CultureInfo.InvariantCulture);
            TolvoEngine.Random.InitState(-7);
            var generator = new Xorshift128(-7);
            for (int i = 0; i < n; ++i)
                if (TolvoEngine.Random.value != generator.Value())
                    return "different at " + i;
            return "same";
        }

        public static object PropertyNameLoop(int count, string name)
        {
            int id = 0;
            for (int i = 0; i < count; ++i)
                id ^= PropertyNameUtils.PropertyNameFromString(name).id;
            return id;
        }
    }
}
