// Script components on a camera's object register their image effects (stage and flags from the method's
// attributes), join the render manager's OnRenderObject list and the GUI module's list while they are enabled.
#include "Runtime/Mono/ScriptRenderHooks.h"

#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Mono/BehaviourTestSupport.h"

namespace
{
class ScriptRenderHooksTest : public ScriptBehaviourTest
{
};

TEST_F(ScriptRenderHooksTest, ImageEffectsFollowTheBehaviourOnItsCamera)
{
    GameObject& go = Make("Viewer");
    Camera& camera = Add<Camera>(go);
    MonoBehaviour& opaque = Attach(go, "RenderScript");
    MonoBehaviour& plain = Attach(go, "PlainImageScript");
    ASSERT_EQ(2u, camera.GetImageFilters().size());
    EXPECT_EQ(&opaque, camera.GetImageFilters()[0].behaviour);
    EXPECT_EQ(0, camera.GetImageFilters()[0].stage);
    EXPECT_EQ(1, camera.GetImageFilters()[1].stage);
    EXPECT_FALSE(camera.GetImageFilters()[1].transformsToLDR);
    TakeLog();
    camera.GetImageFilters()[0].callback(&opaque, nullptr, nullptr);
    EXPECT_EQ("image:True", TakeLog());
    // Disabling removes the record {behaviour, callback, false, 1}: the plain effect's.
    plain.SetEnabled(false);
    EXPECT_EQ(1u, camera.GetImageFilters().size());
}

TEST_F(ScriptRenderHooksTest, RenderObjectListHoldsEnabledBehavioursAndToleratesRemoval)
{
    GameObject& go = Make("Renderer");
    MonoBehaviour& first = Attach(go, "RenderScript");
    MonoBehaviour& second = Attach(go, "RenderScript");
    Frame();
    TakeLog();
    GetRenderManager().InvokeOnRenderObjectCallbacks();
    EXPECT_EQ("renderobject renderobject", TakeLog());
    first.SetEnabled(false);
    GetRenderManager().InvokeOnRenderObjectCallbacks();
    EXPECT_EQ("renderobject", TakeLog());
    second.SetEnabled(false);
    EXPECT_TRUE(GetRenderManager().GetOnRenderObjectList().IsEmpty());
}
} // namespace

namespace
{
TEST_F(ScriptRenderHooksTest, OnGUIRegistersWithTheGUIModuleOrSaysItIsStripped)
{
    IMGUIModuleInterface* installed = GetIMGUIModuleInterface();
    SetIMGUIModuleInterface(nullptr);
    {
        LogTestCapture capture;
        GameObject& go = Make("Stripped");
        MonoBehaviour& behaviour = Attach(go, "GUIScript");
        EXPECT_TRUE(capture.Contains(
            "OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is stripped.\n"));
        EXPECT_EQ(0, behaviour.RunOnGUI(1, 2, 3));
    }
    IMGUIModule module;
    SetIMGUIModuleInterface(&module);
    GameObject& go = Make("Drawn");
    MonoBehaviour& behaviour = Attach(go, "GUIScript");
    EXPECT_FALSE(module.GetGUIBehaviours().IsEmpty());
    EXPECT_EQ(1, behaviour.GetGUITargetMask());
    TakeLog();
    // The first GUI call of a behaviour that has not started starts it first.
    behaviour.RunOnGUI(0, 0, 0);
    EXPECT_EQ("Start OnGUI", TakeLog());
    behaviour.SetEnabled(false);
    EXPECT_TRUE(module.GetGUIBehaviours().IsEmpty());
    SetIMGUIModuleInterface(installed);
}
} // namespace
