// The small utility bindings from C#: the global generator's seeding, sequence and range rules, Hash128 text,
// property-name identifiers, HTML colours and layer names.
#include <bit>
#include <cstdio>
#include <string>

#include "Runtime/Export/ScriptCheckTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Utilities/CRC32.h"

namespace
{
class UtilityBindings : public ScriptCheckTest
{
protected:
    static std::string Check(const char* method, std::initializer_list<const char*> args = {})
    {
        return RunCheck("UtilityBindingChecks", method, args);
    }
};

// The generator as written down: seed words, xorshift128 steps, 23 bits times the float of bits 0x34000001.
struct ReferenceGenerator
{
    uint32_t x, y, z, w;
    explicit ReferenceGenerator(uint32_t seed)
        : x(seed), y(1812433253u * x + 1u), z(1812433253u * y + 1u), w(1812433253u * z + 1u)
    {
    }
    uint32_t Step()
    {
        const uint32_t t = x ^ (x << 11);
        x = y, y = z, z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    float Unit() { return static_cast<float>(Step() & 0x7FFFFFu) * std::bit_cast<float>(0x34000001u); }
};

std::string Bits(float value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", std::bit_cast<uint32_t>(value));
    return text;
}
} // namespace

TEST_F(UtilityBindings, SeedingAndTheSequenceFollowTheGenerator)
{
    for (int32_t seed : {0, 1, -1, 123456789, INT32_MIN})
    {
        ReferenceGenerator reference(static_cast<uint32_t>(seed));
        std::string expected = std::to_string(seed) + "|";
        for (int i = 0; i < 6; ++i)
            expected += (i == 0 ? "" : ",") + Bits(reference.Unit());
        EXPECT_EQ(Check("SeededValues", {std::to_string(seed).c_str(), "6"}), expected) << seed;
    }
    Check("SeededValues", {"0", "0"});
    const RandomState& state = GetScriptingRandomState();
    EXPECT_EQ(state.x, 0u);
    EXPECT_EQ(state.y, 1u);
    EXPECT_EQ(state.z, 1812433254u);
    EXPECT_EQ(state.w, 1900727103u);
    // The unit float reaches both ends: 0x7FFFFF times the multiplier is exactly 1.
    EXPECT_EQ(static_cast<float>(0x7FFFFF) * std::bit_cast<float>(0x34000001u), 1.0f);
    EXPECT_EQ(Check("StateRoundTrip"), "same");
    // The benchmark's reference, the generator written in C#, gives the same numbers.
    EXPECT_EQ(RunCheck("UtilityBenchmarkLoops", "RandomSequencesMatch", {"1000"}), "same");
}

TEST_F(UtilityBindings, RangesTakeTheirSpanUnsignedAndAnEmptyRangeDrawsNothing)
{
    Check("SeededValues", {"7", "0"});
    const RandomState before = GetScriptingRandomState();
    EXPECT_EQ(Check("RangeInt", {"5", "5"}), "5");
    EXPECT_EQ(GetScriptingRandomState().w, before.w);

    struct Case
    {
        const char* min;
        const char* max;
        int64_t low, high;
    };
    const Case kCases[] = {
        {"10", "0", 1, 10}, {"0", "10", 0, 9}, {"-2147483648", "2147483647", INT32_MIN, INT32_MAX - 1}, {"-3", "-1", -3, -2},
    };
    for (const Case& c : kCases)
    {
        for (int i = 0; i < 50; ++i)
        {
            const int64_t value = std::stoll(Check("RangeInt", {c.min, c.max}));
            EXPECT_GE(value, c.low) << c.min << " " << c.max;
            EXPECT_LE(value, c.high) << c.min << " " << c.max;
        }
    }
    // The draw is a + t (b - a) written as a t + (1 - t) b: a step with low 23 bits 0 gives b.
    for (int32_t seed = 0; seed < 100000; ++seed)
    {
        ReferenceGenerator probe(static_cast<uint32_t>(seed));
        if ((probe.Step() & 0x7FFFFFu) != 0)
            continue;
        Check("SeededValues", {std::to_string(seed).c_str(), "0"});
        EXPECT_EQ(Check("Range", {"1", "2"}), Bits(2.0f));
        break;
    }
    Check("SeededValues", {"99", "0"});
    ReferenceGenerator reference(99);
    const float t = reference.Unit();
    EXPECT_EQ(Check("Range", {"-3.5", "8"}), Bits(-3.5f * t + (1.0f - t) * 8.0f));
}

TEST_F(UtilityBindings, RotationsAreUnitWithNonNegativeWAndTheCircleUsesTwoSteps)
{
    EXPECT_EQ(Check("Rotations", {"400"}), "w>=0 unit");
    Check("SeededValues", {"5", "0"});
    ReferenceGenerator reference(5);
    const float angle = (1.0f - reference.Unit()) * 6.2831855f;
    const float radius = std::sqrt(1.0f - reference.Unit());
    float s, c;
    sincosf(angle, &s, &c);
    EXPECT_EQ(Check("InsideUnitCircle"), Bits(radius * c) + "," + Bits(radius * s));
}

TEST_F(UtilityBindings, Hash128TextIsParsedPairByPair)
{
    struct Case
    {
        const char* text;
        const char* hash;
    };
    const Case kCases[] = {
        {"", "00000000000000000000000000000000"},
        {"a", "00000000000000000000000000000000"},
        {"ab", "ab000000000000000000000000000000"},
        {"ABC", "ab000000000000000000000000000000"},
        {"0z", "00000000000000000000000000000000"},
        {"z1", "01000000000000000000000000000000"},
        {"00112233445566778899aabbccddeeff", "00112233445566778899aabbccddeeff"},
        {"00112233445566778899aabbccddeef", "00112233445566778899aabbccddee00"},
        {"00112233445566778899AABBCCDDEEFF7", "00112233445566778899aabbccddeeff"},
        {nullptr, "00000000000000000000000000000000"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Check("Hash128Parse", {c.text}), c.hash) << (c.text != nullptr ? c.text : "(null)");
}

TEST_F(UtilityBindings, PropertyNamesAreTheCrcOfTheirText)
{
    for (const char* name : {"_MainTex", "a", "", "héllo wörld", "名前"})
    {
        const uint32_t crc = ComputeCRC32(name, std::strlen(name));
        EXPECT_EQ(Check("PropertyNameId", {name}), std::to_string(static_cast<int32_t>(crc))) << name;
    }
    EXPECT_EQ(Check("PropertyNameId", {nullptr}), "0");
}

TEST_F(UtilityBindings, HtmlColoursParseOrGiveOpaqueWhite)
{
    struct Case
    {
        const char* text;
        const char* answer;
    };
    const Case kCases[] = {
        {"#ff000080", "true 255,0,0,128"}, {"#0f0", "true 0,255,0,255"}, {"red", "true 255,0,0,255"},
        {"#12345", "false 255,255,255,255"}, {"not a colour", "false 255,255,255,255"}, {nullptr, "false 255,255,255,255"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Check("ParseHtmlColor", {c.text}), c.answer) << (c.text != nullptr ? c.text : "(null)");
}

TEST_F(UtilityBindings, LayersOutsideTheRangeAreReportedAndUnnamed)
{
    LogTestCapture capture;
    for (const char* layer : {"32", "-1", "2147483647"})
        EXPECT_EQ(Check("LayerToName", {layer}), "[]") << layer;
    ASSERT_EQ(capture.Entries().size(), 3u);
    EXPECT_EQ(capture.Entries()[0].message, "Layer index out of bounds");
    EXPECT_EQ(capture.Entries()[0].line, 350);
    EXPECT_EQ(Check("NameToLayer", {"No Such Layer"}), "-1");
}
