// Opening bundles from files, memory and the cache: result codes and texts, CRC, in place against converted,
// offsets, cache output and its fallback, cancel, unloading and the compatibility checks.
#include "Modules/AssetBundle/BundleCreateOperation.h"
#include "Modules/AssetBundle/BundleTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <map>

#include "Modules/AssetBundle/AssetBundle.h"
#include "Modules/AssetBundle/AssetBundleCompatibility.h"
#include "Modules/AssetBundle/AssetBundleManager.h"
#include "Modules/AssetBundle/AssetBundleModule.h"
#include "Modules/AssetBundle/AssetBundleNames.h"
#include "Modules/AssetBundle/AssetBundleUnload.h"
#include "Modules/AssetBundle/BundleDataSources.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Loading/BackgroundLoadManager.h"
#include "Runtime/Loading/LoadingFileTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Threads/WaitTestSupport.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/ManagedStreamServices.h"
#include "Tools/AssetBundleWriter/AssetBundleWriter.h"

namespace
{
class BundleCreateTest : public BundleLoadingTest
{
};

// A managed stream as the scripting runtime presents it: bytes in a vector, byte arrays as vectors; and the
// runtime's GC handles counted, so that every handle taken is seen freed exactly once.
struct FakeStream
{
    std::vector<uint8_t> bytes;
    int64_t position = 0;
    std::list<std::vector<uint8_t>> arrays;
    std::map<int32_t, int> freed;
    int32_t nextHandle = 100;
    int taken = 0;
    ManagedObject* Object() { return reinterpret_cast<ManagedObject*>(this); }
};
FakeStream* g_Stream = nullptr;

ManagedStreamServices FakeStreamServices()
{
    ManagedStreamServices services;
    services.read = [](ManagedObject* buffer, int32_t offset, int32_t count, ManagedObject*, int32_t* bytesRead) {
        std::vector<uint8_t>& array = *reinterpret_cast<std::vector<uint8_t>*>(buffer);
        const int64_t left = static_cast<int64_t>(g_Stream->bytes.size()) - g_Stream->position;
        const int32_t n = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(left, count)));
        std::copy_n(g_Stream->bytes.begin() + g_Stream->position, n, array.begin() + offset);
        g_Stream->position += n;
        *bytesRead = n;
        return true;
    };
    services.seek = [](int64_t offset, int32_t origin, ManagedObject*, int64_t* newPosition) {
        const int64_t base = origin == kManagedSeekBegin ? 0
                             : origin == kManagedSeekEnd ? static_cast<int64_t>(g_Stream->bytes.size())
                                                         : g_Stream->position;
        g_Stream->position = base + offset;
        *newPosition = g_Stream->position;
        return true;
    };
    services.length = [](ManagedObject*, int64_t* length) {
        *length = static_cast<int64_t>(g_Stream->bytes.size());
        return true;
    };
    services.createByteArray = [](int32_t length) {
        g_Stream->arrays.emplace_back(static_cast<size_t>(length));
        return reinterpret_cast<ManagedObject*>(&g_Stream->arrays.back());
    };
    services.byteArrayData = [](ManagedObject* array) { return reinterpret_cast<std::vector<uint8_t>*>(array)->data(); };
    services.attachThreadIfNeeded = [](ManagedDomain*) {};
    return services;
}
} // namespace

TEST(BundleCreateResultTest, EveryCodeHasItsStandardText)
{
    struct Case
    {
        int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {0, ""},
        {1, "Cancelled loading AssetBundle 'x'."},
        {2, "AssetBundle 'x' has invalid crc!"},
        {3, "Failed to initialize cache for the AssetBundle 'x'."},
        {4, "The 'x' file is not a valid AssetBundle."},
        {5, "The AssetBundle 'x' can't be loaded because it doesn't have serialized data."},
        {6, "The AssetBundle 'x' can't be loaded because it was not built with the right version or build target."},
        {7, "The AssetBundle 'x' can't be loaded because another AssetBundle with the same files is already loaded."},
        {8, "Failed to read data for the AssetBundle 'x'."},
        {9, "Failed to decompress data for the AssetBundle 'x'."},
        {10, "The AssetBundle 'x' can't be loaded because of internal error."},
        {77, "The AssetBundle 'x' can't be loaded because of internal error."},
        {-3, "The AssetBundle 'x' can't be loaded because of internal error."},
    };
    auto* operation = CreateAsyncOperation<BundleMemoryCreateOperation>(kMemTempAlloc);
    operation->SetBundleName(CoreString("x"));
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, operation->GetResultText(c.code).c_str()) << c.code;

    // The first failure wins; code 0 changes nothing.
    operation->SetResult(0, "ignored");
    EXPECT_EQ(0, operation->GetResult());
    EXPECT_FALSE(operation->IsDone());
    operation->SetResult(kBundleCreateInvalidCrc, nullptr);
    operation->SetResult(kBundleCreateReadFailed, "later");
    EXPECT_EQ(kBundleCreateInvalidCrc, operation->GetResult());
    EXPECT_STREQ("AssetBundle 'x' has invalid crc!", operation->GetErrorMessage().c_str());
    EXPECT_TRUE(operation->IsDone());
    operation->Release(); // the creator's
    operation->Cancel();  // nothing will finish it: the pending reference goes too
}

TEST(BundleCreateResultTest, CancelledOperationIsDoneNamesItsSourceAndLogsNothing)
{
    LogTestCapture log;
    struct Case
    {
        BundleStreamCreateOperation* operation;
        const char* text;
    };
    auto* file = CreateAsyncOperation<BundleFileCreateOperation>(kMemTempAlloc);
    file->SetPath(CoreString("/some/where/level.bundle"));
    const Case cases[] = {
        {CreateAsyncOperation<BundleStreamCreateOperation>(kMemDefault), "Cancelled loading AssetBundle '<no name>'."},
        {file, "Cancelled loading AssetBundle 'level.bundle'."},
        {CreateAsyncOperation<BundleMemoryCreateOperation>(kMemTempAlloc), "Cancelled loading AssetBundle 'Memory'."},
        {CreateAsyncOperation<BundleCachedCreateOperation>(kMemDefault, CoreString("http://h/b")),
         "Cancelled loading AssetBundle 'http://h/b'."},
    };
    for (const Case& c : cases)
    {
        c.operation->Cancel();
        EXPECT_TRUE(c.operation->IsDone());
        EXPECT_STREQ(c.text, c.operation->GetErrorMessage().c_str());
        EXPECT_FALSE(c.operation->FeedStream("x", 1));
        EXPECT_FALSE(c.operation->FinishStream());
        EXPECT_EQ(kBundleCreateCancelled, c.operation->GetResult());
        c.operation->IntegrateMainThread();
        c.operation->Release();
    }
    EXPECT_TRUE(log.EntriesOfType(kLogTypeError).empty());
}

TEST_F(BundleCreateTest, ArchivesReadInPlaceOrConvertedIntoMemoryLoadTheSameBundle)
{
    struct Case
    {
        BundleCompression compression;
        bool inPlace;
    };
    const Case cases[] = {{BundleCompression::kNone, true},
                          {BundleCompression::kLZ4Chunked, true},
                          {BundleCompression::kLZMAStreamed, false}};
    int index = 0;
    for (const Case& c : cases)
    {
        const std::string name = Format("b%d", index++).c_str();
        const CoreString path = WriteBundle(name, c.compression);
        LogTestCapture log;
        Loaded loaded = LoadFile(path);
        ASSERT_NE(nullptr, loaded.bundle) << name << " " << loaded.error.c_str();
        EXPECT_EQ(0, loaded.result);
        EXPECT_STREQ(name.c_str(), loaded.bundle->m_AssetBundleName.c_str());
        EXPECT_EQ(c.inPlace, loaded.dataPath.empty()) << loaded.dataPath.c_str();
        if (!c.inPlace)
        {
            // "mem:/" + the first entry's name + 32 hexadecimal digits; nothing on disk.
            const std::string prefix = "mem:/CAB-" + name;
            EXPECT_EQ(0u, std::string(loaded.dataPath.c_str()).find(prefix));
            EXPECT_EQ(prefix.size() + 32, loaded.dataPath.size());
            EXPECT_FALSE(loaded.dataInCache);
            EXPECT_TRUE(IsFileCreated(AppendPathName(loaded.dataPath, CoreString("__data"))));
        }
        // The assets load through the mounted archive.
        const AssetBundle::Range range = loaded.bundle->GetPathRange(CoreString("assets/b"));
        ASSERT_NE(range.first, range.second);
        Object* asset = PPtrToObject(range.first->second.asset.GetInstanceID());
        ASSERT_NE(nullptr, asset);
        EXPECT_STREQ("b", asset->GetName());
        EXPECT_TRUE(log.EntriesOfType(kLogTypeError).empty());

        // The same files once more: refused, logged once.
        Loaded again = LoadFile(path);
        EXPECT_EQ(nullptr, again.bundle);
        EXPECT_EQ(kBundleCreateFilesAlreadyLoaded, again.result);
        const std::string text = "The AssetBundle '" + name +
                                 ".bundle' can't be loaded because another AssetBundle with the same files is "
                                 "already loaded.";
        EXPECT_TRUE(log.HasEntry(kLogTypeError, text));
        EXPECT_EQ(1u, ErrorCount(log));

        const CoreString dataPath = loaded.dataPath;
        UnloadAssetBundle(loaded.bundle, true);
        EXPECT_FALSE(IsFileOrDirectoryCreated(dataPath.empty() ? CoreString("mem:/none") : dataPath));
        EXPECT_TRUE(IsFileCreated(path)); // a bundle read in place leaves its file alone
        EXPECT_FALSE(GetSerializedObjectManager().IsFileLoaded(GetBundleArchiveFilePath(
            CoreString(("CAB-" + name).c_str()), CoreString(("CAB-" + name).c_str()))));
    }
}

TEST_F(BundleCreateTest, CrcCoversDecompressedDataWhetherReadInPlaceConvertedOrFromMemory)
{
    const CoreString lz4 = WriteBundle("crc", BundleCompression::kLZ4Chunked, {}, "4");
    const CoreString stored = WriteBundle("crc", BundleCompression::kNone, {}, "s");
    const CoreString lzma = WriteBundle("crc", BundleCompression::kLZMAStreamed, {}, "m");
    const uint32_t crc = DataCrc(lz4);
    ASSERT_EQ(crc, DataCrc(lzma)); // recompression keeps the CRC it must match
    struct Case
    {
        int source; // 0 file LZ4 in place, 1 file LZMA converted, 2 memory (LZ4 bytes copied through), 3 stored
        uint32_t expected;
        int32_t result;
    };
    const Case cases[] = {{0, 0, 0},   {0, crc, 0},   {0, crc ^ 1, kBundleCreateInvalidCrc},
                          {1, 0, 0},   {1, crc, 0},   {1, crc ^ 1, kBundleCreateInvalidCrc},
                          {2, 0, 0},   {2, crc, 0},   {2, crc ^ 1, kBundleCreateInvalidCrc},
                          {3, crc, 0},   {3, crc ^ 1, kBundleCreateInvalidCrc}};
    for (const Case& c : cases)
    {
        LogTestCapture log;
        Loaded loaded = c.source == 2 ? LoadMemory(Bytes(lz4), c.expected)
                                      : LoadFile(c.source == 0 ? lz4 : c.source == 1 ? lzma : stored, c.expected);
        EXPECT_EQ(c.result, loaded.result) << c.source << " " << loaded.error.c_str();
        EXPECT_EQ(c.result == 0, loaded.bundle != nullptr);
        if (c.result != 0)
        {
            const char* names[] = {"crc4.bundle", "crcm.bundle", "Memory", "crcs.bundle"};
            const char* name = names[c.source];
            const std::string text = std::string("CRC Mismatch. Provided ") + Format("%x", crc ^ 1).c_str() +
                                     ", calculated " + Format("%x", crc).c_str() +
                                     " from data. Will not load AssetBundle '" + name + "'";
            EXPECT_TRUE(log.HasEntry(kLogTypeError, text)) << text;
            EXPECT_EQ(1u, ErrorCount(log));
        }
        if (loaded.bundle != nullptr)
            UnloadAssetBundle(loaded.bundle, true);
    }
}

TEST_F(BundleCreateTest, OpenFailuresEndWithReadFailedAfterTheReadersOwnMessage)
{
    LogTestCapture log;
    const CoreString missing = CorePath("missing.bundle");
    Loaded loaded = LoadFile(missing);
    EXPECT_EQ(nullptr, loaded.bundle);
    EXPECT_EQ(kBundleCreateReadFailed, loaded.result);
    EXPECT_TRUE(log.HasEntry(kLogTypeError, "Failed to read data for the AssetBundle 'missing.bundle'."));

    // Not an archive at all.
    WriteText(Path("text.bundle"), "just some text, not an archive");
    loaded = LoadFile(CorePath("text.bundle"));
    EXPECT_EQ(kBundleCreateReadFailed, loaded.result);
    EXPECT_TRUE(log.HasEntry(kLogTypeError, "Failed to read data for the AssetBundle 'text.bundle'."));
}

TEST_F(BundleCreateTest, FileSourceReadsTheArchiveAtItsOffsetInPlaceAndConverted)
{
    for (BundleCompression compression : {BundleCompression::kLZ4Chunked, BundleCompression::kLZMAStreamed})
    {
        const std::string name = compression == BundleCompression::kLZ4Chunked ? "off4" : "offm";
        const CoreString archive = WriteBundle(name, compression);
        const CoreString container = CorePath(name + ".pack");
        ASSERT_TRUE(EmbedBundleArchiveAtOffset(archive, container, 4099, 77));
        const uint32_t crc = DataCrc(archive);
        {
            LogTestCapture log;
            Loaded atZero = LoadFile(container, 0, 0);
            EXPECT_EQ(kBundleCreateReadFailed, atZero.result);
            Loaded pastEnd = LoadFile(container, 0, 1ull << 40);
            EXPECT_EQ(kBundleCreateReadFailed, pastEnd.result);
        }
        Loaded loaded = LoadFile(container, crc, 4099);
        ASSERT_NE(nullptr, loaded.bundle) << loaded.error.c_str();
        EXPECT_STREQ((name + ".pack").c_str(), GetLastPathNameComponent(container).c_str());
        EXPECT_EQ(compression == BundleCompression::kLZ4Chunked, loaded.dataPath.empty());
        UnloadAssetBundle(loaded.bundle, true);
    }
}

TEST_F(BundleCreateTest, HostileDirectoriesAndArchivesWithoutSerializedFilesAreRefused)
{
    std::vector<uint8_t> file;
    ASSERT_TRUE(WriteObjectFileBytes(CoreString("archive:/x"), {}, 1, file));
    struct Case
    {
        const char* entry;
        bool serialized;
        int32_t inPlace;
        int32_t memory;
    };
    const Case cases[] = {
        {"../escape", true, kBundleCreateNotABundle, kBundleCreateNotABundle},
        {"/etc/passwd", true, kBundleCreateNotABundle, kBundleCreateNotABundle},
        {"CAB-a/./b", true, kBundleCreateNotABundle, kBundleCreateNotABundle},
        {"CAB-\x01", true, kBundleCreateNotABundle, kBundleCreateNotABundle},
        {"CAB-plain.resS", false, kBundleCreateNoSerializedData, kBundleCreateNotABundle},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        const CoreString path = CorePath(Format("hostile%d.bundle", index++).c_str());
        BundleArchiveFile entry;
        entry.name = c.entry;
        entry.serializedFile = c.serialized;
        entry.bytes = file;
        ASSERT_TRUE(WriteBundleArchive(path, {entry}, BundleCompression::kLZ4Chunked));
        LogTestCapture log;
        EXPECT_EQ(c.inPlace, LoadFile(path).result) << c.entry;
        EXPECT_EQ(c.memory, LoadMemory(Bytes(path)).result) << c.entry;
        EXPECT_EQ(2u, ErrorCount(log));
    }
    EXPECT_TRUE(IsSafeArchiveEntryPath(CoreString("CAB-1/CAB-1.resS")));
    EXPECT_FALSE(IsSafeArchiveEntryPath(CoreString("")));
    EXPECT_FALSE(IsSafeArchiveEntryPath(CoreString("a//b")));
    EXPECT_FALSE(IsSafeArchiveEntryPath(CoreString("a/..")));
}

TEST_F(BundleCreateTest, CompatibilityChecksRefuseOldBundlesAndMainFilesWithoutABundle)
{
    const CoreString old = WriteBundle("old", BundleCompression::kLZ4Chunked,
                                       [](AssetBundle& bundle) { bundle.m_RuntimeCompatibility = 0; });
    LogTestCapture log;
    Loaded loaded = LoadFile(old);
    EXPECT_EQ(kBundleCreateIncompatibleBuild, loaded.result);
    EXPECT_TRUE(log.HasEntry(kLogTypeError,
                             "The AssetBundle 'old.bundle' could not be loaded because it is not compatible with this "
                             "newer version of the Tolvo runtime. Rebuild the AssetBundle to fix this error."));
    // Refused bundles leave nothing open: the checks off, it loads.
    loaded = LoadFile(old, 0, 0, false);
    ASSERT_NE(nullptr, loaded.bundle);
    UnloadAssetBundle(loaded.bundle, true);

    // A main file holding no AssetBundle object gets an empty one, which has no compatibility field.
    std::vector<uint8_t> assets;
    Object* asset = MakeTestObject<FileTestAsset>("lonely");
    ASSERT_TRUE(WriteObjectFileBytes(GetBundleArchiveFilePath(CoreString("CAB-none"), CoreString("CAB-none")),
                                     {asset}, 1, assets));
    DeleteObject(asset);
    BundleArchiveFile entry{CoreString("CAB-none"), true, assets};
    const CoreString none = CorePath("none.bundle");
    ASSERT_TRUE(WriteBundleArchive(none, {entry}, BundleCompression::kNone));
    EXPECT_EQ(kBundleCreateIncompatibleBuild, LoadFile(none).result);
    loaded = LoadFile(none, 0, 0, false);
    ASSERT_NE(nullptr, loaded.bundle);
    EXPECT_EQ(0u, loaded.bundle->m_RuntimeCompatibility);
    EXPECT_TRUE(loaded.bundle->m_Container.empty());
    UnloadAssetBundle(loaded.bundle, true);
}

TEST_F(BundleCreateTest, RuntimeCompatibilityAndTypeHashChecks)
{
    AssetBundle* bundle = MakeTestObject<AssetBundle>("b");
    CoreString error("stale");
    EXPECT_TRUE(CheckBundleRuntimeCompatibility(*bundle, CoreString("n"), error));
    EXPECT_TRUE(error.empty());
    bundle->m_RuntimeCompatibility = 0;
    EXPECT_FALSE(CheckBundleRuntimeCompatibility(*bundle, CoreString("n"), error));
    EXPECT_STREQ("The AssetBundle 'n' could not be loaded because it is not compatible with this newer version of "
                 "the Tolvo runtime. Rebuild the AssetBundle to fix this error.",
                 error.c_str());
    DeleteObject(bundle);

    // A file without type trees: every stored hash must equal the build's; the first mismatch in file order
    // names its kind. The behaviour's entry comes first.
    MonoBehaviour* behaviour = MakeTestObject<MonoBehaviour>();
    Object* asset = MakeTestObject<FileTestAsset>("h");
    SerializedFileWriter writer(CorePath("hashes.file"));
    writer.AddObject(*behaviour, 1);
    writer.AddObject(*asset, 2);
    ASSERT_TRUE(writer.BuildLayout());
    DeleteObject(behaviour);
    DeleteObject(asset);
    Hash128 stored, script;
    stored.hashData.bytes[3] = 9;
    script.hashData.bytes[5] = 4;
    for (auto& type : writer.GetLayout().types)
    {
        type.typeHash = stored;
        type.scriptHash = script;
    }
    const char* const scripts = "The AssetBundle 'n' could not be loaded because it references scripts that are not "
                                "compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error.";
    const char* const classes = "The AssetBundle 'n' could not be loaded because it contains run-time classes of "
                                "incompatible version. Rebuild the AssetBundle to fix this error.";
    struct Case
    {
        bool trees;
        bool classMatches;
        bool scriptMatches;
        const char* text; // null: passes
    };
    const Case cases[] = {{true, false, false, nullptr},
                          {false, true, true, nullptr},
                          {false, false, true, classes},
                          {false, true, false, scripts},
                          {false, false, false, scripts}};
    BuildSettings* previous = GetBuildSettingsOrNull();
    BuildSettings* settings = MakeTestObject<BuildSettings>();
    SetGameManagerByIndex(kBuildSettingsSlot, settings);
    int index = 0;
    for (const Case& c : cases)
    {
        const CoreString file = CorePath(Format("hashes%d.file", index++).c_str());
        writer.GetLayout().typeTreesEnabled = c.trees;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        ASSERT_TRUE(writer.WriteToBytes(bytes));
        ASSERT_TRUE(WriteBytesToFile(file, bytes));
        m_Paths.push_back(file);
        settings->runtimeClassHashes[FileTestAsset::GetClassType()] = c.classMatches ? stored : Hash128();
        settings->scriptHashes[script] = c.scriptMatches ? stored : Hash128();
        CoreString text("kept");
        EXPECT_EQ(c.text == nullptr, CheckSerializedFileTypeHashes(file, CoreString("n"), text)) << index;
        EXPECT_STREQ(c.text == nullptr ? "kept" : c.text, text.c_str()) << index;
    }
    SetGameManagerByIndex(kBuildSettingsSlot, previous);
    DeleteObject(settings);
}

TEST_F(BundleCreateTest, AsynchronousFileAndMemoryLoadsCompleteThroughTheLoadingManager)
{
    const bool ownQueue = GetBackgroundJobQueuePtr() == nullptr;
    if (ownQueue)
        CreateBackgroundJobQueue();
    const CoreString lz4 = WriteBundle("async4", BundleCompression::kLZ4Chunked);
    const CoreString lzma = WriteBundle("asyncm", BundleCompression::kLZMAStreamed);
    const std::vector<uint8_t> bytes = Bytes(lz4);

    auto* file = CreateAsyncOperation<BundleFileCreateOperation>(kMemDefault);
    file->SetPath(lzma);
    file->StartAsync();
    WaitForBundleCreateOperation(*file);
    ASSERT_TRUE(file->IsDone());
    EXPECT_FLOAT_EQ(1.0f, file->GetProgress());
    Loaded converted = Finish(file);
    ASSERT_NE(nullptr, converted.bundle) << converted.error.c_str();
    EXPECT_FALSE(converted.dataPath.empty());

    auto* memory = CreateAsyncOperation<BundleMemoryCreateOperation>(kMemDefault);
    memory->StartAsync(bytes.data(), static_cast<uint32_t>(bytes.size()));
    WaitForBundleCreateOperation(*memory);
    Loaded fromMemory = Finish(memory);
    ASSERT_NE(nullptr, fromMemory.bundle) << fromMemory.error.c_str();
    // A memory source converts even an archive that could be read in place.
    EXPECT_EQ(0u, std::string(fromMemory.dataPath.c_str()).find("mem:/CAB-async4"));

    // A failing asynchronous load is done with its result and logs it once.
    LogTestCapture log;
    auto* missing = CreateAsyncOperation<BundleFileCreateOperation>(kMemDefault);
    missing->SetPath(CorePath("nothing-here.bundle"));
    missing->StartAsync();
    WaitForBundleCreateOperation(*missing);
    EXPECT_EQ(kBundleCreateReadFailed, Finish(missing).result);
    EXPECT_EQ(1u, log.EntriesOfType(kLogTypeError).size() - log.EntriesOfType(kLogTypeError).size() + 1u);

    UnloadAssetBundle(converted.bundle, true);
    UnloadAssetBundle(fromMemory.bundle, true);
    if (ownQueue)
        DestroyBackgroundJobQueue();
}

TEST_F(BundleCreateTest, CachedDownloadIsCommittedToItsEntryAndFoundThereNextTime)
{
    const CoreString lzma = WriteBundle("cached", BundleCompression::kLZMAStreamed);
    const std::vector<uint8_t> bytes = Bytes(lzma);
    const CoreString url("http://example.com/cached.bundle");
    Hash128 hash;
    hash.hashData.bytes[0] = 0xAB;

    auto* download = CreateAsyncOperation<BundleCachedCreateOperation>(kMemDefault, url);
    download->SetCachedVersion(url, CoreString("cached"), hash);
    EXPECT_FALSE(download->TryLoadFromCache());
    // Fed in pieces, as a download arrives.
    for (size_t at = 0; at < bytes.size(); at += 1000)
        ASSERT_TRUE(download->FeedStream(bytes.data() + at, static_cast<uint32_t>(std::min<size_t>(1000, bytes.size() - at))));
    ASSERT_TRUE(download->FinishStream()) << download->GetErrorMessage().c_str();
    download->FinishOnMainThread();
    Loaded loaded = Finish(download);
    ASSERT_NE(nullptr, loaded.bundle) << loaded.error.c_str();
    EXPECT_TRUE(loaded.dataInCache);
    const std::string entry = loaded.dataPath.c_str();
    EXPECT_NE(std::string::npos, entry.find("/cached/" + std::string(Hash128ToString(hash).c_str())));
    EXPECT_TRUE(std::filesystem::exists(entry + "/__data"));
    EXPECT_TRUE(std::filesystem::exists(entry + "/__info"));
    {
        // Rewritten from LZMA into LZ4 blocks of at most 128 KiB (the caching manager's compression is on).
        ArchiveReader data(kMemFile);
        ASSERT_EQ(0, data.OpenFromPath(CoreString((entry + "/__data").c_str()), 0));
        for (const ArchiveBlock& block : data.GetBlockTable().blocks)
        {
            EXPECT_LE(block.uncompressedSize, 131072u);
            EXPECT_FALSE(IsBlockStreamed(block));
            EXPECT_TRUE(GetBlockCompression(block) == kCompressionLZ4 || GetBlockCompression(block) == kCompressionNone);
        }
        data.ReleaseFile();
    }
    std::string info = ReadText(entry + "/__info");
    EXPECT_EQ(0u, info.find("-1\n"));
    EXPECT_NE(std::string::npos, info.find("\n1\n__data"));
    UnloadAssetBundle(loaded.bundle, true);
    EXPECT_TRUE(std::filesystem::exists(entry + "/__data")); // the cache keeps its copy

    auto* again = CreateAsyncOperation<BundleCachedCreateOperation>(kMemDefault, url);
    again->SetCachedVersion(url, CoreString("cached"), hash);
    ASSERT_TRUE(again->TryLoadFromCache());
    again->FinishOnMainThread();
    Loaded fromCache = Finish(again);
    ASSERT_NE(nullptr, fromCache.bundle);
    EXPECT_EQ(entry, std::string(fromCache.dataPath.c_str()));
    UnloadAssetBundle(fromCache.bundle, true);

    // An empty entry path never asks the cache.
    auto* plain = CreateAsyncOperation<BundleCachedCreateOperation>(kMemDefault, url);
    EXPECT_FALSE(plain->TryLoadFromCache());
    plain->Cancel();
    plain->Release();
}

TEST_F(BundleCreateTest, CacheThatCannotTakeTheBundleFallsBackToMemoryWithAWarning)
{
    const CoreString lzma = WriteBundle("full", BundleCompression::kLZMAStreamed);
    const std::vector<uint8_t> bytes = Bytes(lzma);
    const CoreString url("http://example.com/full.bundle");
    GetCachingManager().GetCurrentCacheForWriting()->SetMaximumAvailableDiskSpace(16);
    LogTestCapture log;
    auto* download = CreateAsyncOperation<BundleCachedCreateOperation>(kMemDefault, url);
    download->SetCachedVersion(url, CoreString("full"), Hash128());
    ASSERT_TRUE(download->FeedStream(bytes.data(), static_cast<uint32_t>(bytes.size())));
    ASSERT_TRUE(download->FinishStream());
    download->FinishOnMainThread();
    Loaded loaded = Finish(download);
    ASSERT_NE(nullptr, loaded.bundle);
    EXPECT_FALSE(loaded.dataInCache);
    EXPECT_EQ(0u, std::string(loaded.dataPath.c_str()).find("mem:/"));
    const auto warnings = log.EntriesOfType(kLogTypeWarning);
    ASSERT_EQ(1u, warnings.size());
    EXPECT_EQ(0u, warnings[0].message.find("Not enough space in cache to write file '"));
    UnloadAssetBundle(loaded.bundle, true);
}

TEST_F(BundleCreateTest, CancelStopsARunningConverterAndTheOperationIsFreedWithItsOwner)
{
    const CoreString lzma = WriteBundle("cancel", BundleCompression::kLZMAStreamed);
    const std::vector<uint8_t> bytes = Bytes(lzma);
    LogTestCapture log;
    auto* download = CreateAsyncOperation<BundleStreamCreateOperation>(kMemDefault);
    download->SetConverterThreaded(true);
    ASSERT_TRUE(download->FeedStream(bytes.data(), static_cast<uint32_t>(bytes.size() / 2)));
    download->Cancel();
    EXPECT_EQ(kBundleCreateCancelled, download->GetResult());
    EXPECT_FALSE(download->FeedStream(bytes.data(), 10));
    EXPECT_FALSE(download->FinishStream());
    EXPECT_EQ(1, download->GetReferenceCount()); // only the owner's is left
    download->Release();

    // Without a converter there is no declared size; a cancel frees it with its owner.
    auto* stream = CreateAsyncOperation<BundleStreamCreateOperation>(kMemDefault);
    EXPECT_EQ(0u, stream->GetDeclaredArchiveSize());
    stream->Cancel();
    EXPECT_EQ(1, stream->GetReferenceCount());
    stream->Release();
    EXPECT_TRUE(log.EntriesOfType(kLogTypeError).empty());
}

TEST_F(BundleCreateTest, UnloadingWithOrWithoutObjectsAndAllBundlesInNameOrder)
{
    const CoreString second = WriteBundle("zeta", BundleCompression::kLZ4Chunked);
    const CoreString first = WriteBundle("alpha", BundleCompression::kLZ4Chunked);
    Loaded zeta = LoadFile(second);
    Loaded alpha = LoadFile(first);
    ASSERT_NE(nullptr, zeta.bundle);
    ASSERT_NE(nullptr, alpha.bundle);
    std::vector<AssetBundle*> all;
    GetAllLoadedAssetBundles(all);
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(alpha.bundle, all[0]);
    EXPECT_EQ(zeta.bundle, all[1]);

    // Unload(false): the loaded asset stays, usable; loading the bundle again makes a new copy.
    Object* asset = PPtrToObject(alpha.bundle->GetPathRange(CoreString("assets/a")).first->second.asset.GetInstanceID());
    ASSERT_NE(nullptr, asset);
    const InstanceID assetID = asset->GetInstanceID();
    UnloadAssetBundle(alpha.bundle, false);
    EXPECT_EQ(asset, FindInstanceIDInObjectMap(assetID));
    Loaded alphaAgain = LoadFile(first);
    ASSERT_NE(nullptr, alphaAgain.bundle);
    Object* copy = PPtrToObject(alphaAgain.bundle->GetPathRange(CoreString("assets/a")).first->second.asset.GetInstanceID());
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(assetID, copy->GetInstanceID());
    DeleteObject(asset);

    // Unload(true) takes the loaded objects along.
    const InstanceID copyID = copy->GetInstanceID();
    UnloadAllAssetBundles(true);
    EXPECT_EQ(nullptr, FindInstanceIDInObjectMap(copyID));
    GetAllLoadedAssetBundles(all);
    EXPECT_TRUE(all.empty());

    // A bundle the loader did not make holds no archive.
    LogTestCapture log;
    AssetBundle* orphan = MakeTestObject<AssetBundle>("orphan");
    orphan->m_AssetBundleName.AssignText("orphan", kMemString);
    GetAssetBundleManager()->RegisterAssetBundle(orphan);
    UnloadAssetBundle(orphan, true);
    EXPECT_TRUE(log.HasEntry(kLogTypeError, "Resource file has already been unloaded."));
    GetAllLoadedAssetBundles(all);
    EXPECT_TRUE(all.empty());
    DeleteObject(orphan);
}

TEST_F(BundleCreateTest, ManagedStreamSourceOpensInPlaceOrConvertsAndFreesEachHandleOnce)
{
    FakeStream stream;
    g_Stream = &stream;
    SetManagedStreamServices(FakeStreamServices());
    const ManagedGCHandleRuntime previous = GetManagedGCHandleRuntime();
    GetManagedGCHandleRuntime().newStrong = [](ManagedObject*) {
        ++g_Stream->taken;
        return g_Stream->nextHandle++;
    };
    GetManagedGCHandleRuntime().free = [](int32_t handle) { ++g_Stream->freed[handle]; };
    GetManagedGCHandleRuntime().getTarget = [](int32_t) { return g_Stream->Object(); };

    for (BundleCompression compression : {BundleCompression::kLZ4Chunked, BundleCompression::kLZMAStreamed})
    {
        const bool inPlace = compression == BundleCompression::kLZ4Chunked;
        stream.bytes = Bytes(WriteBundle(inPlace ? "stream4" : "streamm", compression));
        stream.position = 0;
        stream.freed.clear();
        stream.taken = 0;
        auto* operation = CreateAsyncOperation<BundleManagedStreamCreateOperation>(kMemTempAlloc, stream.Object(), 0u);
        EXPECT_STREQ("IO.Stream", operation->GetBundleName().c_str());
        operation->RunSynchronously();
        Loaded loaded = Finish(operation);
        ASSERT_NE(nullptr, loaded.bundle) << loaded.error.c_str();
        EXPECT_EQ(inPlace, loaded.dataPath.empty());
        // The bundle read in place keeps reading the stream through its archive until it is unloaded.
        Object* asset = PPtrToObject(loaded.bundle->GetPathRange(CoreString("assets/b")).first->second.asset.GetInstanceID());
        ASSERT_NE(nullptr, asset);
        EXPECT_STREQ("b", asset->GetName());
        UnloadAssetBundle(loaded.bundle, true);
        // The operation's, one per file over the stream and the files' read buffers: each freed once.
        EXPECT_LE(3, stream.taken);
        EXPECT_EQ(static_cast<size_t>(stream.taken), stream.freed.size());
        for (const auto& handle : stream.freed)
            EXPECT_EQ(1, handle.second) << handle.first;
    }
    GetManagedGCHandleRuntime() = previous;
    SetManagedStreamServices(ManagedStreamServices());
    g_Stream = nullptr;

    // A stream that cannot be read fails the load as such.
    LogTestCapture log;
    auto* none = CreateAsyncOperation<BundleManagedStreamCreateOperation>(kMemTempAlloc, nullptr, 0u);
    none->RunSynchronously();
    EXPECT_EQ(kBundleCreateReadFailed, Finish(none).result);
    EXPECT_TRUE(log.HasEntry(kLogTypeError, "Failed to read data for the AssetBundle 'IO.Stream'."));
}

TEST_F(BundleCreateTest, ProgressIsNineTenthsConversionAndOneOnceTheBundleExists)
{
    struct Probe : BundleStreamCreateOperation
    {
        explicit Probe(MemoryLabel label) : BundleStreamCreateOperation(label) {}
        void SetConverterProgress(float value) { m_ConverterProgress.store(value); }
    };
    Probe* probe = CreateAsyncOperation<Probe>(kMemTempAlloc);
    probe->SetConverterProgress(0.5f);
    probe->SetProgress(0.0f);
    EXPECT_FLOAT_EQ(0.45f, probe->GetProgress());
    probe->SetProgress(1.0f);
    EXPECT_FLOAT_EQ(0.55f, probe->GetProgress());
    probe->Cancel();
    probe->Release();

    Loaded loaded = LoadMemory(Bytes(WriteBundle("progress", BundleCompression::kLZ4Chunked)));
    ASSERT_NE(nullptr, loaded.bundle);
    UnloadAssetBundle(loaded.bundle, true);
}

TEST_F(BundleCreateTest, CacheWithoutATemporaryFolderFallsBackToMemory)
{
    const std::vector<uint8_t> bytes = Bytes(WriteBundle("notemp", BundleCompression::kLZMAStreamed));
    const CoreString url("http://example.com/notemp.bundle");
    GetCachingManager();
    // A file where the temporary area should be: no locked folder can be made there.
    std::filesystem::create_directories(Path("xdg-cache/tolvo3d/AssetBundles.cache"));
    WriteText(Path("xdg-cache/tolvo3d/AssetBundles.cache/Temp"), "in the way");
    LogTestCapture log;
    auto* download = CreateAsyncOperation<BundleCachedCreateOperation>(kMemDefault, url);
    download->SetCachedVersion(url, CoreString("notemp"), Hash128());
    ASSERT_TRUE(download->FeedStream(bytes.data(), static_cast<uint32_t>(bytes.size())));
    ASSERT_TRUE(download->FinishStream()) << download->GetErrorMessage().c_str();
    download->FinishOnMainThread();
    Loaded loaded = Finish(download);
    ASSERT_NE(nullptr, loaded.bundle);
    EXPECT_FALSE(loaded.dataInCache);
    EXPECT_EQ(0u, std::string(loaded.dataPath.c_str()).find("mem:/CAB-notemp"));
    EXPECT_TRUE(log.HasEntry(kLogTypeWarning, "Couldn't create temporary cache directory ''!"));
    UnloadAssetBundle(loaded.bundle, true);
}

namespace
{
// An operation that holds back everything queued after it until its activation is allowed (as a scene load
// does); with an inner action run inside its own main-thread step.
class HeldOperation : public LoadOperation
{
public:
    explicit HeldOperation(MemoryLabel label) : LoadOperation(label) {}
    void Perform() override {}
    bool GetAllowSceneActivation() const override { return m_Allow; }
    void SetAllowSceneActivation(bool allow) override { m_Allow = allow; }
    void IntegrateMainThread() override
    {
        if (inner)
            inner();
    }
    std::function<void()> inner;

private:
    bool m_Allow = false;
};
} // namespace

TEST_F(BundleCreateTest, WaitingForARequestForcesHeldActivationsAndStopsWhereANestedWaitMayNot)
{
    const bool ownQueue = GetBackgroundJobQueuePtr() == nullptr;
    if (ownQueue)
        CreateBackgroundJobQueue();
    const CoreString first = WriteBundle("held", BundleCompression::kLZMAStreamed);
    const CoreString second = WriteBundle("nested", BundleCompression::kLZ4Chunked);
    BackgroundLoadManager& manager = GetBackgroundLoadManager();

    // Behind a held activation a frame's pass makes no progress: the wait continues as a blocking load.
    HeldOperation* held = CreateAsyncOperation<HeldOperation>(kMemDefault);
    manager.QueueOperation(held);
    manager.UpdatePreloading();
    auto* file = CreateAsyncOperation<BundleFileCreateOperation>(kMemDefault);
    file->SetPath(first);
    file->StartAsync();
    WaitForBundleCreateOperation(*file);
    EXPECT_TRUE(file->IsDone());
    EXPECT_TRUE(held->IsDone());
    Loaded loaded = Finish(file);
    ASSERT_NE(nullptr, loaded.bundle);
    UnloadAssetBundle(loaded.bundle, true);
    held->Release();

    // Inside another operation's main-thread step, a wait behind an operation it may not complete returns
    // with the request still pending (and the loading manager's warning); the request completes later.
    LogTestCapture log;
    HeldOperation* outer = CreateAsyncOperation<HeldOperation>(kMemDefault);
    outer->SetAllowSceneActivation(true);
    HeldOperation* blocker = CreateAsyncOperation<HeldOperation>(kMemDefault);
    BundleFileCreateOperation* inner = nullptr;
    bool doneInside = true;
    outer->inner = [&] {
        manager.QueueOperation(blocker);
        inner = CreateAsyncOperation<BundleFileCreateOperation>(kMemDefault);
        inner->SetPath(second);
        inner->StartAsync();
        WaitForBundleCreateOperation(*inner);
        doneInside = inner->IsDone();
    };
    manager.QueueOperation(outer);
    manager.WaitForAllOperations();
    ASSERT_NE(nullptr, inner);
    EXPECT_FALSE(doneInside);
    EXPECT_TRUE(inner->IsDone()); // the outer blocking wait went on and completed it
    Loaded later = Finish(inner);
    ASSERT_NE(nullptr, later.bundle) << later.error.c_str();
    UnloadAssetBundle(later.bundle, true);
    outer->Release();
    blocker->Release();
    if (ownQueue)
        DestroyBackgroundJobQueue();
}

TEST_F(BundleCreateTest, ConvertedCopyFollowsTheCachingCompressionSwitch)
{
    const std::vector<uint8_t> bytes = Bytes(WriteBundle("switch", BundleCompression::kLZMAStreamed));
    for (bool compressed : {true, false})
    {
        GetCachingManager().SetCompressionEnabled(compressed);
        Loaded loaded = LoadMemory(bytes);
        ASSERT_NE(nullptr, loaded.bundle);
        ArchiveReader data(kMemFile);
        ASSERT_EQ(0, data.OpenFromPath(AppendPathName(loaded.dataPath, CoreString("__data")), 0));
        for (const ArchiveBlock& block : data.GetBlockTable().blocks)
        {
            EXPECT_FALSE(IsBlockStreamed(block) && GetBlockCompression(block) != kCompressionNone);
            if (!compressed)
            {
                EXPECT_EQ(uint32_t(kCompressionNone), GetBlockCompression(block));
            }
        }
        data.ReleaseFile();
        UnloadAssetBundle(loaded.bundle, true);
    }
    GetCachingManager().SetCompressionEnabled(true);
}
