#include "Runtime/VirtualFileSystem/DirectoryWalker.h"

#include <unistd.h>

#include <algorithm>

#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
class DirectoryWalkerTest : public TestTemporaryFolder
{
protected:
    struct Visits
    {
        std::string root;
        std::vector<std::string> paths;
        bool descend = true;
    };
    static bool Visit(const DirectoryEntryInfo* entry, void* userData)
    {
        Visits* visits = static_cast<Visits*>(userData);
        visits->paths.push_back(std::string(entry->path).substr(visits->root.size() + 1));
        return visits->descend;
    }
    // Index of a visited path, or -1.
    static int IndexOf(const Visits& visits, const std::string& path)
    {
        auto it = std::find(visits.paths.begin(), visits.paths.end(), path);
        return it == visits.paths.end() ? -1 : static_cast<int>(it - visits.paths.begin());
    }
};

TEST_F(DirectoryWalkerTest, VisitsAFoldersEntriesBeforeItsSubfolders)
{
    std::filesystem::create_directories(Path("r/a/deep"));
    std::filesystem::create_directories(Path("r/b"));
    WriteText(Path("r/f"), "x");
    WriteText(Path("r/a/g"), "x");
    WriteText(Path("r/a/deep/h"), "x");
    DirectoryWalker walker;
    walker.AddRoot(Path("r").c_str(), nullptr);
    Visits visits;
    visits.root = m_Root;
    EXPECT_TRUE(walker.Walk(&Visit, &visits, 0));
    EXPECT_EQ(6u, visits.paths.size());
    for (const char* top : {"r/a", "r/b", "r/f"})
        EXPECT_LT(IndexOf(visits, top), IndexOf(visits, "r/a/g")) << top;
    EXPECT_LT(IndexOf(visits, "r/a/g"), IndexOf(visits, "r/a/deep/h"));

    Visits shallow;
    shallow.root = m_Root;
    shallow.descend = false;
    walker.Walk(&Visit, &shallow, 0);
    EXPECT_EQ(3u, shallow.paths.size());

    walker.ClearRoots();
    EXPECT_EQ(0u, walker.GetRootCount());
}

TEST_F(DirectoryWalkerTest, LinkLoopsEndTheWalk)
{
    std::filesystem::create_directories(Path("r/a"));
    ASSERT_EQ(0, symlink(Path("r").c_str(), Path("r/a/up").c_str()));
    DirectoryWalker walker;
    walker.AddRoot(CorePath("r"), nullptr);
    Visits visits;
    visits.root = m_Root;
    EXPECT_TRUE(walker.Walk(&Visit, &visits, 0));
    EXPECT_EQ((std::vector<std::string>{"r/a", "r/a/up"}), visits.paths);
}
} // namespace
