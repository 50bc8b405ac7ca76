// Mathf members the engine computes: powers of two, half floats, colour-space curves, colour temperature and
// Perlin noise (declared by Runtime/Export/Math.bindings).
namespace TolvoEngine
{
    public partial struct Mathf
    {
        public const float PI = 3.14159274f;

        public static Color CorrelatedColorTemperatureToRGB(float kelvin)
        {
            Color color;
            CorrelatedColorTemperatureToRGB_Injected(kelvin, out color);
            return color;
        }
    }
}
