#include "Runtime/VirtualFileSystem/FileUtilities.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>

#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
class FileUtilitiesTest : public TestTemporaryFolder
{
};

std::string S(const CoreString& text) { return std::string(text.data(), text.size()); }

// The temporary files left in a folder.
std::vector<std::string> TemporaryFiles(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder))
    {
        if (item.path().extension() == ".tmp")
            names.push_back(item.path().filename().string());
    }
    return names;
}

TEST_F(FileUtilitiesTest, QueriesResolveAgainstTheCurrentDirectory)
{
    std::filesystem::create_directories(Path("dir"));
    WriteText(Path("file"), "12345");
    EXPECT_TRUE(IsDirectoryCreated("dir"));
    EXPECT_FALSE(IsDirectoryCreated("file"));
    EXPECT_TRUE(IsFileCreated("file"));
    EXPECT_FALSE(IsFileCreated("dir"));
    EXPECT_TRUE(IsFileOrDirectoryCreated("dir"));
    EXPECT_FALSE(IsFileOrDirectoryCreated(""));
    EXPECT_FALSE(IsFileOrDirectoryCreated("missing"));
    EXPECT_EQ(5u, GetFileLength("file"));
    EXPECT_TRUE(IsAbsoluteFilePath(CorePath("x")));
    EXPECT_FALSE(IsAbsoluteFilePath("x"));
    EXPECT_EQ(CorePath("x"), PathToAbsolutePath("x"));
    EXPECT_TRUE(IsDirectoryEmpty("dir"));
    EXPECT_FALSE(IsDirectoryEmpty(""));
    EXPECT_TRUE(IsDirectoryEmpty("missing"));
    EXPECT_TRUE(SetFileFlags("file", 10, 10));
    const utimbuf old{1000000000, 1000000000}; // 2001: the touch must move the time stamp to now
    ASSERT_EQ(0, utime(Path("file").c_str(), &old));
    EXPECT_EQ(DateTime::FromUnixSeconds(1000000000), GetFileModificationTime(CorePath("file")));
    const time_t beforeTouch = time(nullptr);
    EXPECT_TRUE(TouchFile(CorePath("file")));
    EXPECT_LT(DateTime::FromUnixSeconds(1600000000), GetFileModificationTime(CorePath("file")));
    EXPECT_FALSE(GetFileModificationTime(CorePath("file")) < DateTime::FromUnixSeconds(beforeTouch));
    EXPECT_EQ(0, GetFileModificationTime(CorePath("missing")).ticks);
    EXPECT_FALSE(IsFileSymbolicLink(CorePath("file")));
    EXPECT_FALSE(IsFileOrDirectoryLocked(CorePath("file")));

    EXPECT_FALSE(IsFolderReadOnly(""));
    EXPECT_FALSE(IsFolderReadOnly(CorePath("dir")));
    chmod(Path("dir").c_str(), 0555);
    EXPECT_TRUE(IsFolderReadOnly(CorePath("dir")));
    EXPECT_TRUE(IsFolderReadOnly(CorePath("dir/not-a-folder"))); // the folder part is asked
    chmod(Path("dir").c_str(), 0755);
}

TEST_F(FileUtilitiesTest, CreateDirectories)
{
    LogTestCapture capture;
    WriteText(Path("file"), "x");
    EXPECT_FALSE(CreateDirectory(CoreString("file")));
    EXPECT_TRUE(CreateDirectory(CoreString("one")));
    EXPECT_TRUE(CreateDirectory(CoreString("one"))); // already there
    EXPECT_EQ("", capture.Text());

    EXPECT_TRUE(CreateDirectoryRecursive("a/b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(Path("a/b/c")));
    EXPECT_FALSE(CreateDirectoryRecursive("file/sub"));
    EXPECT_TRUE(CreateDirectory("x/y", true));
    EXPECT_FALSE(CreateDirectory("p/q", false));
    EXPECT_FALSE(CreateDirectory("file", false));

    // A failure other than "exists" is printed with the caller's path.
    EXPECT_FALSE(CreateDirectory(CoreString("missing/sub")));
    EXPECT_EQ(S(Format("CreateDirectory '%s' failed: %s (current dir: %s)\n", "missing/sub", "", m_Root.c_str())),
              capture.Text());

    EXPECT_TRUE(CreateEmptyFile("empty"));
    EXPECT_TRUE(CreateEmptyFile("file")); // an existing file is fine ...
    EXPECT_EQ("x", ReadText(Path("file"))); // ... and kept
    EXPECT_FALSE(CreateEmptyFile("one")); // a folder is not
    EXPECT_TRUE(CreateEmptyFileInExistingFolder(CorePath("one/f")));
    EXPECT_FALSE(CreateEmptyFileInExistingFolder(CorePath("none/f")));
}

TEST_F(FileUtilitiesTest, Deletion)
{
    std::filesystem::create_directories(Path("tree/sub"));
    WriteText(Path("tree/sub/f"), "x");
    EXPECT_FALSE(DeleteFileOrEmptyDirectory("tree"));
    EXPECT_TRUE(DeleteFileOrDirectory("tree"));
    EXPECT_FALSE(std::filesystem::exists(Path("tree")));
    EXPECT_FALSE(DeleteFileOrDirectoryIfExists("tree", true));
    std::filesystem::create_directories(Path("empty"));
    EXPECT_TRUE(DeleteFileOrDirectoryIfExists("empty", false));
}

TEST_F(FileUtilitiesTest, MoveReplaceFile)
{
    LogTestCapture capture;
    std::filesystem::create_directories(Path("folder"));
    EXPECT_FALSE(MoveReplaceFile("folder", "elsewhere"));
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_EQ(S(Format("Path %s is a directory", "folder")), capture.Entries()[0].message);
    EXPECT_EQ(kLogModeError, capture.Entries()[0].mode & kLogModeError);

    WriteText(Path("a"), "A");
    WriteText(Path("b"), "B");
    EXPECT_TRUE(MoveReplaceFile("a", "b"));
    EXPECT_EQ("A", ReadText(Path("b")));
    EXPECT_FALSE(std::filesystem::exists(Path("a")));
}

TEST_F(FileUtilitiesTest, MoveReplaceFileOrDirectoryIsCaseSensitive)
{
    std::filesystem::create_directories(Path("a/dir"));
    std::filesystem::create_directories(Path("a/Dir"));
    WriteText(Path("a/dir/one"), "1");
    WriteText(Path("a/Dir/two"), "2");
    // Two different folders on this file system: the existing one is never replaced.
    EXPECT_FALSE(MoveReplaceFileOrDirectory("a/dir", "a/Dir"));
    EXPECT_EQ("1", ReadText(Path("a/dir/one")));
    EXPECT_EQ("2", ReadText(Path("a/Dir/two")));

    EXPECT_TRUE(MoveReplaceFileOrDirectory("a/dir", "a/dir")); // the same path goes ahead and changes nothing
    EXPECT_EQ("1", ReadText(Path("a/dir/one")));
    EXPECT_TRUE(MoveReplaceFileOrDirectory("a/dir", "a/moved"));
    EXPECT_EQ("1", ReadText(Path("a/moved/one")));
    EXPECT_FALSE(MoveReplaceFileOrDirectory("a/moved", "missing/x")); // no destination folder
    EXPECT_FALSE(MoveReplaceFileOrDirectory("", "a/x"));
    WriteText(Path("f"), "F");
    WriteText(Path("g"), "G");
    EXPECT_TRUE(MoveReplaceFileOrDirectory("f", "g"));
    EXPECT_EQ("F", ReadText(Path("g")));
}

TEST_F(FileUtilitiesTest, WholeFileReadAndWrite)
{
    const char data[] = {'a', '\0', 'b'};
    EXPECT_TRUE(WriteBytesToFile(data, 3, "bytes"));
    CoreString text("previous", kMemTempAlloc);
    EXPECT_TRUE(ReadStringFromFile(&text, "bytes"));
    EXPECT_EQ(std::string(data, 3), S(text));
    EXPECT_EQ('\0', text.c_str()[3]);
    EXPECT_EQ(kMemTempAlloc, text.get_memory_label());

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    EXPECT_TRUE(ReadBytesFromFile(bytes, "bytes"));
    ASSERT_EQ(3u, bytes.size());
    EXPECT_EQ('b', bytes[2]);

    char at[2] = {};
    EXPECT_TRUE(ReadBytesFromFileAt(CorePath("bytes"), at, 1, 2));
    EXPECT_EQ('b', at[1]);
    EXPECT_FALSE(ReadBytesFromFileAt(CorePath("bytes"), at, 3, 2));

    WriteText(Path("empty"), "");
    EXPECT_TRUE(ReadStringFromFile(&text, "empty"));
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(ReadBytesFromFile(bytes, "empty"));
    EXPECT_EQ(0u, bytes.size());

    text = "unchanged";
    EXPECT_FALSE(ReadStringFromFile(&text, "missing"));
    EXPECT_EQ("unchanged", S(text));
    EXPECT_FALSE(WriteBytesToFile(data, 3, "missing/file"));
    EXPECT_TRUE(WriteBytesToFile(data, 1, "bytes")); // truncates
    EXPECT_EQ(1u, GetFileLength("bytes"));
}

// A write that fails part way (here the process's file-size limit stands in for a full disk) leaves the file
// as it was and no temporary file behind; one that succeeds replaces it whole.
TEST_F(FileUtilitiesTest, WholeFileWriteHappensWholeOrNotAtAll)
{
    WriteText(Path("settings"), "old contents");
    struct rlimit previous;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &previous));
    void (*previousHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    limited.rlim_cur = 4;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limited));
    const bool written = WriteBytesToFile("new contents, longer", 20, "settings");
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ("old contents", ReadText(Path("settings")));
    EXPECT_TRUE(TemporaryFiles(Path("")).empty());

    EXPECT_TRUE(WriteFileAtomically("settings", "new", 3));
    EXPECT_EQ("new", ReadText(Path("settings")));
    EXPECT_TRUE(TemporaryFiles(Path("")).empty());
}

TEST_F(FileUtilitiesTest, FilesOf4GiBAreRefusedNotTruncated)
{
    // A sparse file of 4 GiB + 3 bytes: a 32-bit size would read 3 bytes and call it a success.
    FILE* file = std::fopen(Path("huge").c_str(), "wb");
    ASSERT_NE(nullptr, file);
    fclose(file);
    if (truncate(Path("huge").c_str(), 0x100000003ll) != 0)
        GTEST_SKIP() << "the temporary file system holds no sparse 4 GiB file";
    LogTestCapture capture;
    CoreString text("kept");
    EXPECT_FALSE(ReadStringFromFile(&text, "huge"));
    EXPECT_EQ("kept", S(text));
    dynamic_array<uint8_t> bytes;
    EXPECT_FALSE(ReadBytesFromFile(bytes, "huge"));
    EXPECT_EQ(0u, bytes.size());
    EXPECT_EQ(2u, capture.Entries().size());
    EXPECT_EQ(0x100000003ull, GetFileLength("huge"));
}

TEST_F(FileUtilitiesTest, FolderContentsInEveryPathMode)
{
    std::filesystem::create_directories(Path("Logs/sub"));
    WriteText(Path("Logs/a.txt"), "x");
    WriteText(Path("Logs/sub/b.txt"), "x");

    CoreStringSet relative;
    EXPECT_TRUE(GetFolderContents("Logs", relative, kPathRelativeToCurrentDirectory, ""));
    EXPECT_EQ((CoreStringSet{"Logs/a.txt", "Logs/sub"}), relative);

    CoreStringSet full;
    EXPECT_TRUE(GetFolderContents("Logs", full, kPathFull, ""));
    EXPECT_EQ((CoreStringSet{CorePath("Logs/a.txt"), CorePath("Logs/sub")}), full);

    CoreStringSet based{"existing"};
    EXPECT_TRUE(GetFolderContentsRecursive("Logs", based, kPathRelativeToBasePath, CorePath("Logs")));
    EXPECT_EQ((CoreStringSet{"a.txt", "existing", "sub", "sub/b.txt"}), based);

    CoreStringSet filtered;
    EXPECT_TRUE(GetFolderContentsAtPath("Logs", 0x10, filtered, kPathRelativeToBasePath, CorePath("Logs")));
    EXPECT_EQ((CoreStringSet{"a.txt"}), filtered);

    CoreStringSet none;
    EXPECT_TRUE(GetFolderContents("Logs", none, 7, ""));
    EXPECT_TRUE(GetFolderContents("missing", none, kPathFull, ""));
    EXPECT_TRUE(none.empty());
}
} // namespace
