#include "Runtime/VirtualFileSystem/MemoryFileSystemHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/VirtualFileSystem/FileAccessorTestSupport.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
// Acquires "mem:/" for the test and deletes everything it made.
class MemoryFileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Handler = GetFileSystem().AcquireMemoryFileSystem(); }
    void TearDown() override
    {
        DirectoryListing listing;
        GetFileSystem().Enumerate("mem:/", listing, true, 0);
        for (uint32_t i = 0; i < listing.size(); ++i)
            GetFileSystem().Delete(listing[i].path, true);
        GetFileSystem().ReleaseMemoryFileSystem();
    }

    static void WriteFile(const char* path, const std::string& text, FileOpenMode mode = kFileOpenWrite)
    {
        FileAccessor file;
        ASSERT_TRUE(file.OpenPath(path, mode, 0)) << path;
        uint64_t written = 0;
        ASSERT_TRUE(file.Write(text.size(), text.data(), &written));
        ASSERT_TRUE(file.Close());
    }
    static std::vector<std::string> List(const char* path, bool recursive, uint32_t flags = 0)
    {
        DirectoryListing listing;
        GetFileSystem().Enumerate(path, listing, recursive, flags);
        std::vector<std::string> paths;
        for (uint32_t i = 0; i < listing.size(); ++i)
            paths.push_back(listing[i].path);
        return paths;
    }

    MemoryFileSystemHandler* m_Handler = nullptr;
};
} // namespace

TEST(MemoryFileSystemMount, ServedOnlyWhileAcquiredAndOnlyForThePrefix)
{
    FileSystem& fileSystem = GetFileSystem();
    MemoryFileSystemHandler* handler = fileSystem.AcquireMemoryFileSystem();
    fileSystem.AcquireMemoryFileSystem();
    EXPECT_EQ(handler, fileSystem.FindHandler("mem:/a.txt"));
    // A root met later in a path is an ordinary name of the local disk.
    EXPECT_NE(handler, fileSystem.FindHandler("x/mem:/y"));
    EXPECT_NE(handler, fileSystem.FindHandler("/tmp/mem:z"));
    EXPECT_EQ(CoreString("mem:/a/b"), handler->ToAbsolutePath("a/b"));

    fileSystem.ReleaseMemoryFileSystem();
    EXPECT_EQ(handler, fileSystem.FindHandler("mem:/a.txt"));
    fileSystem.ReleaseMemoryFileSystem();
    EXPECT_NE(handler, fileSystem.FindHandler("mem:/a.txt"));
}

TEST_F(MemoryFileSystemTest, PathsIgnoreLetterCaseAndListingsKeepTheWrittenForm)
{
    WriteFile("mem:/Foo/Bar.txt", "x");
    EXPECT_EQ("x", ReadFileText("mem:/foo/bar.TXT"));
    // The parent folder was never created.
    FileEntry parent("mem:/foo");
    EXPECT_FALSE(parent.Exists());
    EXPECT_FALSE(parent.IsDirectory());
    EXPECT_EQ(std::vector<std::string>{"mem:/Foo/Bar.txt"}, List("mem:/", true));
    EXPECT_TRUE(List("mem:/", false).empty());
}

TEST_F(MemoryFileSystemTest, DirectoriesAndListingFilters)
{
    FileEntry directory("mem:/dir");
    EXPECT_TRUE(directory.CreateAsDirectory());
    EXPECT_FALSE(directory.CreateAsDirectory());
    EXPECT_EQ(kFileErrorAlreadyExists, directory.GetError());
    EXPECT_TRUE(directory.IsDirectory());
    WriteFile("mem:/dir/a.tmp", "1");
    WriteFile("mem:/dir/b.txt", "22");
    WriteFile("mem:/dir/.hidden", "3");
    WriteFile("mem:/dir/sub/c.txt", "4");
    WriteFile("mem:/dir-b.txt", "5"); // sorts between "dir" and "dir/..."

    struct Case
    {
        bool recursive;
        uint32_t flags;
        std::vector<std::string> expected;
    } cases[] = {
        {false, 0, {"mem:/dir/.hidden", "mem:/dir/a.tmp", "mem:/dir/b.txt"}},
        {true, 0, {"mem:/dir/.hidden", "mem:/dir/a.tmp", "mem:/dir/b.txt", "mem:/dir/sub/c.txt"}},
        {true, kEnumerateSkipTemporaryFiles | kEnumerateSkipVersionControl, {"mem:/dir/b.txt", "mem:/dir/sub/c.txt"}},
        {true, kEnumerateSkipFiles, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, List("mem:/dir", c.recursive, c.flags)) << c.flags;

    FileEntry file("mem:/dir/b.txt");
    EXPECT_EQ(2u, file.Size());
    EXPECT_TRUE(file.ToParentDirectory());
    EXPECT_STREQ("mem:/dir", file.GetPath());
}

TEST_F(MemoryFileSystemTest, OpenRulesForReadersAndWriters)
{
    WriteFile("mem:/f", "abc");
    FileAccessor reader1, reader2, writer, second;
    ASSERT_TRUE(reader1.OpenPath("mem:/f", kFileOpenRead, 0));
    ASSERT_TRUE(reader2.OpenPath("mem:/f", kFileOpenRead, 0));
    EXPECT_EQ(MemoryFileNode::kOpenForReading, m_Handler->GetOpenState("mem:/f"));
    reader1.Close();
    EXPECT_EQ(MemoryFileNode::kOpenForReading, m_Handler->GetOpenState("mem:/f"));
    reader2.Close();
    EXPECT_EQ(MemoryFileNode::kIdle, m_Handler->GetOpenState("mem:/f"));

    FileAccessor reader3, reader4;
    ASSERT_TRUE(reader3.OpenPath("mem:/f", kFileOpenRead, 0));
    ASSERT_TRUE(writer.OpenPath("mem:/f", kFileOpenAppend, 0));
    EXPECT_FALSE(second.OpenPath("mem:/f", kFileOpenReadWrite, 0));
    EXPECT_FALSE(reader4.OpenPath("mem:/f", kFileOpenRead, 0));
    FileEntry locked("mem:/f");
    EXPECT_TRUE(locked.IsLocked());
    uint64_t count = 0;
    EXPECT_TRUE(writer.Write(2, "de", &count));
    writer.Close();
    reader3.Close();
    EXPECT_EQ("abcde", ReadFileText("mem:/f"));
    WriteFile("mem:/f", "z");
    EXPECT_EQ("z", ReadFileText("mem:/f"));

    // A directory opens for reading as an empty file; a missing file does not open; a bad mode is refused.
    FileEntry("mem:/d").CreateAsDirectory();
    EXPECT_EQ("", ReadFileText("mem:/d"));
    EXPECT_EQ(kUnopenableFileText, ReadFileText("mem:/missing"));
    FileAccessor bad;
    EXPECT_FALSE(bad.OpenPath("mem:/f", static_cast<FileOpenMode>(7), 0));
}

TEST_F(MemoryFileSystemTest, CopyProtectsBothSidesAndFilesStayUsable)
{
    WriteFile("mem:/a", "original");
    FileEntry a("mem:/a"), b("mem:/b");
    ASSERT_TRUE(m_Handler->Copy(a, b));
    EXPECT_EQ(2, m_Handler->GetDataReferenceCount("mem:/a"));

    // Writing the target leaves the source alone...
    WriteFile("mem:/b", "target", kFileOpenWrite);
    EXPECT_EQ("original", ReadFileText("mem:/a"));
    // ...and writing the source leaves a fresh copy alone.
    ASSERT_TRUE(m_Handler->Copy(a, b));
    WriteFile("mem:/a", "+", kFileOpenAppend);
    EXPECT_EQ("original+", ReadFileText("mem:/a"));
    EXPECT_EQ("original", ReadFileText("mem:/b"));

    // After copy, write and close, both files open again for reading and writing.
    for (const char* path : {"mem:/a", "mem:/b"})
    {
        EXPECT_EQ(MemoryFileNode::kIdle, m_Handler->GetOpenState(path)) << path;
        WriteFile(path, "again");
        EXPECT_EQ("again", ReadFileText(path));
    }
    // The source may not be copied while it is written.
    FileAccessor writer;
    ASSERT_TRUE(writer.OpenPath("mem:/a", kFileOpenReadWrite, 0));
    EXPECT_FALSE(m_Handler->Copy(a, b));
}

TEST_F(MemoryFileSystemTest, DeleteIsRecursiveOnlyWhenAskedAndOpenFilesSurviveIt)
{
    WriteFile("mem:/d/x", "1");
    WriteFile("mem:/d/y/z", "2");
    WriteFile("mem:/dz", "3");
    FileEntry("mem:/d").CreateAsDirectory();
    FileEntry d("mem:/d");
    EXPECT_FALSE(d.Delete(false));
    EXPECT_EQ("1", ReadFileText("mem:/d/x"));
    FileEntry root("mem:/");
    EXPECT_FALSE(root.Delete(true));

    FileAccessor open;
    ASSERT_TRUE(open.OpenPath("mem:/d/x", kFileOpenRead, 0));
    EXPECT_TRUE(d.Delete(true));
    EXPECT_EQ(std::vector<std::string>{"mem:/dz"}, List("mem:/", true));
    char out[1];
    uint64_t count = 0;
    EXPECT_TRUE(open.Read(1, out, &count));
    EXPECT_EQ('1', out[0]);
}

TEST_F(MemoryFileSystemTest, MoveReKeysWholeTreesAndRefusesUnsafeTargets)
{
    WriteFile("mem:/src/A.txt", "a");
    WriteFile("mem:/src/sub/b.txt", "b");
    FileEntry("mem:/src").CreateAsDirectory();
    FileEntry("mem:/other").CreateAsDirectory();
    FileEntry src("mem:/src"), dst("mem:/dst"), other("mem:/other"), inside("mem:/src/sub/deeper");

    EXPECT_FALSE(src.MoveWithinHandler(other));  // onto an existing directory
    EXPECT_FALSE(src.MoveWithinHandler(inside)); // into its own subtree
    ASSERT_TRUE(src.MoveWithinHandler(dst));
    EXPECT_EQ((std::vector<std::string>{"mem:/dst", "mem:/dst/A.txt", "mem:/dst/sub/b.txt", "mem:/other"}),
              List("mem:/", true));
    EXPECT_EQ("b", ReadFileText("mem:/dst/sub/b.txt"));
    EXPECT_FALSE(FileEntry("mem:/src/A.txt").Exists());

    FileAccessor writer;
    ASSERT_TRUE(writer.OpenPath("mem:/dst/A.txt", kFileOpenAppend, 0));
    FileEntry moved("mem:/dst"), back("mem:/src");
    EXPECT_FALSE(moved.MoveWithinHandler(back)); // a node below is being written
    writer.Close();

    FileEntry local("/tmp/not-memory");
    EXPECT_FALSE(moved.MoveWithinHandler(local));
    EXPECT_EQ(kFileErrorCrossDevice, moved.GetError());
}

TEST_F(MemoryFileSystemTest, AddedDataAndLockedViews)
{
    char* bytes = static_cast<char*>(MallocWithLabel(4, 16, kMemFile));
    std::memcpy(bytes, "data", 4);
    EXPECT_TRUE(m_Handler->AddFileWithData("mem:/added", bytes, 4, true));
    EXPECT_EQ("data", ReadFileText("mem:/added"));
    EXPECT_EQ(1, m_Handler->GetDataReferenceCount("mem:/added"));
    void* view = nullptr;
    uint64_t size = 0;
    ASSERT_TRUE(m_Handler->LockFileData("mem:/added", &view, &size));
    EXPECT_EQ(4u, size);
    EXPECT_EQ(0, std::memcmp(view, "data", 4));
    EXPECT_TRUE(m_Handler->UnlockFileData("mem:/added", view));
    EXPECT_FALSE(m_Handler->AddFileWithData("mem:/huge", bytes, 0x100000000ull, false));
    EXPECT_FALSE(FileEntry("mem:/huge").Exists());

    FileEntry flagged("mem:/added");
    EXPECT_TRUE(flagged.SetFileFlags(0xFF, 4));
    EXPECT_TRUE(flagged.HasFileFlag4());
}

TEST(MemoryFileSystemPrivate, EmptyRootServesEntriesBoundDirectly)
{
    MemoryFileSystemHandler handler("");
    EXPECT_TRUE(handler.IsEmpty());
    static char bytes[] = "xyz";
    EXPECT_TRUE(handler.AddFileWithData("memarchive0", bytes, 3, false));
    EXPECT_FALSE(handler.ClaimsPath("memarchive0"));
    FileEntry entry;
    entry.AssignWithHandler("memarchive0", &handler);
    FileAccessor file;
    ASSERT_TRUE(file.Open(entry, kFileOpenRead, 0));
    EXPECT_EQ(3u, file.Size());
    file.Close();
    EXPECT_FALSE(handler.IsEmpty());
}
