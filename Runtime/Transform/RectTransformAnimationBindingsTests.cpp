// The RectTransform property table as the animation module sees it: registration with the module, binding by
// attribute hash, refused object-reference curves, and values written through the layout setters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/AnimationModuleInterface.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Transform/GenericPropertyBinding.h"
#include "Runtime/Transform/RectTransformAnimationBindings.h"
#include "Runtime/Transform/RectTransformTestSupport.h"
#include "Runtime/Utilities/CRC32.h"

namespace
{
struct FakeAnimationModule : AnimationModuleInterface
{
    const Type* classType = nullptr;
    int32_t customType = -1;
    IAnimationBinding* binding = nullptr;
    void RegisterCustomBinding(const Type* type, int32_t custom, IAnimationBinding* b) override
    {
        classType = type;
        customType = custom;
        binding = b;
    }
};

class RectTransformAnimationTest : public RectTransformTest
{
protected:
    void SetUp() override
    {
        RectTransformTest::SetUp();
        UnregisterRectTransformAnimationBindings();
        SetAnimationModuleInterface(&m_Module);
        RegisterRectTransformAnimationBindings();
    }
    void TearDown() override
    {
        UnregisterRectTransformAnimationBindings();
        SetAnimationModuleInterface(nullptr);
        RectTransformTest::TearDown();
    }
    // Binds an attribute on target; -1 when the binding is refused.
    int Bind(Object& target, const char* attribute, bool pptr = false)
    {
        GenericBinding binding;
        binding.isPPtrCurve = pptr ? 1 : 0;
        if (!m_Module.binding->GenerateBinding(CoreString(attribute), pptr, binding))
            return -1;
        int index = -1;
        return m_Module.binding->BindValue(target, binding, index) == &g_PseudoTypeFloat ? index : -1;
    }
    FakeAnimationModule m_Module;
};
} // namespace

TEST(GenericPropertyBinding, HashesLookupsAndRefusals)
{
    GenericPropertyBinding table;
    table.RegisterProperty("m_Pivot.y", &g_PseudoTypeFloat, nullptr, nullptr, 1);
    const uint32_t hash = ComputeCRC32("m_Pivot.y", std::strlen("m_Pivot.y"));
    EXPECT_EQ(table.FindPropertyIndex(hash), 0);
    EXPECT_EQ(table.GetDiscreteFlag(0), 1);
    GenericBinding binding;
    EXPECT_TRUE(table.GenerateBinding(CoreString("m_Pivot.y"), false, binding));
    EXPECT_EQ(binding.attribute, hash);
    EXPECT_FALSE(table.GenerateBinding(CoreString("m_Pivot.z"), false, binding));
    EXPECT_FALSE(table.GenerateBinding(CoreString("m_Pivot.y"), true, binding));
    for (int i = 1; i < 20; ++i)
        table.RegisterProperty("extra", &g_PseudoTypeFloat, nullptr, nullptr, 0);
    EXPECT_EQ(table.GetCount(), GenericPropertyBinding::kMaxProperties);
}

TEST_F(RectTransformAnimationTest, RegisteredWithTheModuleAndDrivesLayout)
{
    ASSERT_NE(m_Module.binding, nullptr);
    EXPECT_EQ(m_Module.classType, RectTransform::GetClassType());
    EXPECT_EQ(m_Module.customType, kRectTransformCustomBindingType);
    EXPECT_EQ(m_Module.binding, GetRectTransformAnimationBinding());

    RectTransform* rect = MakeRect("animated");
    const char* const attributes[] = {"m_LocalPosition.z", "m_AnchoredPosition.x", "m_AnchoredPosition.y",
                                      "m_AnchorMin.x",     "m_AnchorMin.y",        "m_AnchorMax.x",
                                      "m_AnchorMax.y",     "m_SizeDelta.x",        "m_SizeDelta.y",
                                      "m_Pivot.x",         "m_Pivot.y"};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(Bind(*rect, attributes[i]), i) << attributes[i];
    EXPECT_EQ(Bind(*rect, "m_Pivot.z"), -1);
    EXPECT_EQ(Bind(*rect, "m_SizeDelta.x", true), -1);
    EXPECT_EQ(m_Module.binding->GetPPtrValue(BoundCurve{rect, 0}), 0);
    GenericBinding pptrBinding;
    ASSERT_TRUE(m_Module.binding->GenerateBinding(CoreString("m_Pivot.x"), false, pptrBinding));
    pptrBinding.isPPtrCurve = 1;
    int index = -1;
    EXPECT_EQ(m_Module.binding->BindValue(*rect, pptrBinding, index), nullptr);

    BoundCurve sizeX{rect, Bind(*rect, "m_SizeDelta.x")};
    m_Module.binding->SetFloatValue(sizeX, 40.0f);
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(40, 100));
    EXPECT_EQ(m_Module.binding->GetFloatValue(sizeX), 40.0f);
    EXPECT_EQ(rect->GetRect().width, 40.0f);

    BoundCurve z{rect, Bind(*rect, "m_LocalPosition.z")};
    m_Module.binding->SetFloatValue(z, 2.5f);
    EXPECT_EQ(rect->GetLocalPosition().z, 2.5f);

    // Within 10 units in the last place of the current anchored position: no change, no message.
    BoundCurve anchoredX{rect, Bind(*rect, "m_AnchoredPosition.x")};
    m_Module.binding->SetFloatValue(anchoredX, 8.0f);
    ClearLog();
    m_Module.binding->SetFloatValue(anchoredX, std::nextafter(8.0f, 9.0f));
    EXPECT_EQ(m_Module.binding->GetFloatValue(anchoredX), 8.0f);
    EXPECT_EQ(rect->GetLocalPosition().x, 8.0f);
    EXPECT_TRUE(Log().empty());
}
