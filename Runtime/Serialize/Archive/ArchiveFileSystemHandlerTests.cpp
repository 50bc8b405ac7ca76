#include "Runtime/Serialize/Archive/ArchiveFileSystemHandler.h"

#include <gtest/gtest.h>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/Archive/ArchiveCreator.h"
#include "Runtime/Serialize/Archive/ArchiveTestSupport.h"
#include "Runtime/VirtualFileSystem/ArchiveRedirectFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

using namespace ArchiveTest;

namespace
{
class ArchiveHandlerTest : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        m_Handler = new ArchiveFileSystemHandler(kMemFile, (m_Root + "/data/").c_str());
        ASSERT_TRUE(GetFileSystem().MountHandler(m_Handler));
    }
    void TearDown() override
    {
        GetFileSystem().UnmountHandler(m_Handler);
        delete m_Handler;
        TestTemporaryFolder::TearDown();
    }

    // An LZ4 archive whose nodes hold "<path>:" repeated, written at relative path name.
    Bytes MakeArchive(const std::string& name, const std::vector<std::pair<std::string, uint32_t>>& nodes)
    {
        ArchiveCreator creator;
        EXPECT_TRUE(creator.Open(CorePath(name), false));
        EXPECT_TRUE(creator.BeginChunkedBlock(kCompressionLZ4, 1, 4096));
        for (const auto& node : nodes)
        {
            const Bytes bytes = Content(node.first + "@" + name);
            EXPECT_TRUE(creator.AddNodeWithData(CoreString(node.first.c_str()), node.second, bytes.data(),
                                                (node.second & kNodeDirectory) != 0 ? 0 : uint32_t(bytes.size())));
        }
        EXPECT_TRUE(creator.Finalize(nullptr));
        return ReadFile(Path(name));
    }

    static Bytes Content(const std::string& seed)
    {
        Bytes out;
        while (out.size() < 10000)
            out.insert(out.end(), seed.begin(), seed.end());
        return out;
    }

    // The whole file read through the file system, or "<absent>".
    std::string ReadThroughFileSystem(const std::string& path)
    {
        FileEntry entry(path.c_str());
        FileAccessor file;
        if (!file.Open(entry, kFileOpenRead, 0))
            return "<absent>";
        std::string out(file.Size(), '\0');
        uint64_t got = 0;
        EXPECT_TRUE(file.Read(out.size(), out.data(), &got));
        out.resize(got);
        return out;
    }

    std::vector<std::string> List(const std::string& path, bool recursive, uint32_t flags, bool* ok = nullptr)
    {
        FileEntry entry(path.c_str());
        DirectoryListing listing;
        const bool result = m_Handler->Enumerate(entry, &listing, recursive, nullptr, flags);
        if (ok != nullptr)
            *ok = result;
        std::vector<std::string> out;
        for (uint32_t i = 0; i < listing.size(); ++i)
            out.push_back(listing[i].path);
        return out;
    }

    static std::string ContentText(const std::string& seed) { const Bytes b = Content(seed); return std::string(b.begin(), b.end()); }

    ArchiveFileSystemHandler* m_Handler = nullptr;
};
} // namespace

TEST_F(ArchiveHandlerTest, NodesOpenAsFilesUnderThePrefixAndTheArchiveFolder)
{
    std::filesystem::create_directories(Path("x"));
    MakeArchive("x/d", {{"a", kNodeDirectory}, {"a/b", 0}, {"n", kNodeSerializedFile}});
    ASSERT_TRUE(m_Handler->MountArchiveFile(CorePath("x/d"), nullptr));
    EXPECT_TRUE(m_Handler->HasMountedArchives());
    EXPECT_STREQ("Archive", GetFileSystem().FindHandler(Path("data/a/b").c_str())->GetName());

    const std::string expected = ContentText("a/b@x/d");
    EXPECT_EQ(expected, ReadThroughFileSystem(Path("data") + "/a/b"));
    EXPECT_EQ(expected, ReadThroughFileSystem(Path("data") + "a/b"));
    // A path under the archive file's folder resolves relative to it.
    EXPECT_EQ(ContentText("n@x/d"), ReadThroughFileSystem(Path("x/n")));
    EXPECT_EQ("<absent>", ReadThroughFileSystem(Path("data/zzz")));

    FileEntry node(Path("data/a/b").c_str());
    EXPECT_TRUE(node.Exists());
    EXPECT_FALSE(node.IsDirectory());
    EXPECT_EQ(expected.size(), m_Handler->Size(node));
    FileEntry folder(Path("data/a").c_str());
    EXPECT_TRUE(folder.IsDirectory());
    CoreString parent;
    EXPECT_TRUE(m_Handler->GetParentDirectory(node.GetPath(), parent));
    EXPECT_EQ(Path("data/a"), parent.c_str());
    EXPECT_STREQ((Path("data") + "/rel").c_str(), m_Handler->ToAbsolutePath("rel").c_str());

    // Seeks stay strictly inside the node; writes and changes fail.
    FileAccessor file;
    ASSERT_TRUE(file.Open(node, kFileOpenRead, 0));
    EXPECT_TRUE(file.Seek(int64_t(expected.size()) - 1, kFileOriginBegin));
    EXPECT_FALSE(file.Seek(int64_t(expected.size()), kFileOriginBegin));
    uint64_t written = 7;
    EXPECT_FALSE(file.Write(1, "x", &written));
    EXPECT_EQ(0u, written);
    EXPECT_FALSE(file.SetLength(5));
    FileAccessor writer;
    FileEntry writeEntry(Path("data/a/b").c_str());
    EXPECT_FALSE(writer.Open(writeEntry, kFileOpenWrite, 0));
    EXPECT_EQ(kFileErrorNone, writer.GetEntry().GetError());
    EXPECT_FALSE(node.CreateAsFile());
    EXPECT_FALSE(node.Delete(false));
    FileEntry other(Path("data/c").c_str());
    EXPECT_FALSE(node.MoveTo(other, 0));
}

TEST_F(ArchiveHandlerTest, MountingOrderDecidesWhoAnswers)
{
    MakeArchive("one.tolvo", {{"shared", 0}, {"only1", 0}});
    MakeArchive("two.tolvo", {{"shared", 0}, {"only2", 0}});
    // Files beside a mounted archive stay with the local disk.
    WriteText(Path("beside.txt"), "local");
    ASSERT_TRUE(m_Handler->MountArchiveFile(CorePath("one.tolvo"), nullptr));
    ASSERT_TRUE(m_Handler->MountArchiveFile(CorePath("two.tolvo"), nullptr));
    EXPECT_FALSE(m_Handler->MountArchiveFile(CorePath("one.tolvo"), nullptr));
    EXPECT_EQ(ContentText("shared@two.tolvo"), ReadThroughFileSystem(Path("data/shared")));
    EXPECT_EQ("local", ReadThroughFileSystem(Path("beside.txt")));
    EXPECT_EQ(ContentText("only1@one.tolvo"), ReadThroughFileSystem(Path("only1")));

    // An open file keeps its archive alive across the unmount.
    FileEntry entry(Path("data/only2").c_str());
    FileAccessor open;
    ASSERT_TRUE(open.Open(entry, kFileOpenRead, 0));
    ASSERT_TRUE(m_Handler->UnmountArchiveFile(CorePath("two.tolvo")));
    EXPECT_FALSE(m_Handler->UnmountArchiveFile(CorePath("two.tolvo")));
    std::string bytes(100, '\0');
    uint64_t got = 0;
    EXPECT_TRUE(open.Read(100, bytes.data(), &got));
    EXPECT_EQ(ContentText("only2@two.tolvo").substr(0, 100), bytes);
    open.Close();

    // The path the later archive took over is gone with it; the earlier one does not come back.
    EXPECT_EQ("<absent>", ReadThroughFileSystem(Path("data/shared")));
    EXPECT_EQ(ContentText("only1@one.tolvo"), ReadThroughFileSystem(Path("data/only1")));

    // A mount prefix is put in front of every node path.
    ASSERT_TRUE(m_Handler->MountArchiveFile(CorePath("two.tolvo"), "sub/"));
    EXPECT_EQ(ContentText("shared@two.tolvo"), ReadThroughFileSystem(Path("data/sub/shared")));
}

TEST_F(ArchiveHandlerTest, Enumerate)
{
    bool ok = true;
    EXPECT_TRUE(List(Path("data"), false, 0, &ok).empty());
    EXPECT_FALSE(ok);
    MakeArchive("e.tolvo", {{"a", kNodeDirectory}, {"a/b", kNodeDirectory}, {"a/b/c", 0}, {"a/b.txt", 0},
                            {"a/b/.hidden", 0}, {"a/b/CVS", 0}, {"a/b/backup~", 0}, {"a/b/x.TMP", 0},
                            {"a/b/y.tmp", kNodeDirectory}, {"top", 0}});
    ASSERT_TRUE(m_Handler->MountArchiveFile(CorePath("e.tolvo"), nullptr));
    EXPECT_EQ((std::vector<std::string>{"a", "top"}), List("", false, 0));
    EXPECT_EQ(10u, List("", true, 0).size());
    EXPECT_EQ((std::vector<std::string>{"a/b/.hidden", "a/b/CVS", "a/b/backup~", "a/b/c", "a/b/x.TMP", "a/b/y.tmp"}),
              List("a/b", false, 0));
    EXPECT_EQ((std::vector<std::string>{"a/b/c", "a/b/x.TMP", "a/b/y.tmp"}), List("a/b", false, kEnumerateSkipVersionControl));
    EXPECT_EQ((std::vector<std::string>{"a/b/.hidden", "a/b/CVS", "a/b/backup~", "a/b/c", "a/b/y.tmp"}),
              List("a/b", false, kEnumerateSkipTemporaryFiles));
    EXPECT_EQ((std::vector<std::string>{"a/b/y.tmp"}), List("a/b", false, kEnumerateSkipFiles));
    // A path under the prefix is reported with the archive's folder.
    EXPECT_EQ((std::vector<std::string>{m_Root + "/a", m_Root + "/top"}), List(Path("data/"), false, 0));
    EXPECT_EQ((std::vector<std::string>{m_Root + "/a/b.txt"}), List(Path("data/a"), false, kEnumerateSkipDirectories));
    List("nothing/here", false, 0, &ok);
    EXPECT_FALSE(ok);
    FileEntry all(Path("data").c_str());
    uint64_t total = 0;
    EXPECT_TRUE(m_Handler->Enumerate(all, nullptr, true, &total, kEnumerateSizeOnly));
    uint64_t expected = 0;
    for (const char* name : {"a/b/c", "a/b.txt", "a/b/.hidden", "a/b/CVS", "a/b/backup~", "a/b/x.TMP", "top"})
        expected += Content(std::string(name) + "@e.tolvo").size();
    EXPECT_EQ(expected, total);
}

TEST_F(ArchiveHandlerTest, MemoryArchivesAndFileDataLocation)
{
    const Bytes bytes = MakeArchive("mem.tolvo", {{"inmem", 0}});
    void* first = MallocWithLabel(bytes.size(), 16, kMemFile);
    std::memcpy(first, bytes.data(), bytes.size());
    Bytes second = bytes;
    ASSERT_TRUE(m_Handler->MountMemoryArchive(first, bytes.size(), true));
    EXPECT_FALSE(m_Handler->MountMemoryArchive(first, bytes.size(), true));
    ASSERT_TRUE(m_Handler->MountMemoryArchive(second.data(), second.size(), false));
    EXPECT_EQ(ContentText("inmem@mem.tolvo"), ReadThroughFileSystem(Path("data/inmem")));
    FileEntry entry(Path("data/inmem").c_str());
    CoreString path;
    uint64_t offset = 0, size = 0;
    // Memory archives lie in no plain file.
    EXPECT_FALSE(m_Handler->GetPhysicalLocation(entry, path, offset, size));
    EXPECT_TRUE(m_Handler->UnmountMemoryArchive(first));
    EXPECT_FALSE(m_Handler->UnmountMemoryArchive(first));
    EXPECT_TRUE(m_Handler->UnmountMemoryArchive(second.data()));
    EXPECT_EQ("<absent>", ReadThroughFileSystem(Path("data/inmem")));

    // Not an archive: nothing is mounted.
    Bytes junk(100, 'j');
    EXPECT_FALSE(m_Handler->MountMemoryArchive(junk.data(), junk.size(), false));

    // A stored archive on disk maps its nodes to the file.
    ArchiveCreator creator;
    ASSERT_TRUE(creator.Open(CorePath("plain.tolvo"), true));
    ASSERT_TRUE(creator.BeginChunkedBlock(kCompressionNone, 1, 4096));
    const Bytes content = Content("plain");
    ASSERT_TRUE(creator.AddNodeWithData("p", 0, content.data(), uint32_t(content.size())));
    ASSERT_TRUE(creator.Finalize(nullptr));
    ASSERT_TRUE(m_Handler->MountArchiveFile(CorePath("plain.tolvo"), nullptr));
    FileEntry plain(Path("data/p").c_str());
    ASSERT_TRUE(m_Handler->GetPhysicalLocation(plain, path, offset, size));
    EXPECT_EQ(Path("plain.tolvo"), path.c_str());
    EXPECT_EQ(content.size(), size);
    const Bytes file = ReadFile(Path("plain.tolvo"));
    EXPECT_EQ(content, Bytes(file.begin() + offset, file.begin() + offset + size));
}

TEST_F(ArchiveHandlerTest, TheArchiveRouterDrivesArchiveHandlers)
{
    MakeArchive("routed.tolvo", {{"inside", 0}});
    RegisterArchiveFileSystemHandlerFunctions();
    ArchiveRedirectFileSystemHandler router(kMemFile, "archive:/");
    ASSERT_TRUE(router.MountArchiveFile(CorePath("routed.tolvo")));
    ArchiveFileSystemHandler* handler = static_cast<ArchiveFileSystemHandler*>(router.GetArchiveHandler());
    ASSERT_NE(nullptr, handler);
    EXPECT_STREQ(kArchiveHandlerName, handler->GetName());
    EXPECT_TRUE(handler->HasMountedArchives());
    FileEntry entry("archive:/inside");
    EXPECT_TRUE(handler->Exists(entry));
    router.UnmountArchiveFile(CorePath("routed.tolvo"));
    EXPECT_FALSE(handler->HasMountedArchives());
    router.UnmountIfUnused();
}
