#include "Runtime/Shaders/ShaderPropertyTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <xxhash.h>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderPropertyBatch.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
int32_t s_ColorSpace = 0;
int32_t TestColorSpace()
{
    return s_ColorSpace;
}

class ShaderPropertyTableTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        SetShaderColorSpaceQuery(&TestColorSpace);
        s_ColorSpace = 0;
    }
    void TearDown() override
    {
        SetShaderColorSpaceQuery(nullptr);
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    }
    static FastPropertyName N(const char* name)
    {
        FastPropertyName id;
        id.SetName(name);
        return id;
    }
    static float Stored(const ShaderPropertyTable& t, int index)
    {
        float v;
        std::memcpy(&v, t.GetValue(index), 4);
        return v;
    }
    static Vector4f StoredVector(const ShaderPropertyTable& t, int index)
    {
        Vector4f v;
        std::memcpy(&v, t.GetValue(index), 16);
        return v;
    }
    static void ExpectVector(const Vector4f& v, float x, float y, float z, float w)
    {
        EXPECT_FLOAT_EQ(v.x, x);
        EXPECT_FLOAT_EQ(v.y, y);
        EXPECT_FLOAT_EQ(v.z, z);
        EXPECT_FLOAT_EQ(v.w, w);
    }
};

Matrix4x4f Diagonal(float d)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = (i % 5 == 0) ? d : 0.0f;
    return m;
}
} // namespace

TEST_F(ShaderPropertyTableTest, SectionsShiftButOffsetsStay)
{
    ShaderPropertyTable t(kMemShader);
    EXPECT_EQ(t.GetEntryCount(), 0);
    EXPECT_FALSE(t.HasProperty(N("_A")));
    t.UpdateHashes();
    EXPECT_EQ(t.GetFullHash(), 0u);
    EXPECT_EQ(t.GetLayoutHash(), 0u);

    t.SetFloat(N("_A"), 1.0f);
    t.SetVector(N("_B"), Vector4f(1, 2, 3, 4));
    t.SetFloat(N("_C"), 2.0f);
    t.SetFloat(N("_A"), 5.0f); // overwritten in place
    t.SetMatrix(N("_M"), Diagonal(3));
    t.SetBuffer(N("_Buf"), 77);
    EXPECT_EQ(t.FindInSection(N("_A"), kShaderPropFloat), 0);
    EXPECT_EQ(t.FindInSection(N("_C"), kShaderPropFloat), 1);
    EXPECT_EQ(t.FindInSection(N("_B"), kShaderPropVector), 2);
    EXPECT_EQ(GetDescriptorOffset(t.GetDescriptors()[2]), 4u); // moved from index 1 to 2, offset kept
    EXPECT_EQ(t.FindInSection(N("_M"), kShaderPropMatrix), 3);
    EXPECT_EQ(t.FindInSection(N("_Buf"), kShaderPropBuffer), 4);
    EXPECT_EQ(t.GetSectionBegin(kShaderPropTexture), 4);
    EXPECT_EQ(t.GetValueBufferSize(), 4u + 16 + 4 + 64 + 4);
    EXPECT_FLOAT_EQ(t.GetFloatAt(0), 5.0f);
    EXPECT_FLOAT_EQ(t.GetFloatAt(1), 2.0f);
    ExpectVector(t.GetVector(N("_B")), 1, 2, 3, 4);
    ExpectVector(t.GetVector(N("_Absent")), 0, 0, 0, 0);
    EXPECT_TRUE(t.HasProperty(N("_Buf")));
    // The same name may live in two sections.
    t.SetVector(N("_A"), Vector4f(9, 9, 9, 9));
    EXPECT_EQ(t.FindInSection(N("_A"), kShaderPropFloat), 0);
    EXPECT_EQ(t.FindInSection(N("_A"), kShaderPropVector), 3);
    // Flag 2 appends without searching.
    t.SetFloat(N("_C"), 7.0f, kShaderPropFlagNoSearch);
    EXPECT_EQ(t.GetSectionEnd(kShaderPropFloat), 3);

    // Sections longer than the scan's blocks of sixteen and four: every entry is found at its own index, and
    // a name of another section is not.
    for (int i = 0; i < 37; ++i)
        t.SetVector(FastPropertyName{5000 + i}, Vector4f());
    for (int i = 0; i < 37; ++i)
        EXPECT_EQ(t.FindInSection(FastPropertyName{5000 + i}, kShaderPropVector), t.GetSectionBegin(kShaderPropVector) + 2 + i);
    EXPECT_EQ(t.FindInSection(FastPropertyName{5037}, kShaderPropVector), -1);
    EXPECT_EQ(t.FindInSection(N("_M"), kShaderPropVector), -1);
    EXPECT_EQ(t.FindInSection(N("_M"), kShaderPropMatrix), t.GetSectionBegin(kShaderPropMatrix));

    const uint32_t entryCapacity = static_cast<uint32_t>(t.GetEntryCapacity());
    t.Clear(true);
    EXPECT_EQ(t.GetEntryCount(), 0);
    EXPECT_EQ(t.GetValueBufferSize(), 0u);
    EXPECT_EQ(static_cast<uint32_t>(t.GetEntryCapacity()), entryCapacity);
    EXPECT_TRUE(t.GetFlag());
    t.Clear(false);
    EXPECT_EQ(t.GetEntryCapacity(), 0);
    EXPECT_EQ(t.GetValueCapacity(), 0u);
}

TEST_F(ShaderPropertyTableTest, GammaEntriesInLinearAndGammaColourSpace)
{
    for (int space : {1, 0})
    {
        s_ColorSpace = space;
        const bool linear = space == 1;
        ShaderPropertyTable t(kMemShader);
        t.SetFloat(N("_F"), 0.5f, kShaderPropFlagGamma);
        EXPECT_TRUE(IsDescriptorGamma(t.GetDescriptors()[0]));
        EXPECT_NEAR(Stored(t, 0), linear ? 0.21404f : 0.5f, 1e-5f);
        EXPECT_NEAR(t.GetFloatAt(0), 0.5f, 1e-6f);
        // The flag is sticky: a later plain set is still linearised.
        t.SetFloat(N("_F"), 0.5f, 0);
        EXPECT_NEAR(Stored(t, 0), linear ? 0.21404f : 0.5f, 1e-5f);

        t.SetVector(N("_V"), Vector4f(0.5f, 1.0f, 2.0f, 0.5f), kShaderPropFlagGamma);
        const Vector4f stored = StoredVector(t, t.FindInSection(N("_V"), kShaderPropVector));
        EXPECT_NEAR(stored.x, linear ? 0.21404f : 0.5f, 1e-5f);
        EXPECT_EQ(stored.y, 1.0f);
        EXPECT_FLOAT_EQ(stored.z, linear ? std::pow(2.0f, 2.2f) : 2.0f);
        EXPECT_EQ(stored.w, 0.5f); // w never converted

        // A new vector from one component: the default's x, y, z stay unconverted for component 3.
        t.SetVectorComponent(N("_W"), 3, 0.5f, Vector4f(0.5f, 0.5f, 0.5f, 0.0f), kShaderPropFlagGamma);
        const int w = t.FindInSection(N("_W"), kShaderPropVector);
        ExpectVector(StoredVector(t, w), 0.5f, 0.5f, 0.5f, 0.5f);
        EXPECT_TRUE(IsDescriptorGamma(t.GetDescriptors()[w]));
        t.SetVectorComponent(N("_W"), 0, 0.5f, Vector4f(), 0);
        EXPECT_NEAR(StoredVector(t, w).x, linear ? 0.21404f : 0.5f, 1e-5f);
        t.SetVectorComponent(N("_X"), 1, 0.5f, Vector4f(0.5f, 0.25f, 1.0f, 0.75f), kShaderPropFlagGamma);
        const Vector4f x = StoredVector(t, t.FindInSection(N("_X"), kShaderPropVector));
        EXPECT_NEAR(x.x, linear ? GammaToLinearSpace(0.5f) : 0.5f, 1e-6f);
        EXPECT_NEAR(x.y, linear ? GammaToLinearSpace(0.5f) : 0.5f, 1e-6f);
        EXPECT_EQ(x.w, 0.75f);
    }
    EXPECT_EQ(GammaToLinearSpace(1.0f), 1.0f);
    EXPECT_EQ(LinearToGammaSpace(-0.5f), 0.0f);
    EXPECT_NEAR(LinearToGammaSpace(0.002f), 0.02584f, 1e-6f);
}

TEST_F(ShaderPropertyTableTest, CopiesAndCopyVectorFrom)
{
    s_ColorSpace = 1;
    ShaderPropertyTable source(kMemShader);
    source.SetFloat(N("_F"), 1.5f);
    source.SetVector(N("_Color"), Vector4f(0.5f, 0.5f, 0.5f, 1), kShaderPropFlagGamma);
    source.UpdateHashes();

    ShaderPropertyTable copy(kMemTempAlloc, source);
    EXPECT_EQ(copy.GetLabel(), kMemTempAlloc);
    EXPECT_EQ(copy.GetRefCount(), 1);
    EXPECT_EQ(copy.GetEntryCapacity(), 2);
    EXPECT_EQ(copy.GetValueCapacity(), 20u);
    EXPECT_EQ(copy.GetFullHash(), source.GetFullHash());
    EXPECT_EQ(std::memcmp(copy.GetValueBuffer(), source.GetValueBuffer(), 20), 0);

    ShaderPropertyTable assigned(kMemShader);
    assigned.SetFloat(N("_Old"), 1.0f);
    assigned = source;
    EXPECT_EQ(assigned.GetEntryCount(), 2);
    EXPECT_FALSE(assigned.HasProperty(N("_Old")));
    EXPECT_EQ(assigned.GetLayoutHash(), source.GetLayoutHash());

    // The destination's own gamma flag decides the conversion; the source's marks are carried over.
    ShaderPropertyTable target(kMemShader);
    target.SetVector(N("_Color"), Vector4f(), kShaderPropFlagGamma);
    target.CopyVectorFrom(source, source.FindInSection(N("_Color"), kShaderPropVector));
    EXPECT_NEAR(StoredVector(target, 0).x, GammaToLinearSpace(StoredVector(source, 1).x), 1e-6f);
    ShaderPropertyTable plain(kMemShader);
    plain.CopyVectorFrom(source, 1);
    EXPECT_EQ(StoredVector(plain, 0).x, StoredVector(source, 1).x);
    EXPECT_TRUE(IsDescriptorGamma(plain.GetDescriptors()[0]));

    ShaderPropertyTable* shared = TOLVO_NEW(ShaderPropertyTable, kMemShader)(kMemShader);
    shared->AddRef();
    ShaderPropertyTable::Release(shared);
    EXPECT_EQ(shared->GetRefCount(), 1);
    ShaderPropertyTable::Release(shared); // frees; the leak check would see it otherwise
    ShaderPropertyTable::Release(nullptr);
}

TEST_F(ShaderPropertyTableTest, LerpInterpolatesStoredValues)
{
    for (int space : {1, 0})
    {
        s_ColorSpace = space;
        ShaderPropertyTable from(kMemShader), to(kMemShader), out(kMemShader);
        from.SetFloat(N("_F"), 2.0f);
        from.SetFloat(N("_OnlyFrom"), 4.0f);
        from.SetFloat(N("_G"), 0.5f, kShaderPropFlagGamma);
        from.SetVector(N("_V"), Vector4f(0, 0, 0, 0));
        from.SetVector(N("_Color"), Vector4f(0.2f, 0.4f, 0.6f, 1.0f), kShaderPropFlagGamma);
        from.SetMatrix(N("_M"), Diagonal(1));
        to.SetFloat(N("_F"), 4.0f);
        to.SetFloat(N("_G"), 1.0f, kShaderPropFlagGamma);
        to.SetVector(N("_V"), Vector4f(4, 8, 12, 16));
        to.SetFloat(N("_OnlyTo"), 1.0f);

        out.Lerp(from, to, 0.25f);
        EXPECT_FLOAT_EQ(out.GetFloatAt(out.FindInSection(N("_F"), kShaderPropFloat)), 2.5f);
        EXPECT_FLOAT_EQ(out.GetFloatAt(out.FindInSection(N("_OnlyFrom"), kShaderPropFloat)), 3.0f); // towards 0
        EXPECT_EQ(out.FindInSection(N("_OnlyTo"), kShaderPropFloat), -1);
        EXPECT_EQ(out.FindInSection(N("_M"), kShaderPropMatrix), -1);
        ExpectVector(out.GetVector(N("_V")), 1, 2, 3, 4);
        // Gamma entries interpolate their stored (linear) values.
        const int g = out.FindInSection(N("_G"), kShaderPropFloat);
        EXPECT_TRUE(IsDescriptorGamma(out.GetDescriptors()[g]));
        EXPECT_NEAR(Stored(out, g), 0.75f * Stored(from, from.FindInSection(N("_G"), kShaderPropFloat)) + 0.25f, 1e-5f);

        ShaderPropertyTable same(kMemShader);
        same.Lerp(from, to, 0.0f);
        const Vector4f color = same.GetVector(N("_Color"));
        EXPECT_NEAR(color.x, 0.2f, 1e-5f);
        EXPECT_NEAR(color.z, 0.6f, 1e-5f);
        EXPECT_FLOAT_EQ(same.GetFloatAt(same.FindInSection(N("_F"), kShaderPropFloat)), 2.0f);
    }
}

TEST_F(ShaderPropertyTableTest, HashesFollowLayoutAndValues)
{
    ShaderPropertyTable t(kMemShader);
    t.SetFloat(N("_A"), 1.0f);
    t.SetVector(N("_B"), Vector4f(1, 2, 3, 4));
    t.UpdateHashes();
    // Names, then descriptors, then values, each seeded by the one before.
    const uint32_t names = XXH32(t.GetNames(), 8, 0x8F37154B);
    EXPECT_EQ(t.GetLayoutHash(), XXH32(t.GetDescriptors(), 8, names));
    EXPECT_EQ(t.GetFullHash(), XXH32(t.GetValueBuffer(), 20, t.GetLayoutHash()));
    const uint32_t layout = t.GetLayoutHash(), full = t.GetFullHash();

    t.SetFloat(N("_A"), 2.0f);
    t.UpdateHashes();
    EXPECT_EQ(t.GetLayoutHash(), layout);
    EXPECT_NE(t.GetFullHash(), full);
    t.SetFloat(N("_A"), 2.0f, kShaderPropFlagGamma);
    t.UpdateHashes();
    EXPECT_NE(t.GetLayoutHash(), layout);
    const uint32_t gammaLayout = t.GetLayoutHash();
    t.SetFloat(N("_C"), 0.0f);
    t.UpdateHashes();
    EXPECT_NE(t.GetLayoutHash(), gammaLayout);
}

TEST_F(ShaderPropertyTableTest, PackedImageRoundTripAndCopyOnGrowth)
{
    ShaderPropertyTable t(kMemShader);
    t.SetFloat(N("_A"), 1.0f);
    t.SetVector(N("_B"), Vector4f(1, 2, 3, 4));
    t.SetFloat(N("_C"), 2.0f);
    t.SetArrayProperty(N("_D"), kShaderPropFloat, nullptr, 5); // 20 more bytes: 40 in all
    ASSERT_EQ(t.GetValueBufferSize(), 44u);
    t.SetMatrix(N("_Unused"), Diagonal(1));
    t.Clear(true);
    t.SetFloat(N("_A"), 1.0f);
    t.SetVector(N("_B"), Vector4f(1, 2, 3, 4));
    t.SetArrayProperty(N("_D"), kShaderPropFloat, nullptr, 5);
    ASSERT_EQ(t.GetEntryCount(), 3);
    ASSERT_EQ(t.GetValueBufferSize(), 40u);
    t.UpdateHashes();
    EXPECT_EQ(t.GetPackedSize(), 96u);

    std::vector<uint32_t> image(t.GetPackedSize() / 4);
    t.WritePacked(image.data());
    EXPECT_EQ(image[5], 3u);                                  // b5
    EXPECT_EQ(image[6], static_cast<uint32_t>(N("_A").index)); // the first name

    // Another thread's stack table reads the image in place, without copying.
    ShaderPropertyTable attached(kMemShader);
    attached.SetFloat(N("_Old"), 3.0f);
    bool readInPlace = false;
    std::thread reader([&] {
        ShaderPropertyTable onStack(kMemShader);
        readInPlace = onStack.AttachPacked(image.data(), static_cast<uint32_t>(image.size() * 4)) &&
                      onStack.GetValueBuffer() == reinterpret_cast<uint8_t*>(image.data()) + 24 + 24 &&
                      onStack.GetFloatAt(0) == 1.0f && !onStack.OwnsStorage();
    });
    reader.join();
    EXPECT_TRUE(readInPlace);
    ASSERT_TRUE(attached.AttachPacked(image.data(), static_cast<uint32_t>(image.size() * 4)));
    EXPECT_FALSE(attached.OwnsStorage());
    for (int k = 0; k < kShaderPropTypeCount; ++k)
        EXPECT_EQ(attached.GetSectionEnd(k), t.GetSectionEnd(k));
    EXPECT_EQ(std::memcmp(attached.GetNames(), t.GetNames(), 12), 0);
    EXPECT_EQ(std::memcmp(attached.GetDescriptors(), t.GetDescriptors(), 12), 0);
    EXPECT_EQ(std::memcmp(attached.GetValueBuffer(), t.GetValueBuffer(), 40), 0);
    EXPECT_EQ(attached.GetFullHash(), t.GetFullHash());
    EXPECT_EQ(attached.GetLayoutHash(), t.GetLayoutHash());

    // Reserving value bytes is growth too: everything moves to owned storage.
    ShaderPropertyTable reserved(kMemShader);
    ASSERT_TRUE(reserved.AttachPacked(image.data(), static_cast<uint32_t>(image.size() * 4)));
    reserved.ReserveValueBytes(100);
    EXPECT_TRUE(reserved.OwnsStorage());
    EXPECT_NE(reserved.GetValueBuffer(), attached.GetValueBuffer());
    EXPECT_EQ(std::memcmp(reserved.GetValueBuffer(), t.GetValueBuffer(), 40), 0);
    EXPECT_EQ(std::memcmp(reserved.GetNames(), t.GetNames(), 12), 0);

    // The first growth copies into owned storage; the image is never written.
    const std::vector<uint32_t> before = image;
    attached.SetFloat(N("_New"), 8.0f);
    EXPECT_TRUE(attached.OwnsStorage());
    EXPECT_EQ(image, before);
    EXPECT_EQ(attached.GetEntryCount(), 4);
    EXPECT_FLOAT_EQ(attached.GetFloatAt(attached.FindInSection(N("_A"), kShaderPropFloat)), 1.0f);
    ExpectVector(attached.GetVector(N("_B")), 1, 2, 3, 4);
    // An attached table cleared or destroyed frees nothing of the image.
    ShaderPropertyTable cleared(kMemShader);
    ASSERT_TRUE(cleared.AttachPacked(image.data(), static_cast<uint32_t>(image.size() * 4)));
    cleared.Clear(true);
    EXPECT_TRUE(cleared.OwnsStorage());
    EXPECT_EQ(cleared.GetEntryCount(), 0);
}

TEST_F(ShaderPropertyTableTest, HostilePackedImagesAreRefused)
{
    ShaderPropertyTable t(kMemShader);
    t.SetFloat(N("_A"), 1.0f);
    t.SetVector(N("_B"), Vector4f(1, 2, 3, 4));
    std::vector<uint32_t> image(t.GetPackedSize() / 4);
    t.WritePacked(image.data());
    const uint32_t size = static_cast<uint32_t>(image.size() * 4);
    struct Case
    {
        const char* what;
        size_t word;
        uint32_t value;
        uint32_t size;
    };
    const Case cases[] = {
        {"b0 not 0", 0, 1, size},
        {"bounds going down", 2, 0, size},
        {"more entries than bytes", 5, 100, size},
        {"descriptor past the values", 9, 0x00100010u, size},
        {"zero count", 8, 0, size},
        {"too short", 0, 0, 31},
    };
    for (const Case& c : cases)
    {
        std::vector<uint32_t> bad = image;
        bad[c.word] = c.value;
        ShaderPropertyTable target(kMemShader);
        target.SetFloat(N("_Kept"), 5.0f);
        EXPECT_FALSE(target.AttachPacked(bad.data(), c.size)) << c.what;
        EXPECT_EQ(target.GetEntryCount(), 1) << c.what;
        EXPECT_TRUE(target.OwnsStorage()) << c.what;
    }
    ShaderPropertyTable target(kMemShader);
    EXPECT_FALSE(target.AttachPacked(reinterpret_cast<uint8_t*>(image.data()) + 1, size - 4));
}

TEST_F(ShaderPropertyTableTest, AppendsPastTheDescriptorLimitsAreRefused)
{
    LogTestCapture capture;
    ShaderPropertyTable t(kMemShader);
    // 16 matrix arrays of 1023 elements fill 1047552 bytes; a 17th would pass 1 MiB.
    for (int i = 0; i < 16; ++i)
        ASSERT_GE(t.InsertArrayProperty(N(("_M" + std::to_string(i)).c_str()), kShaderPropMatrix, 1023), 0);
    t.SetFloat(N("_Small"), 1.0f);
    const uint32_t size = t.GetValueBufferSize();
    const int entries = t.GetEntryCount();
    EXPECT_EQ(t.InsertArrayProperty(N("_Big"), kShaderPropMatrix, 1023), -1);
    EXPECT_TRUE(capture.HasEntry("Property (_Big) does not fit the property table: 1113028 value bytes would pass the "
                                 "limit of 1048576."));
    t.SetMatrix(N("_Last"), Diagonal(1)); // 64 bytes still fit
    EXPECT_EQ(t.GetEntryCount(), entries + 1);
    EXPECT_EQ(t.GetValueBufferSize(), size + 64);
    // Counts beyond ten bits would spill into the gamma bit.
    EXPECT_EQ(t.InsertArrayProperty(N("_Wide"), kShaderPropFloat, 1024), -1);
    EXPECT_EQ(t.InsertArrayProperty(N("_None"), kShaderPropFloat, 0), -1);
    EXPECT_EQ(t.InsertArrayProperty(N("_Type"), 9, 1), -1);
    EXPECT_EQ(t.GetEntryCount(), entries + 1);
    for (int i = 0; i < t.GetEntryCount(); ++i)
        EXPECT_FALSE(IsDescriptorGamma(t.GetDescriptors()[i]));
}

TEST_F(ShaderPropertyTableTest, ArraysKeepTheSizeTheyWereCreatedWith)
{
    LogTestCapture capture;
    ShaderPropertyTable t(kMemShader);
    dynamic_array<float> eight(kMemTempAlloc);
    for (int i = 0; i < 8; ++i)
        eight.push_back(static_cast<float>(i + 1));

    t.SetFloatArray(N("_W"), eight, 3);
    EXPECT_EQ(t.GetFloatArrayCount(N("_W")), 3);
    EXPECT_EQ(t.GetVectorArrayCount(N("_W")), 0);
    EXPECT_TRUE(capture.Entries().empty());

    t.SetFloatArray(N("_Four"), eight, 4);
    t.SetFloatArray(N("_Four"), eight, 8);
    EXPECT_TRUE(capture.HasEntry(LogType::kLogTypeWarning,
                                 "Property (_Four) exceeds previous array size (8 vs 4). Cap to previous size."));
    dynamic_array<float> two(kMemTempAlloc);
    two.push_back(10);
    two.push_back(20);
    t.SetFloatArray(N("_Four"), two, 2);
    dynamic_array<float> view = t.GetFloatArray(N("_Four"));
    ASSERT_EQ(view.size(), 4u);
    EXPECT_FALSE(view.owns_data());
    EXPECT_EQ(std::vector<float>(view.begin(), view.end()), (std::vector<float>{10, 20, 3, 4}));

    // A plain value is an array of one.
    t.SetFloat(N("_X"), 1.0f);
    t.SetFloatArray(N("_X"), two, 2);
    EXPECT_TRUE(capture.HasEntry("Property (_X) exceeds previous array size (2 vs 1). Cap to previous size."));
    EXPECT_EQ(t.GetFloatAt(t.FindInSection(N("_X"), kShaderPropFloat)), 10.0f);

    // 1024 elements are capped to 1023; 1023 log nothing.
    dynamic_array<Vector4f> vectors(kMemTempAlloc);
    vectors.resize_initialized(2000);
    const size_t warnings = capture.Entries().size();
    t.SetVectorArray(N("_V1023"), vectors, 1023);
    EXPECT_EQ(capture.Entries().size(), warnings);
    t.SetVectorArray(N("_V"), vectors, 1024);
    EXPECT_TRUE(capture.HasEntry("Property (_V) exceeds maximum allowed array size (1024). Cap to (1023)."));
    EXPECT_EQ(t.GetVectorArrayCount(N("_V")), 1023);

    // Both warnings, in order, for a long write to a short entry.
    t.SetVectorArray(N("_V4"), vectors, 4);
    const size_t first = capture.Entries().size();
    t.SetVectorArray(N("_V4"), vectors, 2000);
    const std::vector<std::string> messages = capture.Messages();
    ASSERT_EQ(messages.size(), first + 2);
    EXPECT_EQ(messages[first], "Property (_V4) exceeds maximum allowed array size (2000). Cap to (1023).");
    EXPECT_EQ(messages[first + 1], "Property (_V4) exceeds previous array size (1023 vs 4). Cap to previous size.");

    // Count 0 does nothing; a negative count is refused instead of becoming a 1023-element write.
    const int entries = t.GetEntryCount();
    EXPECT_EQ(t.SetArrayProperty(N("_Zero"), kShaderPropFloat, eight.data(), 0), -1);
    EXPECT_EQ(t.SetArrayProperty(N("_Neg"), kShaderPropFloat, eight.data(), -1), -1);
    EXPECT_EQ(t.SetArrayProperty(N("_W"), kShaderPropFloat, eight.data(), -5), -1);
    EXPECT_EQ(t.FindOrInsertArray(N("_NegToo"), kShaderPropFloat, -3), -1);
    EXPECT_EQ(t.GetEntryCount(), entries);
    EXPECT_TRUE(capture.HasEntry("Property (_Neg) array size (-1) is negative. Nothing is written."));

    // Null data writes zeros.
    dynamic_array<Matrix4x4f> none(kMemTempAlloc);
    t.SetMatrixArray(N("_Zeros"), none, 2);
    const int z = t.FindInSection(N("_Zeros"), kShaderPropMatrix);
    const std::vector<uint8_t> zeros(128, 0);
    EXPECT_EQ(std::memcmp(t.GetValue(z), zeros.data(), 128), 0);
    EXPECT_EQ(t.GetMatrixArray(N("_Zeros")).size(), 2u);

    // Absent arrays: empty view, nothing extracted.
    dynamic_array<Vector4f> out(kMemTempAlloc);
    out.push_back(Vector4f(7, 7, 7, 7));
    t.ExtractVectorArray(N("_Absent"), out);
    ExpectVector(out[0], 7, 7, 7, 7);
    dynamic_array<float> absent = t.GetFloatArray(N("_Absent"));
    EXPECT_EQ(absent.data(), nullptr);
    EXPECT_EQ(absent.size(), 0u);
    EXPECT_FALSE(absent.owns_data());
    dynamic_array<float> extracted(kMemTempAlloc);
    extracted.resize_initialized(2);
    t.ExtractFloatArray(N("_Four"), extracted); // never past out's own elements
    EXPECT_EQ(extracted[1], 20.0f);

    // FindOrInsertArray: existing entries unchanged and unwarned; new ones capped.
    EXPECT_EQ(t.FindOrInsertArray(N("_Four"), kShaderPropFloat, 100), t.FindInSection(N("_Four"), kShaderPropFloat));
    EXPECT_GE(t.FindOrInsertArray(N("_Capped"), kShaderPropVector, 5000), 0);
    EXPECT_EQ(t.GetVectorArrayCount(N("_Capped")), 1023);
    EXPECT_EQ(t.FindOrInsertVectorArray(N("_Capped"), 0), -1);
}

TEST_F(ShaderPropertyTableTest, PendingRecordsMergeInOnePass)
{
    ShaderPropertyBatch batch(kMemTempAlloc);
    ShaderPropertyTable& t = batch.table;
    t.SetFloat(N("_F0"), 1.0f);
    t.SetVector(N("_V0"), Vector4f(1, 1, 1, 1));
    t.SetMatrix(N("_M0"), Diagonal(2));
    t.InsertArrayProperty(N("_T0"), kShaderPropTexture, 1);
    t.SetBuffer(N("_B0"), 9);

    CommitPendingProperties(batch); // empty: nothing changes
    EXPECT_EQ(t.GetEntryCount(), 5);

    auto add = [&batch](const char* name, ShaderPropertyType type, const void* value) {
        const int64_t offset = AddPendingProperty(batch, N(name), type);
        EXPECT_GE(offset, 0);
        std::memcpy(batch.table.GetValueBuffer() + offset, value, GetShaderPropertyElementSize(type));
    };
    const Vector4f v1(5, 6, 7, 8), v2(9, 10, 11, 12);
    const float f1 = 3.0f;
    add("_V1", kShaderPropVector, &v1);
    add("_F1", kShaderPropFloat, &f1);
    add("_V2", kShaderPropVector, &v2);
    EXPECT_EQ(FindPendingProperty(batch, N("_V2"), kShaderPropVector), 2);
    EXPECT_EQ(FindPendingProperty(batch, N("_V2"), kShaderPropFloat), -1);
    EXPECT_EQ(FindPendingProperty(batch, N("_None"), kShaderPropFloat), -1);
    EXPECT_EQ(t.GetEntryCount(), 5); // pending entries are not in the sections yet

    LogTestCapture capture;
    EXPECT_EQ(AddPendingProperty(batch, N("_Tex"), kShaderPropTexture), -1);
    // A record pushed by hand with a texture type is dropped at the merge.
    batch.pending.push_back(PendingShaderProperty{kShaderPropBuffer, N("_Bad"), 0});
    CommitPendingProperties(batch);
    EXPECT_TRUE(capture.HasEntry(
        "Pending property (_Bad) of type 4 refused: only float, vector and matrix properties can be batched."));
    EXPECT_EQ(batch.pending.size(), 0u);

    EXPECT_EQ(t.GetEntryCount(), 8);
    const int expectedBounds[] = {0, 2, 5, 6, 7, 8};
    for (int k = 0; k < kShaderPropTypeCount; ++k)
    {
        EXPECT_EQ(t.GetSectionBegin(k), expectedBounds[k]);
        EXPECT_EQ(t.GetSectionEnd(k), expectedBounds[k + 1]);
    }
    EXPECT_EQ(t.FindInSection(N("_F1"), kShaderPropFloat), 1);
    EXPECT_EQ(t.FindInSection(N("_V1"), kShaderPropVector), 3);
    EXPECT_EQ(t.FindInSection(N("_V2"), kShaderPropVector), 4);
    EXPECT_EQ(t.FindInSection(N("_T0"), kShaderPropTexture), 6);
    EXPECT_EQ(t.FindInSection(N("_B0"), kShaderPropBuffer), 7);
    // Every descriptor still finds its value.
    EXPECT_FLOAT_EQ(t.GetFloatAt(0), 1.0f);
    EXPECT_FLOAT_EQ(t.GetFloatAt(1), 3.0f);
    ExpectVector(t.GetVectorAt(2), 1, 1, 1, 1);
    ExpectVector(t.GetVectorAt(4), 9, 10, 11, 12);
    Matrix4x4f m;
    std::memcpy(&m, t.GetValue(5), 64);
    EXPECT_EQ(m.m_Data[5], 2.0f);
    uint32_t buffer = 0;
    std::memcpy(&buffer, t.GetValue(7), 4);
    EXPECT_EQ(buffer, 9u);
    t.Clear(true);
}

TEST_F(ShaderPropertyTableTest, GlobalStateDefaultsAndCopies)
{
    EXPECT_EQ(GetGlobalShaderState(), nullptr);
    ShaderGlobalState* state = CreateGlobalShaderState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(GetGlobalShaderState(), state);
    EXPECT_EQ(state->keywordStateWord, 0);
    EXPECT_TRUE(state->globalKeywords.IsEmpty());
    EXPECT_EQ(state->globalProperties.GetEntryCount(), 0);
    EXPECT_EQ(state->globalProperties.GetLabel(), kMemShader);
    EXPECT_TRUE(state->usePassStencilState);

    state->globalProperties.SetFloat(N("_Time2"), 1.0f);
    state->globalKeywords.Enable(3);
    const ShaderGlobalState saved = *state;
    state->globalProperties.SetFloat(N("_Time2"), 2.0f);
    state->globalProperties.SetFloat(N("_Extra"), 2.0f);
    state->globalKeywords.Enable(40);
    state->keywordStateWord = 5;
    state->usePassStencilState = false;
    EXPECT_FLOAT_EQ(saved.globalProperties.GetFloatAt(0), 1.0f);
    EXPECT_EQ(saved.globalProperties.GetEntryCount(), 1);

    *state = saved;
    EXPECT_FLOAT_EQ(state->globalProperties.GetFloatAt(0), 1.0f);
    EXPECT_FALSE(state->globalProperties.HasProperty(N("_Extra")));
    EXPECT_TRUE(state->globalKeywords == saved.globalKeywords);
    EXPECT_EQ(state->keywordStateWord, 0);
    EXPECT_TRUE(state->usePassStencilState);

    DestroyGlobalShaderState();
    EXPECT_EQ(GetGlobalShaderState(), nullptr);
    DestroyGlobalShaderState();
    EXPECT_EQ(GetGlobalShaderState(), nullptr);
}
