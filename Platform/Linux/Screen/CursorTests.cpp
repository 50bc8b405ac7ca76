// The cursor cache through the SDL facade's seam (no display): SDL's cursor calls are recorded, textures are
// stand-ins served by installed texture operations.
#include "Platform/Linux/Screen/Cursor.h"

#include "Platform/Linux/SDL/SDLFunctions.h"
#include "Runtime/Graphics/Image/BitmapView.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
struct FakeTexture
{
    int32_t textureID;
    int32_t instanceID;
    bool alive = true;
};

struct Recorder
{
    int created = 0;
    std::vector<std::pair<int, int>> hotspots;
    std::vector<SDL_Cursor*> freed;
    SDL_Cursor* current = nullptr;
    int shown = 1;
    uint8_t firstPixelRed = 0;
};
Recorder g_Recorder;
FakeTexture* g_Textures[4] = {};
SDL_Surface g_Surface;
SDL_Cursor* const kSystemCursor = reinterpret_cast<SDL_Cursor*>(0x5000);

const CursorTextureOperations kOperations = {
    [](Texture2D* texture) { return reinterpret_cast<FakeTexture*>(texture)->textureID; },
    [](Texture2D* texture) { return reinterpret_cast<FakeTexture*>(texture)->instanceID; },
    [](int32_t id) -> Texture2D* {
        for (FakeTexture* texture : g_Textures)
            if (texture != nullptr && texture->instanceID == id && texture->alive)
                return reinterpret_cast<Texture2D*>(texture);
        return nullptr;
    },
    [](Texture2D*, Bitmap& out) {
        // 2 x 2, bottom row red 10, top row red 20.
        out = Bitmap(2, 2, kTexFormatRGBA32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                out.GetRow(y)[x * 4] = static_cast<uint8_t>(10 * (y + 1));
        return true;
    },
};
} // namespace

class CursorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadSDLFunctions());
        m_Saved = GetSDLFunctions();
        g_Recorder = Recorder();
        SDLFunctions& sdl = GetSDLFunctions();
        sdl.SDL_CreateRGBSurfaceFrom = [](void* pixels, int, int, int, int, Uint32, Uint32, Uint32, Uint32) {
            g_Recorder.firstPixelRed = static_cast<uint8_t*>(pixels)[0];
            return &g_Surface;
        };
        sdl.SDL_FreeSurface = [](SDL_Surface*) {};
        sdl.SDL_CreateColorCursor = [](SDL_Surface*, int x, int y) {
            g_Recorder.hotspots.emplace_back(x, y);
            return reinterpret_cast<SDL_Cursor*>(static_cast<uintptr_t>(0x100 + ++g_Recorder.created));
        };
        sdl.SDL_SetCursor = [](SDL_Cursor* cursor) { g_Recorder.current = cursor; };
        sdl.SDL_GetCursor = []() { return kSystemCursor; };
        sdl.SDL_ShowCursor = [](int toggle) {
            g_Recorder.shown = toggle;
            return 0;
        };
        sdl.SDL_FreeCursor = [](SDL_Cursor* cursor) { g_Recorder.freed.push_back(cursor); };
        SetCursorTextureOperations(&kOperations);
        g_Textures[0] = &m_A;
        g_Textures[1] = &m_B;
    }
    void TearDown() override
    {
        CleanupCursors();
        SetCursorTextureOperations(nullptr);
        GetSDLFunctions() = m_Saved;
        g_Textures[0] = g_Textures[1] = nullptr;
    }
    Texture2D* A() { return reinterpret_cast<Texture2D*>(&m_A); }
    Texture2D* B() { return reinterpret_cast<Texture2D*>(&m_B); }

    FakeTexture m_A{11, 1001};
    FakeTexture m_B{12, 1002};

private:
    SDLFunctions m_Saved;
};

TEST_F(CursorTest, HardwareCursorsAreCachedByTextureAndHotspot)
{
    SetDefaultCursor(nullptr, Vector2f(0, 0));
    EXPECT_EQ(kSystemCursor, g_Recorder.current);

    SetCursor(A(), Vector2f(3.9f, 7.99f), 0);
    ASSERT_EQ(1, g_Recorder.created);
    EXPECT_EQ((std::pair<int, int>(3, 7)), g_Recorder.hotspots[0]); // truncated
    EXPECT_EQ(20, g_Recorder.firstPixelRed);                        // top row first
    EXPECT_EQ(GetActiveCursorHandle(), g_Recorder.current);

    SetCursor(A(), Vector2f(3.9f + 0.0000005f, 7.99f), 0); // within 1e-6: reused
    EXPECT_EQ(1, g_Recorder.created);
    SetCursor(A(), Vector2f(4.4f, 7.99f), 0); // differs by 0.5: made again
    EXPECT_EQ(2, g_Recorder.created);
    SetCursor(B(), Vector2f(0, 0), 0);
    EXPECT_EQ(3, g_Recorder.created);
    EXPECT_EQ(2u, GetCachedCursorCount());

    // No texture: the default again.
    SetCursor(nullptr, Vector2f(0, 0), 0);
    EXPECT_EQ(kSystemCursor, g_Recorder.current);
    EXPECT_EQ(kSystemCursor, GetActiveCursorHandle());

    // The system default is not ours to free; every cached handle is.
    CleanupCursors();
    for (SDL_Cursor* freed : g_Recorder.freed)
        EXPECT_NE(kSystemCursor, freed);
    EXPECT_EQ(3u, g_Recorder.freed.size()); // the replaced first cursor and the two cached ones
    EXPECT_EQ(0u, GetCachedCursorCount());
}

TEST_F(CursorTest, SoftwareCursorsHideTheSystemCursorAndNameTheirTexture)
{
    SetDefaultCursor(nullptr, Vector2f(0, 0));
    SetCursor(A(), Vector2f(2, 5), 1);
    EXPECT_EQ(0, g_Recorder.created);
    EXPECT_EQ(0, g_Recorder.shown);
    EXPECT_EQ(A(), GetSoftwareCursorTexture());
    EXPECT_EQ(nullptr, GetActiveCursorHandle());
    EXPECT_FLOAT_EQ(5.0f, GetCursorHotspot().y);

    // Back to hardware with the same hotspot: the cached record has no handle, so a cursor is made.
    SetCursor(A(), Vector2f(2, 5), 0);
    EXPECT_EQ(1, g_Recorder.created);
    // Software again: the cached record carries no instance id, so a new one.
    SetCursor(A(), Vector2f(2, 5), 1);
    EXPECT_EQ(A(), GetSoftwareCursorTexture());
    // A texture that is gone no longer resolves.
    m_A.alive = false;
    EXPECT_EQ(nullptr, GetSoftwareCursorTexture());

    // No texture after a software cursor: the default handle, the system cursor stays hidden.
    SetCursor(nullptr, Vector2f(0, 0), 1);
    EXPECT_EQ(kSystemCursor, g_Recorder.current);
    EXPECT_EQ(0, g_Recorder.shown);
}

TEST_F(CursorTest, TextureDefaultCursorIsOwnedAndFreed)
{
    SetDefaultCursor(B(), Vector2f(1, 1));
    ASSERT_EQ(1, g_Recorder.created);
    EXPECT_EQ(GetActiveCursorHandle(), g_Recorder.current);
    SDL_Cursor* handle = g_Recorder.current;
    CleanupCursors();
    ASSERT_EQ(1u, g_Recorder.freed.size());
    EXPECT_EQ(handle, g_Recorder.freed[0]);
}
