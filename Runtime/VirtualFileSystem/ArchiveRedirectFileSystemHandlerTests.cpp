#include "Runtime/VirtualFileSystem/ArchiveRedirectFileSystemHandler.h"

#include <gtest/gtest.h>

#include <xxhash.h>

#include "Runtime/VirtualFileSystem/FileAccessorTestSupport.h"
#include "Runtime/VirtualFileSystem/TestFileSystemHandlers.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
// The archive handler is an overlay serving a temporary folder under "archive:"; archives are counted only.
class ArchiveRedirectTest : public TestTemporaryFolder
{
protected:
    static inline std::string s_Folder;
    static inline int s_Archives = 0;

    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        std::filesystem::create_directories(Path("bundle"));
        s_Folder = Path("bundle");
        s_Archives = 0;
        ArchiveRedirectArchiveFunctions functions;
        functions.create = [](MemoryLabel label, const char* root) -> FileSystemHandler* {
            std::string overlayRoot(root);
            overlayRoot.pop_back(); // the overlay takes its root without the '/'
            return TOLVO_NEW(TestOverlayHandler, label)(overlayRoot, s_Folder);
        };
        functions.destroy = [](FileSystemHandler* handler, MemoryLabel label) {
            TOLVO_DELETE(static_cast<TestOverlayHandler*>(handler), label);
        };
        functions.mountArchive = [](FileSystemHandler*, ArchiveReader*) { return ++s_Archives > 0; };
        functions.mountArchiveFile = [](FileSystemHandler*, const CoreString& path) {
            if (path.find("missing") != CoreString::npos)
                return false;
            ++s_Archives;
            return true;
        };
        functions.unmountArchive = [](FileSystemHandler*, ArchiveReader*) { --s_Archives; };
        functions.unmountArchiveFile = [](FileSystemHandler*, const CoreString&) { --s_Archives; };
        functions.hasArchives = [](FileSystemHandler*) { return s_Archives > 0; };
        SetArchiveRedirectArchiveFunctions(functions);
    }
    void TearDown() override
    {
        ReleaseArchiveRedirectFileSystem();
        SetArchiveRedirectArchiveFunctions(ArchiveRedirectArchiveFunctions());
        TestTemporaryFolder::TearDown();
    }
    ArchiveReader* FakeArchive() { return reinterpret_cast<ArchiveReader*>(&s_Archives); }
};
} // namespace

TEST_F(ArchiveRedirectTest, MountsWithTheFirstArchiveAndLeavesWithTheLast)
{
    WriteText(Path("bundle/CAB-1"), "from the bundle");
    ArchiveRedirectFileSystemHandler* router = GetArchiveRedirectFileSystem();
    FileSystem& fileSystem = GetFileSystem();
    EXPECT_EQ(fileSystem.GetDefaultHandler(), fileSystem.FindHandler("archive:/CAB-1"));

    EXPECT_TRUE(router->MountArchive(FakeArchive()));
    EXPECT_EQ(router, fileSystem.FindHandler("archive:/CAB-1"));
    // Entries are rebound to the archive handler; the router itself serves nothing.
    FileEntry entry("archive:/CAB-1");
    EXPECT_EQ(router->GetArchiveHandler(), entry.GetHandler());
    EXPECT_TRUE(entry.Exists());
    EXPECT_FALSE(router->Exists(entry));
    EXPECT_EQ("from the bundle", ReadFileText("archive:/CAB-1"));
    // Only paths that begin with the root are claimed.
    EXPECT_NE(router, fileSystem.FindHandler("x/archive:/CAB-1"));

    // A redirect keeps the router mounted after the last archive goes, until the redirect goes too.
    router->AddRedirect("archive:/extra", CoreString(Path("bundle/CAB-1").c_str()));
    router->UnmountArchive(FakeArchive());
    EXPECT_TRUE(router->IsMounted());
    router->RemoveRedirect("archive:/extra");
    EXPECT_FALSE(router->IsMounted());
    EXPECT_EQ(fileSystem.GetDefaultHandler(), fileSystem.FindHandler("archive:/CAB-1"));

    // A file that fails to mount leaves the router unmounted again.
    EXPECT_FALSE(router->MountArchiveFile(CoreString("missing.bundle")));
    EXPECT_FALSE(router->IsMounted());
    EXPECT_TRUE(router->MountArchiveFile(CoreString("present.bundle")));
    EXPECT_TRUE(router->IsMounted());
    router->UnmountArchiveFile(CoreString("present.bundle"));
    EXPECT_FALSE(router->IsMounted());
}

TEST_F(ArchiveRedirectTest, RedirectsBindToTheTargetsHandler)
{
    WriteText(Path("elsewhere.txt"), "redirected");
    ArchiveRedirectFileSystemHandler* router = GetArchiveRedirectFileSystem();
    EXPECT_STREQ("a/b", router->GetRelativePath("archive://a/b"));
    EXPECT_STREQ("x/archive:/a", router->GetRelativePath("x/archive:/a"));

    router->AddRedirect("archive:/CAB-2/file", CoreString(Path("elsewhere.txt").c_str()));
    EXPECT_EQ(1u, router->GetRedirectCount());
    FileEntry entry("archive:/CAB-2/file");
    EXPECT_STREQ(Path("elsewhere.txt").c_str(), entry.GetPath());
    EXPECT_EQ(static_cast<FileSystemHandler*>(GetFileSystem().GetLocalHandler()), entry.GetHandler());
    EXPECT_EQ("redirected", ReadFileText("archive:/CAB-2/file"));
    // Replacing a redirect keeps one entry.
    router->AddRedirect("CAB-2/file", CoreString(Path("elsewhere.txt").c_str()));
    EXPECT_EQ(1u, router->GetRedirectCount());

    // Redirects that name each other end at the archive side instead of recursing.
    router->AddRedirect("archive:/loop-a", CoreString("archive:/loop-b"));
    router->AddRedirect("archive:/loop-b", CoreString("archive:/loop-a"));
    FileEntry loop("archive:/loop-a");
    EXPECT_STREQ("archive:/loop-b", loop.GetPath());
    EXPECT_NE(static_cast<FileSystemHandler*>(router), loop.GetHandler());
}

TEST(ArchiveRedirectKeyHash, IsXxHash32WithTheRouterSeed)
{
    const CoreString key("CAB-0123/file.resS");
    EXPECT_EQ(static_cast<size_t>(XXH32(key.data(), key.size(), 0x8F37154B)), ArchiveRedirectKeyHash()(key));
    EXPECT_NE(ArchiveRedirectKeyHash()(CoreString("a")), ArchiveRedirectKeyHash()(CoreString("b")));
}
