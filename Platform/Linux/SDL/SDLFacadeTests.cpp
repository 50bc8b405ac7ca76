#include "Platform/Linux/SDL/DecodeImageFile.h"
#include "Platform/Linux/SDL/SDLFacade.h"
#include "Platform/Linux/SDL/SDLFunctions.h"
#include "Platform/Linux/SDL/SDLWindowTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

#include <dlfcn.h>
#include <png.h>

#include <cstdlib>
#include <vector>

namespace
{
// Writes a PNG (8-bit RGBA or RGB) through libpng's own writer.
void WritePng(const std::string& path, int width, int height, bool alpha, const std::vector<uint8_t>& pixels)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    ASSERT_NE(0, png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
}

struct Decoded
{
    uint8_t* pixels = reinterpret_cast<uint8_t*>(1);
    uint8_t* mask = reinterpret_cast<uint8_t*>(2);
    int width = -1;
    int height = -1;
    int stride = -1;
    bool Untouched() const
    {
        return pixels == reinterpret_cast<uint8_t*>(1) && mask == reinterpret_cast<uint8_t*>(2) && width == -1 &&
               height == -1 && stride == -1;
    }
    ~Decoded()
    {
        if (!Untouched())
        {
            std::free(pixels);
            std::free(mask);
        }
    }
};

void Decode(const std::string& path, Decoded& out, bool bgra = false)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    DecodeImageFile(file, &out.pixels, &out.mask, &out.width, &out.height, &out.stride, bgra);
    std::fclose(file);
}
} // namespace

class DecodeImageFileTest : public TestTemporaryFolder
{
};

TEST_F(DecodeImageFileTest, AlphaZeroClearsMaskBitsLeastSignificantFirst)
{
    // 3 x 2, alpha 0 only at (1, 0).
    std::vector<uint8_t> pixels(3 * 2 * 4, 0x80);
    pixels[1 * 4 + 3] = 0;
    WritePng(Path("icon.png"), 3, 2, true, pixels);
    Decoded out;
    Decode(Path("icon.png"), out);
    ASSERT_FALSE(out.Untouched());
    EXPECT_EQ(3, out.width);
    EXPECT_EQ(2, out.height);
    EXPECT_EQ(12, out.stride);
    EXPECT_EQ(0x05, out.mask[0]);
    EXPECT_EQ(0x07, out.mask[1]);
    EXPECT_EQ(0, std::memcmp(pixels.data(), out.pixels, pixels.size()));
}

TEST_F(DecodeImageFileTest, RgbImageHasFullMaskAndOpaqueAlpha)
{
    // 9 wide: mask rows of two bytes, all bits set, including those past the last pixel.
    std::vector<uint8_t> pixels(9 * 2 * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i);
    WritePng(Path("rgb.png"), 9, 2, false, pixels);
    Decoded out;
    Decode(Path("rgb.png"), out, true);
    ASSERT_FALSE(out.Untouched());
    EXPECT_EQ(36, out.stride);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0xFF, out.mask[i]) << i;
    // BGRA order with alpha filled in.
    EXPECT_EQ(pixels[2], out.pixels[0]);
    EXPECT_EQ(pixels[1], out.pixels[1]);
    EXPECT_EQ(pixels[0], out.pixels[2]);
    EXPECT_EQ(0xFF, out.pixels[3]);
}

TEST_F(DecodeImageFileTest, BadFilesLeaveOutputsUntouched)
{
    // Not a PNG; a truncated PNG; a header claiming 100000 x 100000 pixels (the 32-bit size would wrap).
    std::vector<uint8_t> pixels(4 * 4 * 4, 0xFF);
    WritePng(Path("good.png"), 4, 4, true, pixels);
    std::string good;
    {
        std::ifstream in(Path("good.png"), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string huge = good;
    const uint8_t side[4] = {0x00, 0x01, 0x86, 0xA0};
    for (int i = 0; i < 4; ++i)
        huge[16 + i] = huge[20 + i] = static_cast<char>(side[i]);
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text.png", "this is not an image"},
        {"truncated.png", good.substr(0, good.size() - 20)},
        {"huge.png", huge},
    };
    for (const auto& item : cases)
    {
        std::ofstream(Path(item.name), std::ios::binary) << item.bytes;
        Decoded out;
        Decode(Path(item.name), out);
        EXPECT_TRUE(out.Untouched()) << item.name;
    }
}

TEST(GLContextHooks, ContextIsNeverLost)
{
    bool lost = true;
    EXPECT_TRUE(CheckGraphicsContextLost(lost));
    EXPECT_FALSE(lost);
}

TEST(SDLFacade, WindowFlagsAndHatDirections)
{
    EXPECT_EQ(0x606u, GetSDLWindowFlags(false, false));
    EXPECT_EQ(0x1607u, GetSDLWindowFlags(true, false));
    EXPECT_EQ(0x626u, GetSDLWindowFlags(false, true));
    EXPECT_EQ(0x1627u, GetSDLWindowFlags(true, true));
    const struct
    {
        int hat, x, y;
    } hats[] = {{0, 0, 0}, {9, -1, -1}, {6, 1, 1}, {2, 1, 0}, {1, 0, -1}, {10, -1, 0}};
    for (const auto& hat : hats)
    {
        int x = 7, y = 7;
        HatToVector(hat.hat, x, y);
        EXPECT_EQ(hat.x, x) << hat.hat;
        EXPECT_EQ(hat.y, y) << hat.hat;
    }
}

// Replaces GL context creation: only versions up to the offered one succeed. Every attempt is recorded.
class GLStepDownTest : public ::testing::Test
{
protected:
    static inline int s_Major = 0;
    static inline int s_Minor = 0;
    static inline int s_OfferedLevel = 0;
    static inline std::vector<int> s_Attempts;

    void SetUp() override
    {
        ASSERT_TRUE(LoadSDLFunctions());
        m_Saved = GetSDLFunctions();
        s_Attempts.clear();
        SDLFunctions& sdl = GetSDLFunctions();
        sdl.SDL_GL_SetAttribute = [](SDL_GLattr attribute, int value) {
            if (attribute == SDL_GL_CONTEXT_MAJOR_VERSION)
                s_Major = value;
            if (attribute == SDL_GL_CONTEXT_MINOR_VERSION)
                s_Minor = value;
            return 0;
        };
        sdl.SDL_GL_GetAttribute = [](SDL_GLattr attribute, int* value) {
            *value = attribute == SDL_GL_CONTEXT_MAJOR_VERSION ? s_Major : s_Minor;
            return 0;
        };
        sdl.SDL_GL_CreateContext = [](SDL_Window*) -> SDL_GLContext {
            const int level = GetGLLevelOfVersion(s_Major, s_Minor);
            s_Attempts.push_back(level);
            return level != 0 && level <= s_OfferedLevel ? reinterpret_cast<SDL_GLContext>(0x1234) : nullptr;
        };
        sdl.SDL_GL_GetCurrentContext = []() -> SDL_GLContext { return reinterpret_cast<SDL_GLContext>(0x99); };
        sdl.SDL_GL_MakeCurrent = [](SDL_Window*, SDL_GLContext context) {
            s_MadeCurrent = context;
            return 0;
        };
    }
    void TearDown() override { GetSDLFunctions() = m_Saved; }

    static inline SDL_GLContext s_MadeCurrent = nullptr;

private:
    SDLFunctions m_Saved;
};

TEST_F(GLStepDownTest, StepsDownToTheOfferedCoreVersion)
{
    LogTestCapture capture;
    s_OfferedLevel = 6; // 3.3 only
    SetGLContextVersion(12);
    EXPECT_EQ(reinterpret_cast<void*>(0x1234), CreateGLContext(nullptr));
    EXPECT_EQ((std::vector<int>{12, 11, 10, 9, 8, 7, 6}), s_Attempts);
    EXPECT_EQ(6, GetGLContextLevel());
    // The context that was current before is current again.
    EXPECT_EQ(reinterpret_cast<SDL_GLContext>(0x99), s_MadeCurrent);
    EXPECT_TRUE(capture.Contains("New context 0x1234 created with attributes:"));
}

TEST_F(GLStepDownTest, NoCoreProfileEndsAfterTheCore32Attempt)
{
    LogTestCapture capture;
    s_OfferedLevel = 0;
    SetGLContextVersion(99); // outside 5..12: taken as 4.5
    EXPECT_EQ(nullptr, CreateGLContext(nullptr));
    EXPECT_EQ((std::vector<int>{12, 11, 10, 9, 8, 7, 6, 5}), s_Attempts);
    EXPECT_TRUE(capture.Contains("Unable to find a supported OpenGL core profile"));
    // A requested version outside the table starts again from 4.5.
    s_Attempts.clear();
    s_Major = 2;
    s_Minor = 1;
    s_OfferedLevel = 12;
    EXPECT_NE(nullptr, CreateGLContext(nullptr));
    EXPECT_EQ((std::vector<int>{0, 12}), s_Attempts);
}

TEST_F(GLStepDownTest, VSyncCountIsCutToTheMaximumSwapInterval)
{
    static int interval = -1;
    GetSDLFunctions().SDL_GL_SetSwapInterval = [](int value) {
        interval = value;
        return 0;
    };
    GLContextRecord record;
    SetMaxGLSwapInterval(1);
    SetVSyncCount(&record, 4);
    EXPECT_EQ(1, interval);
    SetVSyncCount(&record, 0);
    EXPECT_EQ(0, interval);
    interval = -1;
    SetVSyncCount(nullptr, 1);
    EXPECT_EQ(-1, interval);
}

class GameControllerMappingTest : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        ASSERT_TRUE(LoadSDLFunctions());
        m_Saved = GetSDLFunctions();
        s_Added.clear();
        GetSDLFunctions().SDL_GameControllerAddMapping = [](const char* mapping) {
            s_Added.emplace_back(mapping);
            return 1;
        };
        GetSDLFunctions().SDL_GameControllerAddMappingsFromRW = [](SDL_RWops* stream, int freeStream) {
            s_Added.emplace_back("<file>");
            if (freeStream)
                stream->close(stream);
            return 1;
        };
    }
    void TearDown() override
    {
        GetSDLFunctions() = m_Saved;
        TestTemporaryFolder::TearDown();
    }
    static inline std::vector<std::string> s_Added;

private:
    SDLFunctions m_Saved;
};

TEST_F(GameControllerMappingTest, VariableIsReadOnlyWithTheFileAndSplitAtCrLf)
{
    SetVariable("SDL_GAMECONTROLLERCONFIG", std::string("a,Pad A,\r\nb,Pad B,"));
    EXPECT_EQ(0, AddGameControllerMappings(CoreString(Path("gamecontrollerdb.txt").c_str())));
    EXPECT_TRUE(s_Added.empty());

    std::ofstream(Path("gamecontrollerdb.txt")) << "# none\n";
    EXPECT_EQ(2, AddGameControllerMappings(CoreString(Path("gamecontrollerdb.txt").c_str())));
    EXPECT_EQ((std::vector<std::string>{"<file>", "a,Pad A,", "b,Pad B,"}), s_Added);

    s_Added.clear();
    SetVariable("SDL_GAMECONTROLLERCONFIG", std::string("c,Pad C,\nstill c"));
    EXPECT_EQ(1, AddGameControllerMappings(CoreString(Path("gamecontrollerdb.txt").c_str())));
    EXPECT_EQ((std::vector<std::string>{"<file>", "c,Pad C,\nstill c"}), s_Added);
}

// Window tests: SDL on the test process's own Xvfb, with llvmpipe behind GLX.

TEST_F(SDLWindowTest, WindowIsCentredWithItsFlagsAndIcon)
{
    std::vector<uint8_t> icon(16 * 16 * 4, 0xC0);
    WritePng(Path("icon.png"), 16, 16, true, icon);
    SDL_Window* window = CreateSDLWindow("Tolvo", Path("icon.png").c_str(), 0, 0, 320, 200, false, false);
    ASSERT_NE(nullptr, window);
    SDLFunctions& sdl = GetSDLFunctions();
    const uint32_t flags = sdl.SDL_GetWindowFlags(window);
    EXPECT_EQ(kSDLWindowOpenGL, flags & kSDLWindowOpenGL);
    EXPECT_EQ(0u, flags & kSDLWindowResizable);
    EXPECT_EQ(0u, flags & SDL_WINDOW_FULLSCREEN);
    int x = 0, y = 0;
    sdl.SDL_GetWindowPosition(window, &x, &y);
    EXPECT_EQ((1920 - 320) / 2, x);
    EXPECT_EQ((1080 - 200) / 2, y);
    int width = 0, height = 0;
    GetSDLWindowSize(window, width, height);
    EXPECT_EQ(320, width);
    EXPECT_EQ(200, height);

    const SystemWindowInfo info = GetSystemWindowInfo(window);
    EXPECT_EQ(SystemWindowInfo::kX11, info.kind);
    EXPECT_NE(nullptr, info.display);
    EXPECT_NE(0u, info.window);

    // The display table's view of the one screen.
    EXPECT_EQ(1, GetVideoDisplayCount());
    int desktopWidth = 0, desktopHeight = 0, refresh = 0;
    ASSERT_TRUE(GetDesktopMode(0, desktopWidth, desktopHeight, refresh));
    EXPECT_EQ(1920, desktopWidth);
    EXPECT_EQ(1080, desktopHeight);
    int rect[4] = {};
    GetDisplayRect(0, rect);
    EXPECT_EQ(1920, rect[2]);
    EXPECT_FALSE(GetDesktopMode(5, desktopWidth, desktopHeight, refresh));
    DestroySDLWindow(window);
}

TEST_F(SDLWindowTest, CoreContext45OnLlvmpipeAndSwapInterval)
{
    SetGLAttributes(false);
    SetGLContextVersion(kGLLevelCore45);
    SDL_Window* window = CreateSDLWindow("Tolvo", nullptr, 0, 0, 64, 64, false, true);
    ASSERT_NE(nullptr, window);
    GLContextRecord* record = CreateAndActivateGLContextRecord(window);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(record, GetMainGLContextRecord());
    EXPECT_EQ(kGLLevelCore45, GetCreatedGLContextLevel());
    EXPECT_TRUE(IsMasterGraphicsContextValid());
    ASSERT_TRUE(ActivateCurrentGraphicsContext());
    EXPECT_EQ(record->context, GetCurrentGLContext());
    using GetStringFunction = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetStringFunction>(GetGLProcAddress("glGetString"));
    ASSERT_NE(nullptr, getString);
    const char* version = reinterpret_cast<const char*>(getString(0x1F02)); // GL_VERSION
    ASSERT_NE(nullptr, version);
    EXPECT_EQ(0, std::strncmp(version, "4.5", 3)) << version;

    PresentGraphicsContext();

    DestroyMasterGraphicsContext();
    EXPECT_FALSE(IsMasterGraphicsContextValid());
    EXPECT_EQ(nullptr, GetCurrentGLContext());
    DestroySDLWindow(window);
}

TEST_F(SDLWindowTest, ClipboardRoundTrip)
{
    SDL_Window* window = CreateCenteredWindow("Tolvo", 32, 32);
    ASSERT_NE(nullptr, window);
    SetClipboardString(CoreString(""));
    EXPECT_STREQ("", GetClipboardString().c_str());
    SetClipboardString(CoreString("Tolvo clipboard \xC3\xA9"));
    EXPECT_STREQ("Tolvo clipboard \xC3\xA9", GetClipboardString().c_str());
    DestroySDLWindow(window);
}
