// Transform paths: relative lookup (parent steps, same-named siblings, the activity filter), absolute lookup
// from the active GameObjects, the nesting limit, and building paths.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Transform/TransformPath.h"
#include "Runtime/Transform/TransformTestSupport.h"

namespace
{
class TransformPathTest : public TransformTest
{
protected:
    static void SetUpTestSuite()
    {
        TransformTest::SetUpTestSuite();
        GameObject::InitializeClass();
    }
    // Marks the whole tree self-active, then activates it from its root.
    static void Activate(Transform* root)
    {
        MarkSelfActive(root);
        root->GetGameObjectPtr()->Activate();
    }
    static void MarkSelfActive(Transform* t)
    {
        t->GetGameObjectPtr()->SetSelfActiveFlag(true);
        for (int i = 0; i < t->GetChildCount(); ++i)
            MarkSelfActive(&t->GetChild(i));
    }
};
} // namespace

TEST_F(TransformPathTest, RelativeLookup)
{
    Transform* root = Make("root");
    Transform* arm = Make("arm", root);
    Transform* hand = Make("hand", arm);
    Transform* leg = Make("leg", root);
    Transform* firstA = Make("A", root);
    Transform* secondA = Make("A", root);
    Transform* b = Make("B", secondA);

    struct Case
    {
        Transform* from;
        const char* path;
        Transform* expected;
    };
    const Case cases[] = {
        {root, "", root},
        {root, "arm/hand", hand},
        {hand, "..", arm},
        {root, "..", nullptr},
        {root, "../arm", nullptr},
        {arm, "../leg", leg},
        {hand, "../../leg", leg},
        {root, "arm/", arm},       // an empty rest is the transform reached
        {root, "ar", nullptr},     // names match whole
        {root, "Arm", nullptr},    // and case-sensitively
        {root, "A/B", b},          // every same-named sibling is tried
        {root, "A", firstA},
        {root, "arm/hand/finger", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from->Find(c.path, false), c.expected) << c.path;
}

TEST_F(TransformPathTest, ActivityFilterAppliesToTheFirstLevelOnly)
{
    Transform* root = Make("root");
    Transform* active = Make("child", root);
    Transform* inactiveGrandchild = Make("grandchild", active);
    Transform* inactive = Make("other", root);
    Activate(root);
    inactiveGrandchild->GetGameObjectPtr()->SetActive(false);
    inactive->GetGameObjectPtr()->SetActive(false);
    ASSERT_TRUE(active->GetGameObjectPtr()->IsActiveInHierarchy());

    EXPECT_EQ(root->Find("other", true), nullptr);
    EXPECT_EQ(root->Find("other", false), inactive);
    EXPECT_EQ(root->Find("child/grandchild", true), inactiveGrandchild);
}

TEST_F(TransformPathTest, AbsoluteLookupSearchesActiveGameObjects)
{
    Transform* cube = Make("Cube");
    Transform* arm = Make("Arm", cube);
    Transform* cube2 = Make("Cube2");
    Transform* arm2 = Make("Arm", cube2);
    Transform* nested = Make("Nested", cube2);
    Activate(cube);
    Activate(cube2);

    EXPECT_EQ(FindTransformByAbsolutePath("/Cube"), cube);
    EXPECT_EQ(FindTransformByAbsolutePath("/Cube/Arm"), arm);
    // The first name is a prefix match: "Cube" is tried for "Cube2/Arm" (with "2/Arm" below it, a miss) before
    // "Cube2" is.
    EXPECT_EQ(FindTransformByAbsolutePath("Cube2/Arm"), arm2);
    // Without the leading "/" a non-root may start the path; with it only roots qualify.
    EXPECT_EQ(FindTransformByAbsolutePath("Nested"), nested);
    EXPECT_EQ(FindTransformByAbsolutePath("/Nested"), nullptr);
    EXPECT_EQ(FindTransformByAbsolutePath("/"), nullptr);
    EXPECT_EQ(FindTransformByAbsolutePath("/Sphere"), nullptr);
    // Through Find and a doubled separator.
    EXPECT_EQ(arm->Find("/Cube2/Nested", false), nested);
    EXPECT_EQ(cube->Find("Arm//Cube2/Arm", false), arm2);
}

TEST_F(TransformPathTest, NestingIsLimited)
{
    Transform* root = Make("root");
    Transform* child = Make("c", root);
    // Each segment after the first is one nested lookup: "c" then "..", "c", ".." ... ending on "c".
    auto path = [](int segments) {
        std::string p = "c";
        for (int i = 1; i < segments; ++i)
            p += (i % 2 == 1) ? "/.." : "/c";
        return p;
    };
    EXPECT_EQ(root->Find(path(kTransformFindMaxNesting - 1).c_str(), false), child);
    EXPECT_EQ(root->Find(path(kTransformFindMaxNesting).c_str(), false), root);
    EXPECT_EQ(root->Find(path(kTransformFindMaxNesting + 1).c_str(), false), nullptr);
    // The counter unwinds: a short lookup works again.
    EXPECT_EQ(root->Find("c", false), child);
}

TEST_F(TransformPathTest, BuildingPaths)
{
    Transform* root = Make("root");
    Transform* arm = Make("arm", root);
    Transform* hand = Make("hand", arm);
    Transform* unrelated = Make("elsewhere");

    EXPECT_STREQ(CalculateTransformPath(hand, root).c_str(), "arm/hand");
    EXPECT_STREQ(CalculateTransformPath(root, root).c_str(), "");
    EXPECT_STREQ(CalculateTransformPath(hand, unrelated).c_str(), "root/arm/hand");
    EXPECT_STREQ(CalculateTransformPath(hand, nullptr).c_str(), "root/arm/hand");

    CoreString path("a");
    AppendPathElement(path, "b");
    EXPECT_STREQ(path.c_str(), "a/b");
    CoreString empty;
    AppendPathElement(empty, "b");
    EXPECT_STREQ(empty.c_str(), "b");
    // A name inside the path itself.
    CoreString self("abc");
    AppendPathElement(self, self.c_str() + 1);
    EXPECT_STREQ(self.c_str(), "abc/bc");
}
