// The core module's class table and requirement pairs: the 57 classes in order, found by id and by name with
// their namespaces, flags and attributes; the 18 pairs on every call; and what the pairs require.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/ComponentRequirements.h"
#include "Runtime/BaseClasses/GameObjectTestSupport.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Graphics/Sorting/SortingGroup.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Player/CoreModuleTypes.h"

namespace
{
struct ClassRow
{
    const char* name;
    const char* nameSpace;
    int32_t classID;
    const char* base;
    bool isAbstract;
    bool isSealed;
    bool noReferenceScan;
};

// The core's class table, in its order.
const ClassRow kClassTable[] = {
    {"Sprite", "", 213, "NamedObject", false, false, false},
    {"SpriteRenderer", "", 212, "Renderer", false, true, false},
    {"ReflectionProbe", "", 215, "Behaviour", false, true, false},
    {"Light", "", 108, "Behaviour", false, true, false},
    {"LightProbeProxyVolume", "", 259, "Behaviour", false, true, false},
    {"FlareLayer", "", 124, "Behaviour", false, false, false},
    {"GUIElement", "", 133, "Behaviour", true, false, false},
    {"GUITexture", "", 131, "GUIElement", false, false, false},
    {"GUILayer", "", 92, "Behaviour", false, false, false},
    {"Camera", "", 20, "Behaviour", false, true, false},
    {"Behaviour", "", 8, "Component", true, false, false},
    {"BillboardAsset", "", 226, "NamedObject", false, true, false},
    {"BillboardRenderer", "", 227, "Renderer", false, true, false},
    {"GameObject", "", 1, "EditorExtension", false, false, false},
    {"LODGroup", "", 205, "Component", false, false, false},
    {"LightProbes", "", 258, "NamedObject", false, false, false},
    {"LightmapSettings", "", 157, "LevelGameManager", false, false, false},
    {"Shader", "", 48, "NamedObject", false, false, false},
    {"Material", "", 21, "NamedObject", false, false, false},
    {"GraphicsSettings", "", 30, "GlobalGameManager", false, false, false},
    {"LightProbeGroup", "", 220, "Behaviour", false, false, false},
    {"Texture", "", 27, "NamedObject", true, false, true},
    {"Texture2D", "", 28, "Texture", false, false, true},
    {"Cubemap", "", 89, "Texture2D", false, false, true},
    {"Texture3D", "", 117, "Texture", false, false, true},
    {"Texture2DArray", "", 187, "Texture", false, false, true},
    {"CubemapArray", "", 188, "Texture", false, false, true},
    {"SparseTexture", "", 171, "Texture", false, false, true},
    {"RenderTexture", "", 84, "Texture", false, false, true},
    {"CustomRenderTexture", "", 86, "RenderTexture", false, false, true},
    {"NetworkView", "", 148, "Behaviour", false, false, false},
    {"TextAsset", "", 49, "NamedObject", false, false, false},
    {"ComputeShader", "", 72, "NamedObject", false, false, false},
    {"Transform", "", 4, "Component", false, false, false},
    {"RectTransform", "UI", 224, "Transform", false, true, false},
    {"SpriteAtlas", "", 687078895, "NamedObject", false, false, false},
    {"QualitySettings", "", 47, "GlobalGameManager", false, false, false},
    {"Mesh", "", 43, "NamedObject", false, false, true},
    {"RenderPassAttachment", "", 1571458007, "Object", false, false, false},
    {"ShaderVariantCollection", "", 200, "NamedObject", false, false, false},
    {"Component", "Tolvo", 2, "EditorExtension", false, false, false},
    {"MonoBehaviour", "", 114, "Behaviour", false, true, false},
    {"TrailRenderer", "", 96, "Renderer", false, false, false},
    {"LineRenderer", "", 120, "Renderer", false, false, false},
    {"Renderer", "", 25, "Component", true, false, false},
    {"RenderSettings", "", 104, "LevelGameManager", false, false, false},
    {"OcclusionPortal", "", 41, "Component", false, false, false},
    {"OcclusionArea", "", 192, "Component", false, false, false},
    {"Flare", "", 121, "NamedObject", false, false, false},
    {"LensFlare", "", 123, "Behaviour", false, false, false},
    {"Projector", "", 119, "Behaviour", false, false, false},
    {"Skybox", "", 45, "Behaviour", false, false, false},
    {"MeshFilter", "", 33, "Component", false, false, false},
    {"Halo", "", 122, "Behaviour", false, false, false},
    {"SkinnedMeshRenderer", "", 137, "Renderer", false, false, false},
    {"MeshRenderer", "", 23, "Renderer", false, true, false},
    {"SortingGroup", "", 210, "Behaviour", false, true, false},
};

class CoreModuleTypes : public ::testing::Test
{
protected:
    void SetUp() override { EnsureObjectModelForTests(); }
};
} // namespace

TEST_F(CoreModuleTypes, TheClassTableRegistersTheFiftySevenClassesInOrder)
{
    size_t count = 0;
    const RegisterClassFunction* table = GetCoreModuleClassTable(count);
    ASSERT_EQ(57u, count);
    ASSERT_EQ(57u, sizeof(kClassTable) / sizeof(kClassTable[0]));
    for (size_t i = 0; i < count; ++i)
    {
        const ClassRow& row = kClassTable[i];
        SCOPED_TRACE(row.name);
        const Type* type = FindTypeByClassID(row.classID);
        ASSERT_NE(nullptr, type);
        EXPECT_EQ(type, FindTypeByName(row.name));
        EXPECT_STREQ(row.name, type->GetName());
        EXPECT_STREQ(row.nameSpace, type->GetNamespace());
        EXPECT_STREQ("Core", type->GetModule());
        ASSERT_NE(nullptr, type->GetBaseClass());
        EXPECT_STREQ(row.base, type->GetBaseClass()->GetName());
        EXPECT_EQ(row.isAbstract, type->IsAbstract());
        EXPECT_EQ(row.isSealed, type->IsSealed());
        EXPECT_EQ(row.noReferenceScan, type->HasAttribute(&g_NoReferencesAttributeType));
        EXPECT_NE(Type::kUndefinedTypeIndex, type->GetRuntimeTypeIndex());
    }
    // The table's entries are the classes' own registration functions, in the table's order.
    EXPECT_EQ(&Sprite::RegisterClass, table[0]);
    EXPECT_EQ(&Behaviour::RegisterClass, table[10]);
    EXPECT_EQ(&SortingGroup::RegisterClass, table[56]);
    const Type* monoBehaviour = MonoBehaviour::GetClassType();
    ASSERT_EQ(1, monoBehaviour->GetAttributeCount());
    EXPECT_EQ(GetMonoBehaviourAttributeType(), monoBehaviour->GetAttributes()[0].attributeType);
}

TEST_F(CoreModuleTypes, TheRequirementTableHoldsEighteenPairsOnEveryCall)
{
    const char* const expected[18][2] = {
        {"SpriteRenderer", "Transform"}, {"SpriteRenderer", "Transform"}, {"Light", "Transform"},
        {"Light", "Transform"},          {"FlareLayer", "Camera"},        {"GUIElement", "Transform"},
        {"GUITexture", "Transform"},     {"GUILayer", "Camera"},          {"Camera", "Transform"},
        {"BillboardRenderer", "Transform"}, {"TrailRenderer", "Transform"}, {"LineRenderer", "Transform"},
        {"Renderer", "Transform"},       {"MeshFilter", "Transform"},     {"Halo", "Transform"},
        {"SkinnedMeshRenderer", "Transform"}, {"MeshRenderer", "Transform"}, {"SortingGroup", "Transform"},
    };
    const ModuleRequiredComponents* first = GetCoreModuleRequiredComponents();
    const ModuleRequiredComponents* second = GetCoreModuleRequiredComponents();
    EXPECT_EQ(first, second);
    ASSERT_EQ(18u, second->count);
    for (uint32_t i = 0; i < 18; ++i)
    {
        EXPECT_STREQ(expected[i][0], second->pairs[i].component->GetName()) << i;
        EXPECT_STREQ(expected[i][1], second->pairs[i].required->GetName()) << i;
    }
}

TEST_F(CoreModuleTypes, PairsRequireTheirClassOnceForTheClassAndEveryDerivedClass)
{
    BuildComponentRequirementTables();
    struct Case
    {
        const char* component;
        const char* required;
    };
    const Case cases[] = {
        {"LineRenderer", "Transform"}, {"MeshRenderer", "Transform"}, {"FlareLayer", "Camera"},
        {"GUILayer", "Camera"},        {"SpriteRenderer", "Transform"}, {"Light", "Transform"},
        // Through entry 13: every class derived from Renderer.
        {"SkinnedMeshRenderer", "Transform"}, {"BillboardRenderer", "Transform"}, {"TrailRenderer", "Transform"},
    };
    for (const Case& c : cases)
    {
        const dynamic_array<const Type*>& required = GetRequiredComponentTypes(FindTypeByName(c.component));
        int found = 0;
        for (const Type* type : required)
            found += type == FindTypeByName(c.required) ? 1 : 0;
        EXPECT_EQ(1, found) << c.component << " requires " << c.required << " once";
    }
    // Classes outside the pairs require nothing of the core.
    EXPECT_TRUE(GetRequiredComponentTypes(FindTypeByName("Projector")).empty());
}
