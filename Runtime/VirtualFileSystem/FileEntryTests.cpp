#include "Runtime/VirtualFileSystem/FileEntry.h"

#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/VirtualFileSystem/TestFileSystemHandlers.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
// "other/" below the temporary folder is served by a handler of its own, so moves between it and the
// rest cross handlers and go through copy and delete.
class FileMoveTest : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        std::filesystem::create_directories(Path("other"));
        m_Other = std::make_unique<TestSubtreeHandler>(Path("other"));
        ASSERT_TRUE(GetFileSystem().MountHandler(m_Other.get()));
    }
    void TearDown() override
    {
        GetFileSystem().UnmountHandler(m_Other.get());
        TestTemporaryFolder::TearDown();
    }
    std::vector<std::string> Tree(const std::string& relative)
    {
        std::vector<std::string> names;
        for (auto& item : std::filesystem::recursive_directory_iterator(Path(relative)))
            names.push_back(item.path().string().substr(Path(relative).size() + 1));
        std::sort(names.begin(), names.end());
        return names;
    }
    void MakeTree(const std::string& relative)
    {
        std::filesystem::create_directories(Path(relative + "/sub/deeper"));
        WriteText(Path(relative + "/a"), "A");
        WriteText(Path(relative + "/sub/b"), std::string(70000, 'b')); // more than one copy buffer
        WriteText(Path(relative + "/sub/deeper/c"), "C");
        WriteText(Path(relative + "/empty"), "");
    }

    std::unique_ptr<TestSubtreeHandler> m_Other;
};

TEST_F(FileMoveTest, MovesWithinAndAcrossHandlers)
{
    WriteText(Path("f"), "data");
    FileEntry source(Path("f").c_str());
    FileEntry within(Path("g").c_str());
    EXPECT_TRUE(source.MoveTo(within, 0));
    EXPECT_EQ("data", ReadText(Path("g")));

    FileEntry across(Path("other/f").c_str());
    EXPECT_EQ(m_Other.get(), across.GetHandler());
    EXPECT_TRUE(within.MoveTo(across, 0));
    EXPECT_EQ("data", ReadText(Path("other/f")));
    EXPECT_FALSE(std::filesystem::exists(Path("g")));

    FileEntry other(Path("other/f").c_str());
    FileEntry local(Path("h").c_str());
    EXPECT_FALSE(other.MoveWithinHandler(local));
    EXPECT_EQ(kFileErrorCrossDevice, other.GetError());
}

TEST_F(FileMoveTest, NativeFailureOtherThanCrossDeviceStopsAtOnce)
{
    WriteText(Path("f"), "data");
    WriteText(Path("plain"), "x");
    FileEntry source(Path("f").c_str());
    FileEntry underFile(Path("plain/f").c_str()); // ENOTDIR
    EXPECT_FALSE(source.MoveTo(underFile, kFileMoveKeepBackup));
    EXPECT_EQ(kFileErrorFailed, source.GetError());
    EXPECT_EQ("data", ReadText(Path("f")));

    std::filesystem::create_directories(Path("full/inner"));
    WriteText(Path("full/inner/x"), "keep");
    std::filesystem::create_directories(Path("dir"));
    FileEntry dir(Path("dir").c_str());
    FileEntry full(Path("full").c_str()); // ENOTEMPTY: never wiped to make room
    EXPECT_FALSE(dir.MoveTo(full, 0));
    EXPECT_EQ("keep", ReadText(Path("full/inner/x")));
}

TEST_F(FileMoveTest, RealCrossDeviceMoveCopiesAndDeletes)
{
    struct stat shm, root;
    if (stat("/dev/shm", &shm) != 0 || stat(m_Root.c_str(), &root) != 0 || shm.st_dev == root.st_dev)
        GTEST_SKIP() << "no second device available";
    char pattern[] = "/dev/shm/tolvo-move-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string elsewhere = pattern;
    MakeTree("tree");
    FileEntry source(Path("tree").c_str());
    FileEntry destination((elsewhere + "/tree").c_str());
    EXPECT_TRUE(source.MoveTo(destination, 0));
    EXPECT_FALSE(std::filesystem::exists(Path("tree")));
    EXPECT_EQ(std::string(70000, 'b'), ReadText(elsewhere + "/tree/sub/b"));
    std::filesystem::remove_all(elsewhere);
}

TEST_F(FileMoveTest, ReplacingMoveKeepsABackupUntilDone)
{
    WriteText(Path("f"), "new");
    WriteText(Path("other/f"), "old");
    WriteText(Path("other/fbak"), "someone else's file");
    FileEntry source(Path("f").c_str());
    FileEntry destination(Path("other/f").c_str());
    EXPECT_TRUE(source.MoveTo(destination, kFileMoveKeepBackup));
    EXPECT_EQ("new", ReadText(Path("other/f")));
    EXPECT_FALSE(std::filesystem::exists(Path("f")));
    // The backup went beside the existing "bak" file, which is untouched, and is gone again.
    EXPECT_EQ((std::vector<std::string>{"f", "fbak"}), Tree("other"));
    EXPECT_EQ("someone else's file", ReadText(Path("other/fbak")));
}

TEST_F(FileMoveTest, FailedCopyRestoresTheDestinationAndRemovesOnlyItsOwnFiles)
{
    for (uint32_t flags : {0u, static_cast<uint32_t>(kFileMoveKeepBackup)})
    {
        MakeTree("src");
        std::filesystem::create_directories(Path("other/dest"));
        WriteText(Path("other/dest/precious"), "old");
        m_Other->m_RefusedName = "deeper/c";
        FileEntry source(Path("src").c_str());
        FileEntry destination(Path("other/dest").c_str());
        LogTestCapture capture;
        EXPECT_FALSE(source.MoveTo(destination, flags)) << flags;
        EXPECT_EQ((std::vector<std::string>{"dest", "dest/precious"}), Tree("other")) << flags;
        EXPECT_EQ("old", ReadText(Path("other/dest/precious"))) << flags;
        EXPECT_EQ((std::vector<std::string>{"a", "empty", "sub", "sub/b", "sub/deeper", "sub/deeper/c"}), Tree("src"));
        EXPECT_TRUE(capture.Entries().empty());
        m_Other->m_RefusedName.clear();
        std::filesystem::remove_all(Path("src"));
        std::filesystem::remove_all(Path("other/dest"));
    }
}

TEST_F(FileMoveTest, CopiesTreesAcrossHandlers)
{
    MakeTree("src");
    FileEntry source(Path("src").c_str());
    FileEntry destination(Path("other/copy").c_str());
    EXPECT_TRUE(source.CopyTo(destination, 0));
    EXPECT_EQ(Tree("src"), Tree("other/copy"));
    EXPECT_EQ(std::string(70000, 'b'), ReadText(Path("other/copy/sub/b")));
    EXPECT_TRUE(std::filesystem::exists(Path("other/copy/empty")));

    // A failure in a nested file stops the copy; the move then removes the partial tree it made.
    m_Other->m_RefusedName = "deeper/c";
    FileEntry partial(Path("other/partial").c_str());
    EXPECT_FALSE(source.CopyTo(partial, 0));
    EXPECT_TRUE(std::filesystem::exists(Path("other/partial/sub/deeper")));
    FileEntry moved(Path("other/moved").c_str());
    EXPECT_FALSE(source.MoveTo(moved, 0));
    EXPECT_FALSE(std::filesystem::exists(Path("other/moved")));
    EXPECT_TRUE(std::filesystem::exists(Path("src/sub/deeper/c")));
}

TEST_F(FileMoveTest, RefusesItselfAndItsOwnSubtree)
{
    MakeTree("src");
    FileEntry source(Path("src").c_str());
    FileEntry inside(Path("src/sub/into").c_str());
    EXPECT_FALSE(source.CopyTo(inside, 0));
    EXPECT_FALSE(source.MoveTo(inside, kFileMoveKeepBackup));
    FileEntry dotted(Path("src/./sub/../sub/x").c_str());
    EXPECT_FALSE(source.CopyTo(dotted, 0));
    EXPECT_FALSE(std::filesystem::exists(Path("src/sub/into")));

    // Through a link to the source the destination is still inside it.
    ASSERT_EQ(0, symlink(Path("src").c_str(), Path("alias").c_str()));
    FileEntry throughLink(Path("alias/sub/x").c_str());
    EXPECT_FALSE(source.CopyTo(throughLink, 0));

    // Onto itself: a copy would truncate the file before reading it.
    FileEntry file(Path("src/a").c_str());
    FileEntry same(Path("src/../src/a").c_str());
    EXPECT_FALSE(file.CopyTo(same, 0));
    EXPECT_EQ("A", ReadText(Path("src/a")));
    EXPECT_TRUE(file.MoveTo(same, 0));
    EXPECT_EQ("A", ReadText(Path("src/a")));

    // A sibling whose name only starts like the source is not inside it.
    FileEntry sibling(Path("src2").c_str());
    EXPECT_TRUE(source.CopyTo(sibling, 0));
}

TEST_F(FileMoveTest, CopyDoesNotFollowLinkLoops)
{
    MakeTree("src");
    ASSERT_EQ(0, symlink(Path("src").c_str(), Path("src/sub/up").c_str()));
    FileEntry source(Path("src").c_str());
    FileEntry destination(Path("other/copy").c_str());
    LogTestCapture capture;
    EXPECT_TRUE(source.CopyTo(destination, 0));
    EXPECT_TRUE(std::filesystem::exists(Path("other/copy/sub/deeper/c")));
    EXPECT_FALSE(std::filesystem::exists(Path("other/copy/sub/up/a")));
}

TEST_F(FileMoveTest, RollbackCopyRestoresOnlyMissingFiles)
{
    MakeTree("src");
    MakeTree("other/dst");
    WriteText(Path("other/dst/a"), "changed");
    std::filesystem::remove(Path("src/sub/deeper/c"));
    FileEntry from(Path("other/dst").c_str());
    FileEntry to(Path("src").c_str());
    EXPECT_TRUE(from.CopyTo(to, kFileMoveRollbackCopy));
    EXPECT_EQ("A", ReadText(Path("src/a")));
    EXPECT_EQ("C", ReadText(Path("src/sub/deeper/c")));
}
} // namespace
