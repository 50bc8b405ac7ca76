// The math value-type bindings from C#: the edge cases of the small algorithms (powers of two, half floats,
// colour-space curves, quaternion interpolation, axis-angle and look rotations) and the forwarding calls.
#include <string>

#include "Runtime/Export/MathBindings.h"
#include "Runtime/Export/ScriptCheckTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
class MathBindings : public ScriptCheckTest
{
protected:
    static std::string Run(const char* operation, const char* arguments)
    {
        return RunCheck("MathBindingChecks", "Run", {operation, arguments});
    }
};

struct Case
{
    const char* operation;
    const char* arguments;
    const char* answer;
};
} // namespace

TEST_F(MathBindings, PowersOfTwoHalfFloatsAndColourCurves)
{
    const Case kCases[] = {
        {"ClosestPowerOfTwo", "3", "4"},
        {"ClosestPowerOfTwo", "5", "4"},
        {"ClosestPowerOfTwo", "6", "8"},
        {"ClosestPowerOfTwo", "0", "0"},
        {"ClosestPowerOfTwo", "1", "1"},
        {"NextPowerOfTwo", "0", "0"},
        {"NextPowerOfTwo", "1", "1"},
        {"NextPowerOfTwo", "5", "8"},
        {"NextPowerOfTwo", "1073741825", "-2147483648"},
        {"NextPowerOfTwo", "-2147483647", "0"},
        {"NextPowerOfTwo", "-1", "0"},
        {"IsPowerOfTwo", "0", "true"},
        {"IsPowerOfTwo", "6", "false"},
        {"IsPowerOfTwo", "-2147483648", "true"},
        {"HalfToFloat", "7c00", "Infinity"},
        {"HalfToFloat", "fc00", "-Infinity"},
        {"HalfToFloat", "0001", "5.96046448E-08"},
        {"HalfToFloat", "3c00", "1"},
        {"HalfToFloat", "8000", "0"}, // the runtime prints negative zero as 0
        {"FloatToHalf", "NaN", "ff00"}, // C#'s NaN carries the sign bit; the half stays a NaN
        {"FloatToHalf", "1", "3c00"},
        {"FloatToHalf", "65520", "7c00"},
        {"FloatToHalf", "-2", "c000"},
        {"GammaToLinearSpace", "1", "1"},
        {"GammaToLinearSpace", "0.04045", "0.003130805"},
        {"GammaToLinearSpace", "0.5", "0.214041144"},
        {"GammaToLinearSpace", "2", "4.594794"},
        {"LinearToGammaSpace", "1", "1"},
        {"LinearToGammaSpace", "-1", "0"},
        {"LinearToGammaSpace", "0.5", "0.7353569"},
        {"LinearToGammaSpace", "2", "1.370351"},
        {"PerlinNoise", "0.5 0.25", "0.412921965"},
        {"ColorTemperature", "6570", "1,0.9517203,0.998315632,1"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Run(c.operation, c.arguments), c.answer) << c.operation << " " << c.arguments;
}

TEST_F(MathBindings, QuaternionInterpolationAndConversions)
{
    const Case kCases[] = {
        // Only the signs of x, y and z flip, zeros included.
        {"QuaternionInverseSigns", "0 0 0 -1", "1111"},
        {"QuaternionInverseSigns", "-1 2 -3 4", "0100"},
        // The clamped forms stop at 1; the unclamped ones go on.
        {"Slerp", "0 0 0 1 0 0.70710677 0 0.70710677 2", "0,0.707106769,0,0.707106769"},
        {"Slerp", "0 0 0 1 0 0.70710677 0 0.70710677 1", "0,0.707106769,0,0.707106769"},
        {"SlerpUnclamped", "0 0 0 1 0 0.70710677 0 0.70710677 2", "0,1,0,0"},
        {"Lerp", "0 0 0 1 0 0.70710677 0 0.70710677 2", "0,0.7071068,0,0.7071068"},
        {"Lerp", "0 0 0 1 0 0.70710677 0 0.70710677 1", "0,0.7071068,0,0.7071068"},
        {"LerpUnclamped", "0 0 0 1 0 0.70710677 0 0.70710677 2", "0,0.959683,0,0.281084627"},
        {"Lerp", "0 0 0 1 0 0 1 0 0.5", "0,0,0.707106769,0.707106769"},
        // A negative dot product interpolates towards -b.
        {"Lerp", "0 0 0 1 0 0 0 -1 0.5", "0,0,0,1"},
        {"AngleAxis", "90 0 2 0", "0,0.707106769,0,0.707106769"},
        {"AngleAxis", "90 0 0 0", "0,0,0,1"},
        {"ToAngleAxis", "0 0 0 1", "0 1,0,0"},
        {"ToAngleAxis", "0 0 0 0", "0 1,0,0"},
        {"ToAngleAxis", "0 0.70710677 0 0.70710677", "90 0,1.00000012,0"},
        // Forward parallel to up: the rotation that takes Z onto forward.
        {"LookRotation", "0 1 0 0 1 0", "-0.7071068,0,0,0.7071068"},
        {"FromToRotation", "0 0 1 0 1 0", "-0.7071068,0,0,0.7071068"},
        {"LookRotation", "0 0 1 0 1 0", "0,0,0,1"},
        {"EulerRoundTrip", "10 20 30", "9.999999,20.0000019,30.0000019"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Run(c.operation, c.arguments), c.answer) << c.operation << " " << c.arguments;

    LogTestCapture capture;
    EXPECT_EQ(Run("LookRotation", "0 0 0 0 1 0"), "0,0,0,1");
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "Look rotation viewing vector is zero");
    EXPECT_EQ(capture.Entries()[0].mode, kLogModeLog);
}

TEST_F(MathBindings, MatricesVectorsAndBounds)
{
    const Case kCases[] = {
        {"Inverse", "1 2 3 0 0 0 1 2 2 2", "0.5,0,0,0,0,0.5,0,0,0,0,0.5,0,-0.5,-1,-1.5,1"},
        // A singular matrix inverts to the zero matrix, without an exception.
        {"Inverse", "0 0 0 0 0 0 1 0 1 1", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
        {"TRS", "0 0 0 0 0 0 1 1 1 1", "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1"},
        {"MatrixQueries", "1 2 3 0 0.70710677 0 0.70710677 2 3 4",
         "not identity valid 23.9999981 1.99999988,3,3.99999976 0,0.7071067,0,0.7071068 "
         "1.1920929E-07,0,3.99999976,1,0,3,0,2,-1.99999988,0,2.38418579E-07,3,0,0,0,1"},
        {"Ortho", "-1 1 -1 1 0 2", "1,0,0,0,0,1,0,0,0,0,-1,0,0,0,-1,1"},
        {"Perspective", "90 2 1 100", "-1.99999976,1.99999976,-0.9999999,0.9999999,0.9999999,99.99989"},
        {"LookAt", "1 2 3 1 2 4 0 1 0", "1,0,0,0,0,1,0,0,0,0,1,0,1,2,3,1"},
        {"Vector3Slerp", "1 0 0 0 1 0 0.5", "0.707106769,0.707106769,0"},
        {"Vector3Slerp", "1 0 0 0 1 0 3", "-4.371139E-08,1,0"},
        {"Vector3Slerp", "1 0 0 0 1 0 1", "-4.371139E-08,1,0"},
        {"RotateTowards", "1 0 0 0 2 0 0.1 0.5", "1.49250627,0.149750128,0"},
        // The references are written in place.
        {"OrthoNormalize", "0 0 2 1 0 1 0 5 0", "0,0,1 1,0,0 0,1,0"},
        {"Bounds", "0 0 0 2 2 2 2 0 0 -1 0 0", "outside 1 1,0,0 hit 1"},
        {"Bounds", "0 0 0 2 2 2 1 1 1 1 0 0", "inside 0 1,1,1 hit -2"},
        {"Bounds", "0 0 0 2 2 2 3 3 0 0 1 0", "outside 8 1,1,0 miss"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Run(c.operation, c.arguments), c.answer) << c.operation << " " << c.arguments;
}
