#include "Runtime/VirtualFileSystem/PosixLocalFileSystemHandler.h"

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "Runtime/Utilities/DateTime.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
class LocalFileSystemTest : public TestTemporaryFolder
{
protected:
    std::vector<std::string> List(const std::string& folder, bool recursive, uint32_t flags)
    {
        DirectoryListing listing;
        EXPECT_TRUE(GetFileSystem().Enumerate(Path(folder).c_str(), listing, recursive, flags));
        std::vector<std::string> names;
        for (uint32_t i = 0; i < listing.size(); ++i)
            names.push_back(std::string(listing[i].path).substr(m_Root.size() + 1));
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(LocalFileSystemTest, EntryBindsConvertedAndBoundedPaths)
{
    FileEntry entry("dir\\sub\\file.txt");
    EXPECT_STREQ("dir/sub/file.txt", entry.GetPath());
    EXPECT_STREQ("file.txt", entry.GetFileName());
    EXPECT_EQ(GetFileSystem().GetLocalHandler(), entry.GetHandler());

    // Too long to fit: never cut to another file's name, the entry stays unbound and every operation fails.
    WriteText(Path("x"), "other file");
    const std::string longPath = Path("x") + std::string(1500, 'x');
    FileEntry longEntry(longPath.c_str());
    EXPECT_EQ(1039u, std::strlen(longEntry.GetPath()));
    EXPECT_EQ(kFileErrorNameTooLong, longEntry.GetError());
    EXPECT_EQ(nullptr, longEntry.GetHandler());
    EXPECT_FALSE(longEntry.Exists());
    EXPECT_FALSE(longEntry.Delete(false));
    FileAccessor longAccessor;
    EXPECT_FALSE(longAccessor.Open(longEntry, kFileOpenWrite, 0));
    EXPECT_EQ(kFileErrorNameTooLong, longAccessor.GetEntry().GetError());
    EXPECT_EQ("other file", ReadText(Path("x")));
    const std::string exactPath = "/" + std::string(1038, 'y');
    EXPECT_NE(nullptr, FileEntry(exactPath.c_str()).GetHandler());

    // Copies never share the open-file handle.
    WriteText(Path("f"), "abc");
    FileEntry file(Path("f").c_str());
    ASSERT_TRUE(GetFileSystem().GetLocalHandler()->Open(file, kFileOpenRead, 0));
    FileEntry copy(file);
    EXPECT_EQ(nullptr, copy.GetHandle());
    EXPECT_EQ(kFileErrorNone, copy.GetError());
    EXPECT_TRUE(GetFileSystem().GetLocalHandler()->Close(file));
}

TEST_F(LocalFileSystemTest, AbsolutePaths)
{
    FileSystem& fileSystem = GetFileSystem();
    EXPECT_TRUE(fileSystem.IsAbsolutePath("/x"));
    EXPECT_FALSE(fileSystem.IsAbsolutePath("x"));
    EXPECT_EQ(CoreString("/abs/x"), fileSystem.ToAbsolutePath("/abs/x"));
    EXPECT_EQ(CorePath("rel/x"), fileSystem.ToAbsolutePath("rel/x"));
    EXPECT_EQ(CorePath("home/x"), fileSystem.ToAbsolutePath("~/x"));
    EXPECT_EQ(CorePath("homex"), fileSystem.ToAbsolutePath("~x"));
}

TEST_F(LocalFileSystemTest, OpenModesReadAndWrite)
{
    FileAccessor writer;
    ASSERT_TRUE(writer.Open(FileEntry(Path("a.bin").c_str()), kFileOpenWrite, 0));
    uint64_t count = 0;
    EXPECT_TRUE(writer.Write(5, "hello", &count));
    EXPECT_EQ(5u, count);
    EXPECT_TRUE(writer.Close());

    FileAccessor appender;
    ASSERT_TRUE(appender.Open(FileEntry(Path("a.bin").c_str()), kFileOpenAppend, 0));
    EXPECT_EQ(5u, appender.Position());
    EXPECT_TRUE(appender.Write(3, "!!!", &count));
    EXPECT_TRUE(appender.Close());
    EXPECT_EQ("hello!!!", ReadText(Path("a.bin")));

    FileAccessor reader;
    ASSERT_TRUE(reader.Open(FileEntry(Path("a.bin").c_str()), kFileOpenRead, 0));
    char buffer[8] = {};
    EXPECT_TRUE(reader.ReadAt(6, 8, buffer, &count));
    EXPECT_EQ(2u, count);
    EXPECT_FALSE(reader.Read(8, buffer, &count)); // at the end: false with nothing read
    EXPECT_EQ(0u, count);
    EXPECT_TRUE(reader.Seek(1, static_cast<FileOrigin>(7))); // unknown origins seek from the start
    EXPECT_EQ(1u, reader.Position());
    EXPECT_EQ(8u, reader.Size());

    // Read-write creates a missing file empty; reading a missing file fails with "not found".
    FileAccessor created;
    EXPECT_TRUE(created.Open(FileEntry(Path("new.bin").c_str()), kFileOpenReadWrite, 0));
    EXPECT_EQ(0u, created.Size());
    // Read-write on an existing file keeps its contents.
    FileAccessor kept;
    EXPECT_TRUE(kept.Open(FileEntry(Path("a.bin").c_str()), kFileOpenReadWrite, 0));
    EXPECT_EQ(8u, kept.Size());
    EXPECT_TRUE(kept.Close());
    EXPECT_EQ("hello!!!", ReadText(Path("a.bin")));
    // A read-write open that fails on an existing path (a folder) does not retry into truncation.
    std::filesystem::create_directories(Path("folder"));
    FileAccessor onFolder;
    EXPECT_FALSE(onFolder.Open(FileEntry(Path("folder").c_str()), kFileOpenReadWrite, 0));
    FileAccessor missing;
    EXPECT_FALSE(missing.Open(FileEntry(Path("missing").c_str()), kFileOpenRead, 0));
    EXPECT_EQ(kFileErrorNotFound, missing.GetEntry().GetError());
    EXPECT_TRUE(missing.Close());

    FileAccessor neverOpened;
    EXPECT_TRUE(neverOpened.Close());
}

TEST_F(LocalFileSystemTest, CreateAsFileNeverTruncates)
{
    WriteText(Path("existing"), "keep");
    FileEntry existing(Path("existing").c_str());
    EXPECT_FALSE(existing.CreateAsFile());
    EXPECT_EQ(kFileErrorAlreadyExists, existing.GetError());
    EXPECT_EQ("keep", ReadText(Path("existing")));

    FileEntry fresh(Path("fresh").c_str());
    EXPECT_TRUE(fresh.CreateAsFile());
    EXPECT_TRUE(fresh.Exists());
    EXPECT_FALSE(fresh.IsDirectory());

    FileEntry folder(Path("folder").c_str());
    EXPECT_TRUE(folder.CreateDirectory());
    EXPECT_TRUE(folder.IsExistingDirectory());
    EXPECT_FALSE(folder.CreateDirectory());
    EXPECT_EQ(kFileErrorAlreadyExists, folder.GetError());
}

TEST_F(LocalFileSystemTest, EnumerateFiltersAndRecursion)
{
    std::filesystem::create_directories(Path("t/sub/deeper"));
    std::filesystem::create_directories(Path("t/.git"));
    std::filesystem::create_directories(Path("t/CVS"));
    for (const char* name : {"t/a.txt", "t/.hidden", "t/notes.txt~", "t/cvsfile", "t/x.TMP", "t/sub/b.txt", "t/sub/deeper/c"})
        WriteText(Path(name), "12345");

    EXPECT_EQ((std::vector<std::string>{"t/.git", "t/.hidden", "t/CVS", "t/a.txt", "t/cvsfile", "t/notes.txt~", "t/sub",
                                        "t/x.TMP"}),
              List("t", false, 0));
    EXPECT_EQ((std::vector<std::string>{"t/a.txt", "t/cvsfile", "t/sub", "t/x.TMP"}),
              List("t", false, kEnumerateSkipVersionControl));
    EXPECT_EQ((std::vector<std::string>{"t/CVS", "t/sub"}), List("t", false, kEnumerateSkipFiles | kEnumerateSkipHiddenFiles | kEnumerateSkipHiddenDirectories));
    EXPECT_EQ((std::vector<std::string>{"t/.git", "t/.hidden", "t/CVS", "t/a.txt", "t/cvsfile", "t/notes.txt~", "t/sub"}),
              List("t", false, kEnumerateSkipTemporaryFiles));
    const std::vector<std::string> all = List("t", true, 0);
    EXPECT_NE(all.end(), std::find(all.begin(), all.end(), "t/sub/deeper/c"));
    EXPECT_EQ(11u, all.size());

    // Size only: nothing listed, sizes added through every level.
    FileEntry entry(Path("t").c_str());
    uint64_t total = 0;
    DirectoryListing listing;
    EXPECT_TRUE(entry.GetHandler()->Enumerate(entry, &listing, true, &total, kEnumerateSizeOnly));
    EXPECT_EQ(0u, listing.size());
    EXPECT_EQ(7u * 5u, total);

    DirectoryListing none;
    EXPECT_FALSE(GetFileSystem().Enumerate(Path("missing").c_str(), none, false, 0));
}

TEST_F(LocalFileSystemTest, ListingKeepsRecordsInPlaceAcrossBlocks)
{
    DirectoryListing listing;
    std::vector<const DirectoryEntryInfo*> records;
    for (int i = 0; i < 100; ++i)
    {
        DirectoryEntryInfo* record = listing.Append();
        ASSERT_NE(nullptr, record);
        std::snprintf(record->path, sizeof(record->path), "%d", i);
        records.push_back(record);
    }
    for (uint32_t i = 0; i < 100; ++i)
    {
        EXPECT_EQ(records[i], &listing[i]);
        EXPECT_EQ(std::to_string(i), listing[i].path);
    }
}

TEST_F(LocalFileSystemTest, DeleteNeverFollowsLinks)
{
    std::filesystem::create_directories(Path("target/inner"));
    WriteText(Path("target/inner/keep.txt"), "x");
    std::filesystem::create_directories(Path("tree/a"));
    WriteText(Path("tree/a/f"), "x");
    ASSERT_EQ(0, symlink(Path("target").c_str(), Path("tree/link").c_str()));

    FileEntry nonEmpty(Path("tree").c_str());
    EXPECT_FALSE(nonEmpty.Delete(false));
    EXPECT_TRUE(nonEmpty.Delete(true));
    EXPECT_FALSE(std::filesystem::exists(Path("tree")));
    EXPECT_TRUE(std::filesystem::exists(Path("target/inner/keep.txt")));

    ASSERT_EQ(0, symlink(Path("target").c_str(), Path("link2").c_str()));
    FileEntry link(Path("link2").c_str());
    EXPECT_TRUE(link.IsSymbolicLink());
    EXPECT_TRUE(link.Delete(true));
    EXPECT_TRUE(std::filesystem::exists(Path("target/inner/keep.txt")));
}

TEST_F(LocalFileSystemTest, MoveReplacesAndKeepsNoBackup)
{
    WriteText(Path("from"), "new");
    WriteText(Path("to"), "old");
    FileEntry from(Path("from").c_str());
    FileEntry to(Path("to").c_str());
    EXPECT_TRUE(from.MoveTo(to, kFileMoveKeepBackup));
    EXPECT_EQ("new", ReadText(Path("to")));
    EXPECT_FALSE(std::filesystem::exists(Path("from")));
    // Only the moved file is left: the backup of the replaced one is gone.
    EXPECT_EQ((std::vector<std::string>{"home", "to"}), List("", false, 0));

    // Onto itself: nothing changes, nothing is lost.
    FileEntry self(Path("to").c_str());
    FileEntry sameText(Path("to").c_str());
    EXPECT_TRUE(self.MoveTo(sameText, kFileMoveReplaceExisting));
    FileEntry dotted(Path("./to").c_str());
    EXPECT_TRUE(self.MoveTo(dotted, kFileMoveReplaceExisting));
    EXPECT_EQ("new", ReadText(Path("to")));

    FileEntry missing(Path("missing").c_str());
    EXPECT_FALSE(missing.MoveTo(to, kFileMoveReplaceExisting));
    EXPECT_EQ("new", ReadText(Path("to")));
}

TEST_F(LocalFileSystemTest, FailedReplaceRestoresTheDestination)
{
    // A folder cannot be renamed into its own subfolder: the move fails after the destination was set
    // aside, and the destination comes back.
    std::filesystem::create_directories(Path("src/inner"));
    WriteText(Path("src/inner/dest"), "old");
    FileEntry from(Path("src").c_str());
    FileEntry to(Path("src/inner/dest").c_str());
    EXPECT_FALSE(from.MoveTo(to, kFileMoveReplaceExisting));
    EXPECT_EQ("old", ReadText(Path("src/inner/dest")));
    EXPECT_EQ((std::vector<std::string>{"src/inner/dest"}), List("src/inner", false, 0));
}

TEST_F(LocalFileSystemTest, LocksNeverBlock)
{
    WriteText(Path("lock"), "x");
    FileEntry first(Path("lock").c_str());
    FileEntry second(Path("lock").c_str());
    EXPECT_FALSE(first.IsLocked());
    ASSERT_TRUE(first.Lock(kFileLockExclusive, nullptr));
    EXPECT_TRUE(second.IsLocked());
    EXPECT_FALSE(second.Lock(kFileLockExclusive, nullptr));
    EXPECT_EQ(nullptr, second.GetHandle()); // a refused lock leaves the entry closed
    FileEntry folder(m_Root.c_str());
    EXPECT_TRUE(folder.IsLocked()); // a folder is locked when a file below it is
    EXPECT_TRUE(first.Lock(kFileUnlock, nullptr));
    EXPECT_FALSE(second.IsLocked());
    EXPECT_FALSE(second.Lock(kFileUnlock, nullptr)); // nothing to release
}

TEST_F(LocalFileSystemTest, QueriesOnFiles)
{
    WriteText(Path("f"), "12345");
    FileEntry file(Path("f").c_str());
    EXPECT_EQ(5u, file.Size());
    const uint64_t modified = file.GetModificationTime();
    EXPECT_GT(modified, static_cast<uint64_t>(DateTime::kUnixEpochTicks));
    // Touching moves the time stamp to now: it is first set back to 2001 so the move shows without waiting.
    const utimbuf old{1000000000, 1000000000};
    ASSERT_EQ(0, utime(Path("f").c_str(), &old));
    EXPECT_EQ(static_cast<uint64_t>(DateTime::FromUnixSeconds(1000000000).ticks), file.GetModificationTime());
    const time_t beforeTouch = time(nullptr);
    EXPECT_TRUE(file.Touch());
    EXPECT_GE(file.GetModificationTime(), static_cast<uint64_t>(DateTime::FromUnixSeconds(beforeTouch).ticks));
    EXPECT_TRUE(file.SetFileFlags(10, 10));
    chmod(Path("f").c_str(), 0444);
    EXPECT_TRUE(file.IsReadOnly());
    chmod(Path("f").c_str(), 0644);
    EXPECT_FALSE(file.IsReadOnly());
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(file, kFileOpenReadWrite, 0));
    EXPECT_TRUE(accessor.SetLength(2));
    EXPECT_EQ(2u, file.Size());

    FileEntry missing(Path("nothing").c_str());
    EXPECT_EQ(0u, missing.GetModificationTime());
    EXPECT_EQ(0u, missing.Size());
    FileEntry resolved;
    EXPECT_FALSE(missing.ResolveSymbolicLink(&resolved));
}

class FakeHandler : public PosixLocalFileSystemHandler
{
public:
    explicit FakeHandler(const char* prefix) : PosixLocalFileSystemHandler(GetFileSystem()), m_Prefix(prefix) {}
    bool ClaimsPath(const char* path) override { return std::strncmp(path, m_Prefix, std::strlen(m_Prefix)) == 0; }
    bool IsAbsolutePath(const char* path) override { return ClaimsPath(path); }
    bool HandlesRelativePaths(const char*) override { return false; }

private:
    const char* m_Prefix;
};

TEST_F(LocalFileSystemTest, MountedHandlersClaimTheirPaths)
{
    FileSystem& fileSystem = GetFileSystem();
    FakeHandler first("mem:/");
    FakeHandler second("mem:/");
    EXPECT_EQ(fileSystem.GetLocalHandler(), fileSystem.FindHandler("mem:/x"));
    EXPECT_TRUE(fileSystem.MountHandler(&first));
    EXPECT_FALSE(fileSystem.MountHandler(&first));
    EXPECT_TRUE(fileSystem.MountHandler(&second));
    EXPECT_EQ(&second, fileSystem.FindHandler("mem:/x"));
    EXPECT_EQ(fileSystem.GetLocalHandler(), fileSystem.FindHandler("/x"));
    EXPECT_TRUE(fileSystem.IsAbsolutePath("mem:/x"));
    EXPECT_EQ(CoreString("mem:/x"), fileSystem.ToAbsolutePath("mem:/x"));
    EXPECT_TRUE(fileSystem.UnmountHandler(&second));
    EXPECT_FALSE(fileSystem.UnmountHandler(&second));
    EXPECT_EQ(&first, fileSystem.FindHandler("mem:/x"));
    EXPECT_TRUE(fileSystem.UnmountHandler(&first));
    EXPECT_FALSE(fileSystem.IsAbsolutePath("mem:/x"));
}

TEST_F(LocalFileSystemTest, CurrentDirectoryAndApplicationPathAreBounded)
{
    FileSystem& fileSystem = GetFileSystem();
    const CoreString previous = fileSystem.SetCurrentDirectory(CoreString(std::string(2000, 'c').c_str()));
    EXPECT_EQ(CoreString(m_Root.c_str()), previous);
    EXPECT_EQ(1039u, fileSystem.GetCurrentDirectory().size());
    fileSystem.SetCurrentDirectory(previous);
    EXPECT_TRUE(fileSystem.GetLastErrorMessage().empty());

    fileSystem.SetApplicationPath("/opt/game/Game.x86_64");
    EXPECT_EQ(CoreString("/opt/game/Game.x86_64"), fileSystem.GetApplicationPath());
    EXPECT_EQ(CoreString("/opt/game"), fileSystem.GetApplicationFolder());
    EXPECT_EQ(CoreString("/opt/game/Game.x86_64_Data"), fileSystem.GetDataFolder());
    EXPECT_EQ(CoreString("/opt/game/Game.x86_64_Data/Managed"), fileSystem.GetManagedFolder());
    fileSystem.SetApplicationPath("");
}
} // namespace
