#include "Runtime/VirtualFileSystem/ChainFileSystemHandler.h"

#include <algorithm>

#include "Runtime/VirtualFileSystem/TestFileSystemHandlers.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
// The chain of the local disk and an archive-like overlay serving the folder "archive" under "Data".
class ChainTest : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        std::filesystem::create_directories(Path("Data/dir"));
        std::filesystem::create_directories(Path("archive/dir"));
        WriteText(Path("Data/both"), "loose");
        WriteText(Path("Data/looseOnly"), "loose only");
        WriteText(Path("Data/dir/x"), "1");
        WriteText(Path("archive/both"), "archived!");
        WriteText(Path("archive/dir/x"), "2");
        WriteText(Path("archive/dir/y"), "3");
        m_Overlay = std::make_unique<TestOverlayHandler>(Path("Data"), Path("archive"));
        m_Chain.Add(GetFileSystem().GetLocalHandler());
        m_Chain.Add(m_Overlay.get());
    }

    FileEntry Bind(const std::string& relative)
    {
        FileEntry entry;
        entry.AssignWithHandler(Path(relative).c_str(), &m_Chain);
        return entry;
    }

    std::string ReadThrough(const std::string& relative)
    {
        FileAccessor accessor;
        if (!accessor.Open(Bind(relative), kFileOpenRead, 0))
            return "<failed>";
        char buffer[64] = {};
        uint64_t count = 0;
        accessor.Read(sizeof(buffer), buffer, &count);
        return std::string(buffer, count);
    }

    std::unique_ptr<TestOverlayHandler> m_Overlay;
    ChainFileSystemHandler m_Chain;
};

TEST_F(ChainTest, ArchiveShadowsLooseFiles)
{
    EXPECT_EQ("archived!", ReadThrough("Data/both"));
    EXPECT_EQ("loose only", ReadThrough("Data/looseOnly"));
    EXPECT_EQ("<failed>", ReadThrough("Data/none"));

    FileEntry both = Bind("Data/both");
    EXPECT_EQ(&m_Chain, both.GetHandler());
    EXPECT_EQ(9u, both.Size());
    EXPECT_TRUE(both.Exists());
    EXPECT_TRUE(Bind("Data/dir").IsDirectory());
    EXPECT_EQ(10u, Bind("Data/looseOnly").Size());
    EXPECT_EQ(0u, Bind("Data/none").Size());
    EXPECT_FALSE(Bind("Data/none").IsDirectory());

    // The chain binds without the members' binding: no case correction.
    FileEntry upper = Bind("DATA/Both");
    EXPECT_EQ(Path("DATA/Both"), upper.GetPath());
}

TEST_F(ChainTest, EnumerateListsEveryMemberArchiveFirst)
{
    FileEntry dir = Bind("Data/dir");
    DirectoryListing listing;
    uint64_t total = 0;
    EXPECT_TRUE(m_Chain.Enumerate(dir, &listing, false, &total, 0));
    std::vector<std::string> names;
    for (uint32_t i = 0; i < listing.size(); ++i)
        names.push_back(std::filesystem::path(listing[i].path).filename().string());
    ASSERT_EQ(3u, names.size());
    std::sort(names.begin(), names.begin() + 2);
    EXPECT_EQ((std::vector<std::string>{"x", "y", "x"}), names);
}

TEST_F(ChainTest, CreatingAndDeletingReachTheDiskAfterTheArchiveRefuses)
{
    FileEntry folder = Bind("Data/newFolder");
    EXPECT_TRUE(folder.CreateAsDirectory());
    EXPECT_TRUE(std::filesystem::is_directory(Path("Data/newFolder")));
    EXPECT_TRUE(folder.Delete(false));
    EXPECT_FALSE(std::filesystem::exists(Path("Data/newFolder")));
    EXPECT_FALSE(Bind("Data/none").Delete(false));
}

TEST(ChainEmptyTest, AnswersNothing)
{
    ChainFileSystemHandler chain;
    FileEntry entry;
    entry.AssignWithHandler("/anything", &chain);
    EXPECT_FALSE(chain.Open(entry, kFileOpenRead, 0));
    EXPECT_TRUE(chain.Close(entry));
    EXPECT_FALSE(chain.Exists(entry));
    EXPECT_EQ(0u, chain.Size(entry));
    EXPECT_EQ(0u, chain.GetModificationTime(entry));
    EXPECT_FALSE(chain.ClaimsPath("/anything"));
    EXPECT_EQ(CoreString("rel"), chain.ToAbsolutePath("rel"));
    EXPECT_TRUE(chain.GetContentHash(entry) == Hash128());
    EXPECT_EQ(nullptr, chain.GetLastPathComponent("/a/b"));
    EXPECT_STREQ("Chain", chain.GetName());
}

TEST(ChainListTest, AddRemoveAndSetSingle)
{
    ChainFileSystemHandler chain;
    ChainFileSystemHandler a, b;
    chain.Add(&a);
    chain.Add(&b);
    chain.Add(&a);
    EXPECT_EQ(1u, chain.Remove(&a));
    ASSERT_EQ(1u, chain.GetHandlers().size());
    EXPECT_EQ(&b, chain.GetHandlers()[0]);
    chain.SetSingle(&a);
    ASSERT_EQ(1u, chain.GetHandlers().size());
    EXPECT_EQ(&a, chain.GetHandlers()[0]);
    chain.Clear();
    EXPECT_EQ(0u, chain.GetHandlers().size());
}
} // namespace
