#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <errno.h>
#include <unistd.h>

#include "Runtime/VirtualFileSystem/ChainFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/TestFileSystemHandlers.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
class FileSystemTest : public TestTemporaryFolder
{
};

TEST(FileErrorTest, ErrnoTranslation)
{
    struct Case
    {
        int error;
        FileError expected;
    };
    const Case cases[] = {
        {0, kFileErrorNone},          {EPERM, kFileErrorAccessDenied}, {ENOENT, kFileErrorNotFound},
        {ESRCH, kFileErrorFailed},    {EINTR, kFileErrorFailed},       {EIO, kFileErrorFailed},
        {ENOMEM, kFileErrorFailed},   {EACCES, kFileErrorAccessDenied}, {EFAULT, kFileErrorFailed},
        {EBUSY, kFileErrorFailed},    {EEXIST, kFileErrorAlreadyExists}, {EXDEV, kFileErrorCrossDevice},
        {ENODEV, kFileErrorFailed},   {ENOTDIR, kFileErrorFailed},     {ENAMETOOLONG, kFileErrorFailed},
        {ENOSPC, kFileErrorFailed},   {-1, kFileErrorFailed},          {100000, kFileErrorFailed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FileErrorFromErrno(c.error)) << "errno " << c.error;
    // Every value from 0 to 18 against the table as a whole.
    const FileError table[19] = {kFileErrorNone,   kFileErrorAccessDenied, kFileErrorNotFound, kFileErrorFailed,
                                 kFileErrorFailed, kFileErrorFailed,       kFileErrorFailed,   kFileErrorFailed,
                                 kFileErrorFailed, kFileErrorFailed,       kFileErrorFailed,   kFileErrorFailed,
                                 kFileErrorFailed, kFileErrorAccessDenied, kFileErrorFailed,   kFileErrorFailed,
                                 kFileErrorFailed, kFileErrorAlreadyExists, kFileErrorCrossDevice};
    for (int error = 0; error < 19; ++error)
        EXPECT_EQ(table[error], FileErrorFromErrno(error)) << "errno " << error;
}

TEST_F(FileSystemTest, DirectorySizeSkipsHiddenVersionControlAndTemporaryNames)
{
    std::filesystem::create_directories(Path("t/sub/.hiddenDir"));
    std::filesystem::create_directories(Path("t/sub/CvS"));
    WriteText(Path("t/a"), "12345");
    WriteText(Path("t/sub/b"), "123");
    WriteText(Path("t/sub/.hiddenFile"), "1234567");
    WriteText(Path("t/sub/.hiddenDir/c"), "1234567");
    WriteText(Path("t/sub/CvS/d"), "1234567");
    WriteText(Path("t/sub/e~"), "1234567");
    WriteText(Path("t/sub/f.TmP"), "1234567");
    EXPECT_EQ(8u, GetFileSystem().GetDirectorySize(Path("t").c_str()));
    EXPECT_EQ(0u, GetFileSystem().GetDirectorySize(Path("missing").c_str()));
}

// Enumerate and GetDirectorySize take the path as written (a backslash is a name character on the local disk);
// Delete binds the path as FileEntry::Assign does, turning backslashes into '/'.
TEST_F(FileSystemTest, EnumerateKeepsBackslashesThatDeleteConverts)
{
    std::filesystem::create_directories(Path("lit\\dir"));
    std::filesystem::create_directories(Path("lit/dir"));
    std::filesystem::create_directories(Path("solo/sub"));
    WriteText(Path("lit\\dir/x"), "12345");
    WriteText(Path("lit/dir/y"), "123");
    WriteText(Path("solo/sub/z"), "1");

    struct Case
    {
        std::string path;
        bool listed;
        std::string only; // the one listed path
        uint64_t size;
    };
    const Case cases[] = {
        {Path("lit\\dir"), true, Path("lit\\dir/x"), 5},
        {Path("lit/dir"), true, Path("lit/dir/y"), 3},
        // Only the converted form exists.
        {Path("solo\\sub"), false, "", 0},
        {"/" + std::string(kFileEntryPathCapacity, 'a'), false, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path.substr(0, 80));
        DirectoryListing listing;
        EXPECT_EQ(c.listed, GetFileSystem().Enumerate(c.path.c_str(), listing, true, 0));
        ASSERT_EQ(c.listed ? 1u : 0u, listing.size());
        if (c.listed)
        {
            EXPECT_STREQ(c.only.c_str(), listing[0].path);
        }
        EXPECT_EQ(c.size, GetFileSystem().GetDirectorySize(c.path.c_str()));
    }

    EXPECT_TRUE(GetFileSystem().Delete(Path("solo\\sub").c_str(), true));
    EXPECT_FALSE(std::filesystem::exists(Path("solo/sub")));
    EXPECT_TRUE(std::filesystem::exists(Path("lit\\dir/x")));
}

TEST_F(FileSystemTest, CreateDirectoryTree)
{
    FileSystem& fileSystem = GetFileSystem();
    std::filesystem::create_directories(Path("a"));
    EXPECT_TRUE(fileSystem.CreateDirectoryTree(Path("a/b/c").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(Path("a/b/c")));
    EXPECT_TRUE(fileSystem.CreateDirectoryTree(Path("a/b/c").c_str())); // already there

    // Relative paths are created below the process's working directory (the handler's view of them).
    char previous[4096];
    ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
    ASSERT_EQ(0, chdir(m_Root.c_str()));
    EXPECT_TRUE(fileSystem.CreateDirectoryTree("rel/x"));
    EXPECT_EQ(0, chdir(previous));
    EXPECT_TRUE(std::filesystem::is_directory(Path("rel/x")));

    WriteText(Path("file"), "x");
    EXPECT_FALSE(fileSystem.CreateDirectoryTree(Path("file/sub").c_str()));
    EXPECT_FALSE(fileSystem.CreateDirectoryTree(""));
}

TEST_F(FileSystemTest, AvailableDiskSpace)
{
    uint64_t bytes = 0;
    EXPECT_TRUE(GetFileSystem().GetAvailableDiskSpace(m_Root.c_str(), bytes));
    EXPECT_GT(bytes, 0u);
    EXPECT_FALSE(GetFileSystem().GetAvailableDiskSpace(Path("missing").c_str(), bytes));
}

// The player-data mount is tried on a file system of its own, so the process-wide one keeps its default.
TEST_F(FileSystemTest, MountPlayerDataInstallsTheChainOnce)
{
    FileSystem& global = GetFileSystem();
    std::filesystem::create_directories(Path("Data"));
    std::filesystem::create_directories(Path("archive"));
    WriteText(Path("Data/both"), "loose");
    WriteText(Path("Data/looseOnly"), "loose");
    WriteText(Path("archive/both"), "archived");
    TestOverlayHandler::s_OverlayFolder = Path("archive");
    TestOverlayHandler::s_Created = 0;
    TestOverlayHandler::s_Mounts = 0;

    // Without registered archive functions the mount fails and nothing changes.
    SetPlayerDataArchiveFunctions(PlayerDataArchiveFunctions());
    {
        FileSystem fileSystem;
        WriteText(Path("Data/data.tolvo3d"), "");
        EXPECT_FALSE(fileSystem.MountPlayerData(Path("Data").c_str(), Path("Data/data.tolvo3d").c_str()));
        EXPECT_EQ(fileSystem.GetLocalHandler(), fileSystem.GetDefaultHandler());
    }

    SetPlayerDataArchiveFunctions(TestOverlayHandler::Functions());
    FileSystem fileSystem;
    EXPECT_FALSE(fileSystem.MountPlayerData(Path("Data").c_str(), Path("Data/missing.tolvo3d").c_str()));
    EXPECT_EQ(fileSystem.GetLocalHandler(), fileSystem.GetDefaultHandler());
    EXPECT_EQ(0, TestOverlayHandler::s_Created);

    EXPECT_TRUE(fileSystem.MountPlayerData(Path("Data").c_str(), Path("Data/data.tolvo3d").c_str()));
    EXPECT_TRUE(fileSystem.MountPlayerData(Path("Data").c_str(), Path("Data/data.tolvo3d").c_str()));
    EXPECT_EQ(1, TestOverlayHandler::s_Created);
    EXPECT_EQ(2, TestOverlayHandler::s_Mounts);
    ChainFileSystemHandler* chain = dynamic_cast<ChainFileSystemHandler*>(fileSystem.GetDefaultHandler());
    ASSERT_NE(nullptr, chain);
    ASSERT_EQ(2u, chain->GetHandlers().size());
    EXPECT_EQ(fileSystem.GetLocalHandler(), chain->GetHandlers()[0]);
    EXPECT_EQ(fileSystem.GetPlayerDataHandler(), chain->GetHandlers()[1]);
    EXPECT_EQ(chain, fileSystem.FindHandler(Path("Data/both").c_str()));
    EXPECT_EQ(&global, &GetFileSystem());
    SetPlayerDataArchiveFunctions(PlayerDataArchiveFunctions());
}
} // namespace
