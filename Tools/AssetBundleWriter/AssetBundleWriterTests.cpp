#include "Tools/AssetBundleWriter/AssetBundleWriter.h"

#include <gtest/gtest.h>

#include "Modules/AssetBundle/AssetBundle.h"
#include "Modules/AssetBundle/AssetBundleModule.h"
#include "Modules/AssetBundle/AssetBundleNames.h"
#include "Runtime/Loading/LoadingFileTestSupport.h"
#include "Runtime/Serialize/Archive/ArchiveReader.h"

namespace
{
TestClassRegistration s_RegisterFileTestClasses(&RegisterSerializedFileTestClasses);
TestClassRegistration s_RegisterBundle([] { RegisterAssetBundleClasses("AssetBundle"); });
typedef LoadingFileTest AssetBundleWriterTest;
}

// A bundle's serialized file and a resource file packed both ways: the archive lists both under their
// names, gives back the same bytes, and the serialized file opens with the bundle object first.
TEST_F(AssetBundleWriterTest, BundleArchivesInEveryCompression)
{
    const CoreString path = GetBundleArchiveFilePath("CAB-1234", "CAB-1234");
    EXPECT_STREQ(path.c_str(), "archive:/CAB-1234/CAB-1234");
    AssetBundle* bundle = MakeTestObject<AssetBundle>("bundle");
    FileTestAsset* asset = MakeTestObject<FileTestAsset>("wall");
    bundle->m_Container.emplace(CoreString("assets/wall.png"), AssetInfo{0, 0, PPtr<Object>(asset)});
    std::vector<uint8_t> serialized;
    ASSERT_TRUE(WriteAssetBundleFileBytes(path, *bundle, {asset}, serialized));
    DeleteObject(asset);
    DeleteObject(bundle);
    std::vector<BundleArchiveFile> files = {{"CAB-1234", true, serialized},
                                            {"CAB-1234.resS", false, std::vector<uint8_t>(200000, 7)}};
    for (BundleCompression compression : {BundleCompression::kNone, BundleCompression::kLZ4Chunked})
    {
        const CoreString archivePath = CorePath(Format("bundle%d", static_cast<int>(compression)).c_str());
        ASSERT_TRUE(WriteBundleArchive(archivePath, files, compression));
        ArchiveReader* reader = new ArchiveReader(kMemFile);
        ASSERT_EQ(reader->OpenFromPath(archivePath, 0), 0);
        ASSERT_EQ(reader->GetNodes().size(), 2u);
        for (size_t i = 0; i < files.size(); ++i)
        {
            const ArchiveNode& node = reader->GetNodes()[i];
            EXPECT_STREQ(node.path.c_str(), files[i].name.c_str());
            std::vector<uint8_t> bytes(node.size);
            uint64_t got = 0;
            ASSERT_TRUE(reader->ReadAt(node.offset, node.size, bytes.data(), &got));
            EXPECT_EQ(bytes, files[i].bytes);
        }
        reader->Release();
    }
    MemorySerializedFile file(serialized);
    ASSERT_EQ(file.Result(), 0);
    ASSERT_EQ(file.File().GetObjects().size(), 2u);
    EXPECT_TRUE(file.File().HasObject(1));
    EXPECT_TRUE(file.File().HasObject(2));
}
