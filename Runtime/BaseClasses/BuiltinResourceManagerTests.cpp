#include "Runtime/BaseClasses/BuiltinResourceManager.h"

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/LifecycleTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"

using namespace lifecycle_test;

namespace
{
// Stand-ins for the asset classes of the table (only when their subsystem is not linked in).
TOLVO_TEST_STAND_IN_CLASS(Texture, NamedObject, 27, true)
TOLVO_TEST_STAND_IN_CLASS(Texture2D, Texture, 28, false)
TOLVO_TEST_STAND_IN_CLASS(Material, NamedObject, 21, false)
TOLVO_TEST_STAND_IN_CLASS(Font, NamedObject, 128, false)
TOLVO_TEST_STAND_IN_CLASS(Sprite, NamedObject, 213, false)

TestClassRegistration s_Register([] {
    RegisterLifecycleTestClasses();
    Texture::RegisterIfMissing();
    Texture2D::RegisterIfMissing();
    Material::RegisterIfMissing();
    Font::RegisterIfMissing();
    Sprite::RegisterIfMissing();
});

class BuiltinResourcesTest : public LifecycleTest
{
protected:
    void SetUp() override
    {
        LifecycleTest::SetUp();
        m_File = FilePath("default-resources");
        std::vector<std::pair<int64_t, Object*>> objects = {
            {10001, Make("Texture2D", "Soft")},   {10100, Make("Material", "Font Material")},
            {10102, Make("Font", "Arial")},       {10103, Make("Texture2D", "Font Texture")},
            {10403, Make("Texture2D", "Splash")}, {10404, Make("Sprite", "Splash")},
            {11981, Make("MonoScript", "Visual")},
        };
        ASSERT_TRUE(WriteObjectsFile(m_File, objects));
        for (auto& entry : objects)
            DeleteObject(entry.second);
        GetSerializedObjectManager().SetPathRemap(kBuiltinResourcesPath, m_File);
    }
    void TearDown() override
    {
        m_Manager.DestroyAllResources();
        GetSerializedObjectManager().UnloadFile(kBuiltinResourcesPath, true);
        GetSerializedObjectManager().SetPathRemap(kBuiltinResourcesPath, "");
        LifecycleTest::TearDown();
    }
    // An object of the registered class of that name (the real one when its subsystem is linked in).
    static Object* Make(const char* className, const char* name)
    {
        const Type* type = FindTypeByName(className);
        Object* object = ProduceObject(type, type, 0, kMemBaseObject, kCreateObjectDefault);
        object->SetName(name);
        return object;
    }
    static const Type* TypeNamed(const char* className) { return FindTypeByName(className); }
    static std::vector<std::string> Messages(LogTestCapture& capture)
    {
        std::vector<std::string> out;
        for (const LogTestCapture::Entry& entry : capture.Entries())
            out.push_back(entry.message);
        return out;
    }

    CoreString m_File;
    BuiltinResourceManager m_Manager;
};

TEST_F(BuiltinResourcesTest, LookupNeedsTheExactClassAndName)
{
    m_Manager.InitializeResources();
    EXPECT_EQ(kBuiltinResourceTableSize, 75u);
    EXPECT_EQ(m_Manager.GetEntries().size(), kBuiltinResourceTableSize);
    LogTestCapture capture;
    Object* font = m_Manager.GetResource(TypeNamed("Font"), "Arial.ttf");
    Object* material = m_Manager.GetResource(TypeNamed("Material"), "Arial.ttf");
    Object* texture = m_Manager.GetResource(TypeNamed("Texture2D"), "Arial.ttf");
    ASSERT_NE(font, nullptr);
    ASSERT_NE(material, nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(font->GetName(), "Arial");
    EXPECT_STREQ(material->GetName(), "Font Material");
    EXPECT_STREQ(texture->GetName(), "Font Texture");
    EXPECT_EQ(m_Manager.GetResource(TypeNamed("Font"), "Arial.ttf"), font); // no second load
    EXPECT_NE(m_Manager.GetResource(TypeNamed("Sprite"), "TolvoSplash-cube.png"),
              m_Manager.GetResource(TypeNamed("Texture2D"), "TolvoSplash-cube.png"));
    EXPECT_NE(m_Manager.GetResource(MonoScript::GetClassType(), "VisualContainerAsset"), nullptr);
    EXPECT_TRUE(capture.Entries().empty());

    // A base class, no class, an unknown name, an entry whose object the file lacks.
    EXPECT_EQ(m_Manager.GetResource(TypeNamed("Texture"), "Arial.ttf"), nullptr);
    EXPECT_EQ(m_Manager.GetResource(nullptr, "Arial.ttf"), nullptr);
    EXPECT_EQ(m_Manager.GetResource(TypeNamed("Texture2D"), "Nothing.png"), nullptr);
    EXPECT_EQ(m_Manager.GetResource(TypeNamed("Texture2D"), "WarningSign.psd"), nullptr);
    EXPECT_EQ(Messages(capture), (std::vector<std::string>{
                                     "The resource Arial.ttf could not be loaded from the resource file!",
                                     "The resource Arial.ttf could not be loaded from the resource file!",
                                     "The resource Nothing.png could not be loaded from the resource file!",
                                     "The resource WarningSign.psd could not be loaded from the resource file!"}));
}

TEST_F(BuiltinResourcesTest, BeforeRegistrationOnlySoftPsdIsLookedUpAndDestroyEmptiesTheTable)
{
    LogTestCapture capture;
    EXPECT_EQ(m_Manager.GetResource(TypeNamed("Font"), "Arial.ttf"), nullptr);
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_EQ(m_Manager.GetResource(TypeNamed("Texture2D"), "Soft.psd"), nullptr); // empty table: the error
    EXPECT_EQ(capture.Entries().size(), 1u);

    m_Manager.InitializeResources();
    Object* soft = m_Manager.GetResource(TypeNamed("Texture2D"), "Soft.psd");
    ASSERT_NE(soft, nullptr);
    const InstanceID id = soft->GetInstanceID();
    m_Manager.DestroyAllResources();
    EXPECT_EQ(FindInstanceIDInObjectMap(id), nullptr);
    EXPECT_TRUE(m_Manager.GetEntries().empty());
    EXPECT_EQ(m_Manager.GetResource(TypeNamed("Texture2D"), "Soft.psd"), nullptr);
}
} // namespace
