#include "Runtime/Loading/ResourceImage.h"

#include <gtest/gtest.h>

#include "Runtime/Loading/BlockArrayCacheReader.h"
#include "Runtime/Loading/BlockReadCursor.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
class ResourceImageTest : public TestTemporaryFolder
{
protected:
    // A cursor begun on a one-block memory source, holding the images.
    void BeginCursor(BlockReadCursor& cursor, ResourceImage* images[kResourceGroupCount])
    {
        cursor.Begin(&m_Source, 0, 4);
        cursor.SetResourceImages(images[0], images[1], images[2]);
    }

    char m_Block[4] = {};
    char* m_Blocks[1] = {m_Block};
    BlockArrayCacheReader m_Source{m_Blocks, 4, 256};
};
}

TEST_F(ResourceImageTest, GroupSlotsFollowTheCompanionFiles)
{
    const std::string file = Path("sharedassets0.assets");
    WriteText(file + ".res", "0123456789");
    WriteText(file + ".resS", "streamed");
    ResourceImage* images[kResourceGroupCount];
    LoadResourceImages(CoreString(file.c_str()), images);
    EXPECT_EQ(images[kResourceGroupShared], nullptr);
    ASSERT_NE(images[kResourceGroupResource], nullptr);
    EXPECT_EQ(images[kResourceGroupStreamed], nullptr); // never loaded, even when the file exists
    EXPECT_EQ(images[kResourceGroupResource]->GetSize(), 10u);

    LogTestCapture capture;
    BlockReadCursor cursor;
    BeginCursor(cursor, images);
    const char* data = static_cast<const char*>(cursor.GetResourceImageData(kResourceGroupResource, 3, 7));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, 7), "3456789");
    EXPECT_TRUE(capture.Entries().empty());

    EXPECT_EQ(cursor.GetResourceImageData(kResourceGroupShared, 0), nullptr);
    auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, std::string("Resource image for '") + "none" + "' couldn't be loaded!");
    EXPECT_EQ(entries[0].mode, kLogModeError);
    cursor.End();
    DestroyResourceImages(images);
    EXPECT_EQ(images[kResourceGroupResource], nullptr);
}

// Stored offsets are outside data: every lookup is checked against the image, without wrap-around.
TEST_F(ResourceImageTest, LookupsOutsideTheImageAreRefused)
{
    const std::string file = Path("level1");
    WriteText(file + ".resG", std::string(100, 'g'));
    WriteText(file + ".res", "");
    ResourceImage* images[kResourceGroupCount];
    LoadResourceImages(CoreString(file.c_str()), images);
    ASSERT_NE(images[kResourceGroupResource], nullptr);
    EXPECT_EQ(images[kResourceGroupResource]->GetSize(), 0u);

    BlockReadCursor cursor;
    BeginCursor(cursor, images);
    struct Case
    {
        int group;
        uint32_t offset;
        uint32_t size;
        bool valid;
    };
    const Case cases[] = {
        {kResourceGroupShared, 100, 0, true},         {kResourceGroupShared, 90, 10, true},
        {kResourceGroupShared, 90, 11, false},        {kResourceGroupShared, 101, 0, false},
        {kResourceGroupShared, 0xFFFFFFF0u, 0x20, false}, {kResourceGroupResource, 0, 0, true},
        {kResourceGroupResource, 0, 1, false},        {7, 0, 0, false},
    };
    for (const Case& test : cases)
    {
        LogTestCapture capture;
        const void* data = cursor.GetResourceImageData(test.group, test.offset, test.size);
        EXPECT_EQ(data != nullptr, test.valid) << test.group << " " << test.offset << " " << test.size;
        EXPECT_EQ(capture.Entries().empty(), test.valid);
    }
    cursor.End();
    DestroyResourceImages(images);
}
