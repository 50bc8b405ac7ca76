// The cursor bindings from C#: the image reaches the platform's setter, visibility and lock state go through
// the screen manager (none: visible, unlocked, changes dropped).
#include "Runtime/Export/ScriptCheckTestSupport.h"
#include "Runtime/Player/CursorBindings.h"
#include "Runtime/Player/ScreenManager.h"

namespace
{
struct CursorCall
{
    Texture2D* texture;
    Vector2f hotspot;
    int32_t mode;
    int count;
} g_Cursor;

void RecordCursor(Texture2D* texture, const Vector2f& hotspot, int32_t mode)
{
    g_Cursor = CursorCall{texture, hotspot, mode, g_Cursor.count + 1};
}

class CursorScreen : public ScreenManager
{
public:
    bool GetCursorVisible() override { return m_Visible; }
    void SetCursorVisible(bool visible) override { m_Visible = visible; }
    int32_t GetWidth() override { return 640; }
    int32_t GetHeight() override { return 480; }
    bool m_Visible = true;
};

class CursorBindings : public ScriptCheckTest
{
protected:
    void TearDown() override
    {
        SetPlatformCursorSetter(nullptr);
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
    }
};
} // namespace

TEST_F(CursorBindings, TheImageGoesToThePlatformAndTheStateToTheScreenManager)
{
    SetPlatformCursorSetter(&RecordCursor);
    g_Cursor = CursorCall{};
    RunCheck("CursorBindingChecks", "SetDefaultCursor");
    EXPECT_EQ(g_Cursor.count, 1);
    EXPECT_EQ(g_Cursor.texture, nullptr);
    EXPECT_EQ(g_Cursor.hotspot, Vector2f(3.0f, 4.0f));
    EXPECT_EQ(g_Cursor.mode, 1);

    // Without a screen manager the cursor stays visible and unlocked.
    EXPECT_EQ(RunCheck("CursorBindingChecks", "VisibleAndLock", {"false", "1"}), "visible 0");

    SetScreenManagerFactory([]() -> ScreenManager* { return new CursorScreen(); });
    InitScreenManager();
    EXPECT_EQ(RunCheck("CursorBindingChecks", "VisibleAndLock", {"false", "1"}), "hidden 1");
    EXPECT_EQ(GetScreenManager().GetAppliedCursorLockMode(), 1);
    EXPECT_EQ(RunCheck("CursorBindingChecks", "VisibleAndLock", {"true", "2"}), "visible 2");
}
