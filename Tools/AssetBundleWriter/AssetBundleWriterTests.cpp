#include "Tools/AssetBundleWriter/AssetBundleWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "Modules/AssetBundle/AssetBundle.h"
#include "Modules/AssetBundle/AssetBundleManager.h"
#include "Modules/AssetBundle/AssetBundleManifest.h"
#include "Modules/AssetBundle/AssetBundleModule.h"
#include "Modules/AssetBundle/AssetBundleNames.h"
#include "Runtime/Loading/LoadingFileTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/Archive/ArchiveReader.h"
#include "Runtime/Serialize/Archive/ArchiveTestSupport.h"
#include "Runtime/Utilities/LZMADecompressor.h"
#include "Tools/AssetBundleWriter/AssetBundleDescription.h"
#include "Tools/AssetBundleWriter/LzmaCompressor.h"

namespace
{
TestClassRegistration s_RegisterFileTestClasses(&RegisterSerializedFileTestClasses);
TestClassRegistration s_RegisterBundle([] { RegisterAssetBundleClasses("AssetBundle"); });

class AssetBundleWriterTest : public LoadingFileTest
{
protected:
    void TearDown() override
    {
        LoadingFileTest::TearDown(); // unloads the files before their archives go
        for (ArchiveReader* archive : m_Archives)
            UnmountBundleArchive(archive);
    }
    ArchiveReader* Mount(const CoreString& archivePath)
    {
        ArchiveReader* archive = MountBundleArchive(archivePath);
        EXPECT_NE(archive, nullptr) << archivePath.c_str();
        if (archive != nullptr)
            m_Archives.push_back(archive);
        return archive;
    }
    // An object of a mounted file, loaded through the serialized-file layer.
    template <class T>
    T* Load(const CoreString& path, int64_t localID)
    {
        if (std::find(m_Paths.begin(), m_Paths.end(), path) == m_Paths.end())
            m_Paths.push_back(path);
        return dynamic_cast<T*>(PPtrToObject(IDOf(path, localID)));
    }
    std::vector<ArchiveReader*> m_Archives;
};
} // namespace

// A bundle's serialized file and a resource file packed every way: the archive lists both under their names,
// gives back the same bytes, uses the blocks asked for, and the serialized file opens with the bundle first.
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
    const ArchiveTest::Bytes text = ArchiveTest::Text(300000);
    std::vector<BundleArchiveFile> files = {{"CAB-1234", true, serialized}, {"CAB-1234.resS", false, text}};
    const struct
    {
        BundleCompression compression;
        uint32_t code;
        bool streamed;
        size_t blocks;
    } cases[] = {
        {BundleCompression::kNone, kCompressionNone, false, 3},
        {BundleCompression::kLZ4Chunked, kCompressionLZ4, false, 3},
        {BundleCompression::kLZMAStreamed, kCompressionLZMA, true, 1},
    };
    for (const auto& c : cases)
    {
        const CoreString archivePath = CorePath(Format("bundle%d", static_cast<int>(c.compression)).c_str());
        ASSERT_TRUE(WriteBundleArchive(archivePath, files, c.compression));
        ArchiveReader* reader = new ArchiveReader(kMemFile);
        ASSERT_EQ(reader->OpenFromPath(archivePath, 0), 0);
        ASSERT_EQ(reader->GetBlockTable().blocks.size(), c.blocks);
        for (const ArchiveBlock& block : reader->GetBlockTable().blocks)
        {
            EXPECT_EQ(block.flags & kBlockCompressionMask, c.code);
            EXPECT_EQ((block.flags & kBlockStreamed) != 0, c.streamed);
            if (c.code != kCompressionNone)
            {
                EXPECT_LT(block.compressedSize, block.uncompressedSize);
            }
        }
        ASSERT_EQ(reader->GetNodes().size(), 2u);
        for (size_t i = 0; i < files.size(); ++i)
        {
            const ArchiveNode& node = reader->GetNodes()[i];
            EXPECT_STREQ(node.path.c_str(), files[i].name.c_str());
            EXPECT_EQ(node.flags, files[i].serializedFile ? kNodeSerializedFile : 0u);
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

// The player has no LZMA compressor; the writer installs Debian's, whose blocks the engine's decoder reads
// whole, and uninstalling it brings the player's answer back.
TEST_F(AssetBundleWriterTest, LzmaCompressorBlocksDecodeWithTheEngineDecoder)
{
    SetExtraCompressorMaker(nullptr);
    {
        LogTestCapture log;
        EXPECT_EQ(CreateCompressor(kCompressionLZMA, kMemFile), nullptr);
        EXPECT_TRUE(log.Contains("Compressing this format (1) is not supported on this platform."));
    }
    InstallLzmaCompressor();
    Compressor* compressor = CreateCompressor(kCompressionLZMA, kMemFile);
    ASSERT_NE(compressor, nullptr);
    EXPECT_EQ(CreateCompressor(kCompressionLZ4HC, kMemFile), nullptr); // still only what it knows
    for (size_t size : {size_t(0), size_t(1), size_t(70000)})
    {
        const ArchiveTest::Bytes input = ArchiveTest::Text(size);
        std::vector<uint8_t> stored(compressor->GetMaxCompressedSize(static_cast<uint32_t>(size)));
        uint32_t storedSize = static_cast<uint32_t>(stored.size());
        ASSERT_TRUE(compressor->Compress(input.data(), static_cast<uint32_t>(size), stored.data(), &storedSize));
        LZMADecompressor decoder;
        std::vector<uint8_t> output(size + 1);
        uint32_t consumed = storedSize;
        uint32_t produced = static_cast<uint32_t>(size);
        ASSERT_TRUE(decoder.Decompress(stored.data(), &consumed, output.data(), &produced)) << size;
        output.resize(produced);
        EXPECT_EQ(output, input) << size;
    }
    TOLVO_DELETE(compressor, kMemFile);
    SetExtraCompressorMaker(nullptr);
}

// Scene bundles: one scene named by a scene hash, one by its "BuildPlayer-" name. The manager finds both
// scenes' files inside the mounted archive, and the level files hold the scenes' objects.
TEST_F(AssetBundleWriterTest, SceneBundlesAreFoundByTheManagerAndTheirLevelsLoad)
{
    AssetBundle* bundle = MakeTestObject<AssetBundle>("scenes");
    bundle->m_AssetBundleName.AssignText("scenes", kMemString);
    std::vector<SceneBundleScene> scenes = {
        {"Assets/Scenes/Level1.tolvo", "c0ffee", {MakeTestObject<FileTestAsset>("one")}},
        {"Assets/Scenes/Level2.tolvo", "", {MakeTestObject<FileTestAsset>("two"), MakeTestObject<FileTestAsset>("2b")}},
    };
    const CoreString archivePath = CorePath("scenes.bundle");
    ASSERT_TRUE(WriteSceneBundleArchive(archivePath, "CAB-scenes", *bundle, scenes, BundleCompression::kLZ4Chunked));
    DeleteObject(bundle);
    for (SceneBundleScene& scene : scenes)
        for (Object* object : scene.objects)
            DeleteObject(object);
    ArchiveReader* archive = Mount(archivePath);
    ASSERT_NE(archive, nullptr);
    std::vector<std::string> nodes;
    for (const ArchiveNode& node : archive->GetNodes())
        nodes.push_back(node.path.c_str());
    EXPECT_EQ(nodes, (std::vector<std::string>{"CAB-scenes.sharedAssets", "c0ffee", "BuildPlayer-Level2.sharedAssets",
                                               "BuildPlayer-Level2"}));

    AssetBundle* loaded = Load<AssetBundle>("archive:/CAB-scenes/CAB-scenes.sharedAssets", 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->m_IsStreamedSceneAssetBundle);
    loaded->m_Archive = archive;
    AssetBundleManager manager;
    manager.RegisterAssetBundle(loaded);
    const struct
    {
        const char* name;
        const char* level;
        const char* shared;
        std::vector<std::string> objects;
    } cases[] = {
        {"Assets/Scenes/Level1.tolvo", "archive:/CAB-scenes/c0ffee", "archive:/CAB-scenes/CAB-scenes.sharedAssets",
         {"one"}},
        {"Level2", "archive:/CAB-scenes/BuildPlayer-Level2", "archive:/CAB-scenes/BuildPlayer-Level2.sharedAssets",
         {"two", "2b"}},
    };
    for (const auto& c : cases)
    {
        CoreString scenePath, level, shared;
        ASSERT_TRUE(manager.GetSceneFiles(c.name, scenePath, level, shared)) << c.name;
        EXPECT_STREQ(level.c_str(), c.level);
        EXPECT_STREQ(shared.c_str(), c.shared);
        EXPECT_NE(GetSerializedObjectManager().GetSerializedFileForPath(shared, kManagerLockNone), nullptr);
        for (size_t i = 0; i < c.objects.size(); ++i)
        {
            FileTestAsset* object = Load<FileTestAsset>(level, static_cast<int64_t>(i) + 1);
            ASSERT_NE(object, nullptr) << c.name;
            EXPECT_STREQ(object->GetName(), c.objects[i].c_str());
        }
    }
    m_Paths.push_back("archive:/CAB-scenes/BuildPlayer-Level2.sharedAssets");
    manager.UnregisterAssetBundle(loaded);
}

// The command line writes what its description asks for; the bundle reads back through the mounted archive.
TEST_F(AssetBundleWriterTest, CommandLineWritesTheDescribedBundle)
{
    ArchiveTest::WriteFile(Path("atlas.bin"), ArchiveTest::Noise(5000));
    std::ofstream(Path("textures.txt")) << "# a bundle of two scripts and a resource file\n"
                                           "name textures\n"
                                           "compression lzma\n"
                                           "dependency shared   # needed by the scripts\n"
                                           "script Assets/Scripts/Player.cs Player Game\n"
                                           "script Assets/Scripts/Enemy.cs Enemy\n"
                                           "resource CAB-textures.resS atlas.bin\n"
                                           "main Assets/Scripts/Enemy.cs\n"
                                           "manifest-entry textures 00112233445566778899aabbccddeeff shared\n"
                                           "manifest-entry shared ffeeddccbbaa99887766554433221100 base\n"
                                           "manifest-entry base 0123456789abcdef0123456789abcdef\n";
    auto run = [&](const std::string& description, const std::string& output) {
        const std::string command = "'" + std::string(TOLVO_ASSET_BUNDLE_WRITER) + "' '" + Path(description) + "' '" +
                                    Path(output) + "' 2>/dev/null";
        return std::system(command.c_str());
    };
    ASSERT_EQ(run("textures.txt", "textures.bundle"), 0);
    EXPECT_NE(run("missing.txt", "x.bundle"), 0);

    ArchiveReader* archive = Mount(CorePath("textures.bundle"));
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(archive->GetNodes().size(), 2u);
    EXPECT_STREQ(archive->GetNodes()[0].path.c_str(), "CAB-textures");
    EXPECT_EQ(archive->GetBlockTable().blocks[0].flags & kBlockCompressionMask, kCompressionLZMA);
    std::vector<uint8_t> resource(archive->GetNodes()[1].size);
    uint64_t got = 0;
    ASSERT_TRUE(archive->AcquireFile());
    EXPECT_TRUE(archive->ReadAt(archive->GetNodes()[1].offset, resource.size(), resource.data(), &got));
    archive->ReleaseFile();
    EXPECT_EQ(resource, ArchiveTest::Noise(5000));

    AssetBundle* bundle = Load<AssetBundle>("archive:/CAB-textures/CAB-textures", 1);
    ASSERT_NE(bundle, nullptr);
    EXPECT_STREQ(bundle->m_AssetBundleName.c_str(), "textures");
    ASSERT_EQ(bundle->m_Dependencies.size(), 1u);
    EXPECT_STREQ(bundle->m_Dependencies[0].c_str(), "shared");
    AssetBundle::Range range = bundle->GetPathRange("Assets/Scripts/Player.cs");
    ASSERT_NE(range.first, range.second);
    MonoScript* player = dynamic_cast<MonoScript*>(range.first->second.asset.Get());
    ASSERT_NE(player, nullptr);
    EXPECT_STREQ(player->GetFullClassName().c_str(), "Game.Player");
    dynamic_array<InstanceID> preload(kMemTempAlloc);
    EXPECT_EQ(bundle->CollectMainAssetPreload(preload), bundle->m_MainAsset.asset.GetInstanceID());
    MonoScript* main = dynamic_cast<MonoScript*>(bundle->m_MainAsset.asset.Get());
    ASSERT_NE(main, nullptr);
    EXPECT_STREQ(main->GetFullClassName().c_str(), "Enemy");

    // The manifest is an asset of the bundle like any other.
    range = bundle->GetPathRange("AssetBundleManifest");
    ASSERT_NE(range.first, range.second);
    AssetBundleManifest* manifest = dynamic_cast<AssetBundleManifest*>(range.first->second.asset.Get());
    ASSERT_NE(manifest, nullptr);
    std::vector<CoreString> names;
    manifest->GetAllDependencies("textures", names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[0].c_str(), "base");
    EXPECT_STREQ(names[1].c_str(), "shared");
    EXPECT_STREQ(Hash128ToString(manifest->GetAssetBundleHash("shared")).c_str(), "ffeeddccbbaa99887766554433221100");
}

// A bundle embedded in a larger file: the archive starts at the offset, filler before it and after it.
TEST_F(AssetBundleWriterTest, BundleEmbeddedAtAnOffset)
{
    CoreString error;
    ASSERT_TRUE(WriteAssetBundleFromDescription("name packed\nscript a/b.cs B\noffset 3000\n", CorePath(""),
                                                CorePath("packed.bin"), error))
        << error.c_str();
    EXPECT_FALSE(std::ifstream(Path("packed.bin.archive")).good());
    ASSERT_TRUE(WriteAssetBundleFromDescription("name packed\nscript a/b.cs B\n", CorePath(""),
                                                CorePath("plain.bundle"), error));
    ASSERT_TRUE(EmbedBundleArchiveAtOffset(CorePath("plain.bundle"), CorePath("twice.bin"), 17, 900));
    const std::vector<uint8_t> plain = ArchiveTest::ReadFile(Path("plain.bundle"));
    const std::vector<uint8_t> packed = ArchiveTest::ReadFile(Path("packed.bin"));
    const std::vector<uint8_t> twice = ArchiveTest::ReadFile(Path("twice.bin"));
    ASSERT_EQ(3000 + plain.size(), packed.size());
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), packed.begin() + 3000));
    ASSERT_EQ(17 + plain.size() + 900, twice.size());
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), twice.begin() + 17));
    ArchiveReader reader(kMemFile);
    ASSERT_EQ(0, reader.OpenFromPath(CorePath("packed.bin"), 3000));
    EXPECT_STREQ("CAB-packed", reader.GetNodes()[0].path.c_str());
    reader.ReleaseFile();
    EXPECT_FALSE(EmbedBundleArchiveAtOffset(CorePath("nothing.bundle"), CorePath("x.bin"), 1, 1));
}

// Malformed descriptions are refused with the line at fault, and nothing is written.
TEST_F(AssetBundleWriterTest, MalformedDescriptionsAreRefused)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"name a\nfrobnicate\n", "line 2: unknown directive or wrong word count: frobnicate"},
        {"name a\ncompression zip\n", "line 2: compression is none, lz4 or lzma"},
        {"script a/b.cs B\n", "line 0: no bundle name"},
        {"name a b\n", "line 1: unknown directive or wrong word count: name"},
        {"name a\nresource r nowhere.bin\n", "line 2: cannot read "},
        {"name a\nscript a/b.cs B\nmain a/c.cs\n", "main asset a/c.cs is not a script path"},
        {"name a\nmanifest-entry a 0011\n", "line 2: a manifest entry's hash is 32 hexadecimal digits"},
        {"name a\noffset -4\n", "line 2: offset is a byte count up to 4294967295"},
        {"name a\noffset 12x\n", "line 2: offset is a byte count up to 4294967295"},
        {"name a\n\nmanifest-entry a 00112233445566778899aabbccddeeff b\n", "line 3: dependency b is no manifest entry"},
    };
    for (const auto& c : cases)
    {
        CoreString error;
        EXPECT_FALSE(WriteAssetBundleFromDescription(c.text, CorePath(""), CorePath("out.bundle"), error)) << c.text;
        EXPECT_EQ(std::string(error.c_str()).rfind(c.error, 0), 0u) << error.c_str();
        EXPECT_FALSE(std::ifstream(Path("out.bundle")).good());
    }
}
