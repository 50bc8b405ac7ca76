#include "Runtime/Serialize/SerializedObjectManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/PlayerSerializedObjectManager.h"
#include "Runtime/Serialize/SerializedFileTestSupport.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
bool HasEntry(LogTestCapture& capture, const std::string& message)
{
    return capture.HasEntry(message);
}

// ---------------------------------------------------------------------------------------------------------------
// Identities (a manager of its own, so ids start at 2)

TEST(SerializedObjectManagerIdentity, IdsArePositiveEvenAndStable)
{
    EnsureSerializedFileTests();
    PlayerSerializedObjectManager manager(kMemManager);
    EXPECT_EQ(manager.PathToFileIndex("never", false), -1);
    EXPECT_EQ(manager.GetFileCount(), 0u);
    EXPECT_EQ(manager.PathToFileIndex("a.file", true), 0);
    EXPECT_EQ(manager.PathToFileIndex("A.file", true), 1); // letter case makes another path
    EXPECT_EQ(manager.PathToFileIndex("a.file", false), 0);

    EXPECT_EQ(manager.ObjectIdentifierToInstanceID({0, 5}), 2);
    EXPECT_EQ(manager.ObjectIdentifierToInstanceID({1, 5}), 4);
    EXPECT_EQ(manager.ObjectIdentifierToInstanceID({0, 5}), 2);
    EXPECT_EQ(manager.ObjectIdentifierToInstanceID({-1, 5}), 0);
    EXPECT_EQ(manager.PathAndLocalIDToInstanceID("a.file", -3), 6);

    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(manager.InstanceIDToObjectIdentifier(4, identifier));
    EXPECT_EQ(identifier.serializedFileIndex, 1);
    EXPECT_EQ(identifier.localIdentifierInFile, 5);
    EXPECT_FALSE(manager.InstanceIDToObjectIdentifier(8, identifier));
    EXPECT_EQ(identifier.serializedFileIndex, -1);
    EXPECT_EQ(identifier.localIdentifierInFile, 0);
    EXPECT_EQ(manager.InstanceIDToLocalIdentifier(6), -3);
    EXPECT_STREQ(manager.InstanceIDToPath(6).c_str(), "a.file");
    EXPECT_STREQ(manager.InstanceIDToPath(99).c_str(), "");

    // Forgetting a file drops its ids but keeps its index.
    EXPECT_TRUE(manager.ForgetFileInstanceIDs("a.file"));
    EXPECT_FALSE(manager.InstanceIDToObjectIdentifier(2, identifier));
    EXPECT_TRUE(manager.InstanceIDToObjectIdentifier(4, identifier));
    EXPECT_EQ(manager.PathToFileIndex("a.file", false), 0);
    EXPECT_FALSE(manager.ForgetFileInstanceIDs("unknown.file"));
    EXPECT_EQ(manager.ObjectIdentifierToInstanceID({0, 5}), 8);

    // Binding replaces both former mappings.
    manager.BindInstanceID(4, {0, 5});
    EXPECT_FALSE(manager.InstanceIDToObjectIdentifier(8, identifier));
    ASSERT_TRUE(manager.InstanceIDToObjectIdentifier(4, identifier));
    EXPECT_EQ(identifier.serializedFileIndex, 0);
}

TEST(SerializedObjectManagerIdentity, PreallocatedRanges)
{
    EnsureSerializedFileTests();
    PlayerSerializedObjectManager manager(kMemManager);
    for (int i = 0; i < 4; ++i)
        manager.PathToFileIndex(Format("file%d", i), true);
    for (int i = 0; i < 49; ++i)
        manager.ObjectIdentifierToInstanceID({0, i});
    ASSERT_EQ(manager.GetHighestInstanceID(), 98);
    ASSERT_TRUE(manager.PreallocateInstanceIDs(10, 3));
    EXPECT_EQ(manager.ObjectIdentifierToInstanceID({3, 7}), 114);
    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(manager.InstanceIDToObjectIdentifier(114, identifier));
    EXPECT_EQ(identifier.serializedFileIndex, 3);
    EXPECT_EQ(identifier.localIdentifierInFile, 7);
    // Identifiers outside the range's span take ordinary ids past it instead of colliding with other ids.
    EXPECT_EQ(manager.ObjectIdentifierToInstanceID({3, -1}), 122);
    EXPECT_EQ(manager.ObjectIdentifierToInstanceID({3, 11}), 124);
    manager.EndPreallocation();
    EXPECT_FALSE(manager.InstanceIDToObjectIdentifier(114, identifier));

    // A range that would pass the largest id is refused.
    EXPECT_FALSE(manager.PreallocateInstanceIDs(int64_t(1) << 40, 2));
    EXPECT_FALSE(manager.PreallocateInstanceIDs(-5, 2));
    EXPECT_EQ(manager.GetHighestInstanceID(), 124);
}

TEST(SerializedObjectManagerIdentity, IdsNeverReachTheRunTimeSpace)
{
    EnsureSerializedFileTests();
    PlayerSerializedObjectManager manager(kMemManager);
    manager.PathToFileIndex("big", true);
    // Use the whole positive space up with one range.
    ASSERT_TRUE(manager.PreallocateInstanceIDs((InstanceIDRemapper::kHighestInstanceID - 2) / 2, 0));
    manager.EndPreallocation();
    EXPECT_EQ(manager.GetHighestInstanceID(), InstanceIDRemapper::kHighestInstanceID);
    LogTestCapture capture;
    EXPECT_EQ(manager.ObjectIdentifierToInstanceID({0, 1}), 0);
    EXPECT_EQ(manager.ObjectIdentifierToInstanceID({0, 2}), 0);
    EXPECT_TRUE(HasEntry(capture, "The instance ids for objects in serialized files are used up."));
    EXPECT_FALSE(manager.PreallocateInstanceIDs(0, 0));
}

TEST(SerializedObjectManagerIdentity, FileReferencesWhileWriting)
{
    EnsureSerializedFileTests();
    PlayerSerializedObjectManager manager(kMemManager);
    const InstanceID own = manager.PathAndLocalIDToInstanceID("written", 3);
    const InstanceID other = manager.PathAndLocalIDToInstanceID("other", 9);
    const InstanceID third = manager.PathAndLocalIDToInstanceID("third", -4);
    manager.SetActiveFile(1, manager.PathToFileIndex("written", false));
    SerializedPPtr reference;
    manager.InstanceIDToFileReference(own, reference);
    EXPECT_EQ(reference.m_FileID, 0);
    EXPECT_EQ(reference.m_PathID, 3);
    manager.InstanceIDToFileReference(third, reference);
    EXPECT_EQ(reference.m_FileID, 1);
    EXPECT_EQ(reference.m_PathID, -4);
    manager.InstanceIDToFileReference(other, reference);
    EXPECT_EQ(reference.m_FileID, 2);
    manager.InstanceIDToFileReference(third, reference);
    EXPECT_EQ(reference.m_FileID, 1);
    manager.InstanceIDToFileReference(12345, reference);
    EXPECT_EQ(reference.m_FileID, 0);
    EXPECT_EQ(reference.m_PathID, 0);
    dynamic_array<int32_t> referenced;
    manager.GetReferencedFiles(manager.PathToFileIndex("written", false), referenced);
    ASSERT_EQ(referenced.size(), 2u);
    EXPECT_EQ(referenced[0], manager.PathToFileIndex("third", false));
    manager.ClearActiveFile(1);

    // Resolving: a zero path id is no object; an m_FileID the file does not know is no object.
    InstanceID out = -1;
    const int32_t written = manager.PathToFileIndex("written", false);
    manager.ResolveFileReference(written, SerializedPPtr{5, 0}, out, kManagerLockNone);
    EXPECT_EQ(out, 0);
    manager.ResolveFileReference(written, SerializedPPtr{7, 1}, out, kManagerLockNone);
    EXPECT_EQ(out, 0);
    manager.ResolveFileReference(written, SerializedPPtr{2, 9}, out, kManagerLockNone);
    EXPECT_EQ(out, other);
    manager.ResolveFileReference(written, SerializedPPtr{0, 3}, out, kManagerLockNone);
    EXPECT_EQ(out, own);
}

TEST(SerializedObjectManagerIdentity, LockStateTakesOnlyWhatIsNotHeld)
{
    EnsureSerializedFileTests();
    PlayerSerializedObjectManager manager(kMemManager);
    {
        ManagerLockScope outer(manager, kManagerLockNone, kManagerLockFile | kManagerLockIntegration);
        EXPECT_EQ(outer.State(), kManagerLockFile | kManagerLockIntegration);
        ManagerLockScope inner(manager, outer.State(), kManagerLockFile);
        EXPECT_EQ(inner.State(), outer.State());
    }
    // Everything taken was released: another thread can take both.
    std::atomic<bool> took{false};
    std::thread other([&] {
        if (manager.TryLockIntegration())
        {
            manager.Unlock(kManagerLockIntegration);
            manager.Lock(kManagerLockFile);
            manager.Unlock(kManagerLockFile);
            took = true;
        }
    });
    other.join();
    EXPECT_TRUE(took);
}

// ---------------------------------------------------------------------------------------------------------------
// Files and loading (the process-wide manager, files in a temporary folder)

class SerializedObjectManagerTest : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        EnsureSerializedFileTests();
        AwakeLog().clear();
        GetSerializedObjectManager().ClearStop();
    }
    void TearDown() override
    {
        SerializedObjectManager& manager = GetSerializedObjectManager();
        manager.IntegrateAllPendingObjects();
        for (const CoreString& path : m_Paths)
        {
            std::set<InstanceID> loaded;
            manager.CollectLoadedInstanceIDsOfFile(path, loaded);
            for (InstanceID id : loaded)
                DeleteObject(FindInstanceIDInObjectMap(id));
            manager.UnloadFile(path, true);
        }
        manager.SetProduceCallback(nullptr, nullptr);
        manager.ClearStop();
        TestTemporaryFolder::TearDown();
    }

    // Writes count assets (local identifiers 1..count, named name0, name1, ...; asset i references asset
    // i + 1) to the file and returns its path.
    CoreString WriteAssets(const std::string& file, int count, int32_t version = kLatestSerializedFileVersion)
    {
        const CoreString path = CorePath(file);
        SerializedFileWriter writer(path);
        writer.GetLayout().version = version;
        std::vector<FileTestAsset*> assets;
        for (int i = 0; i < count; ++i)
        {
            FileTestAsset* asset = MakeTestObject<FileTestAsset>(Format("%s%d", file.c_str(), i).c_str());
            asset->m_Value = i;
            assets.push_back(asset);
        }
        for (int i = 0; i + 1 < count; ++i)
            assets[size_t(i)]->m_Reference = assets[size_t(i) + 1];
        for (int i = 0; i < count; ++i)
            writer.AddObject(*assets[size_t(i)], i + 1);
        EXPECT_TRUE(writer.WriteToFile(path));
        for (FileTestAsset* asset : assets)
            DeleteObject(asset);
        m_Paths.push_back(path);
        return path;
    }
    InstanceID IDOf(const CoreString& path, int64_t localIdentifier)
    {
        return GetSerializedObjectManager().PathAndLocalIDToInstanceID(path, localIdentifier);
    }
    FileTestAsset* Loaded(InstanceID id) { return static_cast<FileTestAsset*>(PPtrToObject(id)); }

    std::vector<CoreString> m_Paths;
};

TEST_F(SerializedObjectManagerTest, OpeningAndLoadErrors)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const CoreString missing = CorePath("missing.file");
    EXPECT_EQ(manager.GetSerializedFileForPath(missing, kManagerLockNone), nullptr);
    EXPECT_STREQ(manager.GetLoadError(missing).c_str(), "");

    const CoreString path = WriteAssets("good.file", 2);
    std::vector<uint8_t> bytes;
    {
        std::ifstream in(path.c_str(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    struct Case
    {
        const char* name;
        uint8_t versionByte;
        const char* format;
    };
    const Case cases[] = {{"invalid.file", 1, "Unknown error occurred while loading '%s'."},
                          {"newer.file", 18,
                           "Failed to load '%s' because its serialized file version is higher than what this version "
                           "of Tolvo supports."}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> edited = bytes;
        edited[11] = c.versionByte;
        std::ofstream(Path(c.name), std::ios::binary).write(reinterpret_cast<const char*>(edited.data()), std::streamsize(edited.size()));
        const CoreString broken = CorePath(c.name);
        m_Paths.push_back(broken);
        EXPECT_EQ(manager.GetSerializedFileForPath(broken, kManagerLockNone), nullptr);
        EXPECT_STREQ(manager.GetLoadError(broken).c_str(), Format(c.format, broken.c_str()).c_str());
        EXPECT_EQ(PPtrToObject(IDOf(broken, 1)), nullptr);
    }
    SerializedObjectFile* file = manager.GetSerializedFileForPath(path, kManagerLockNone);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(manager.IsFileLoaded(path));
    EXPECT_STREQ(manager.GetLoadError(path).c_str(), "");
    EXPECT_EQ(manager.GetSerializedClassOfObject(path, 2), FileTestAsset::GetClassType());
    EXPECT_EQ(manager.GetSerializedClassOfInstanceID(IDOf(path, 1)), FileTestAsset::GetClassType());
    EXPECT_TRUE(manager.IsObjectAvailable(IDOf(path, 1)));
    EXPECT_FALSE(manager.IsObjectAvailable(IDOf(path, 3)));
    EXPECT_TRUE(manager.IsObjectInFile({manager.PathToFileIndex(path, false), 2}));
    dynamic_array<int64_t> listed;
    manager.ListObjectsInFile(path, listed);
    EXPECT_EQ(listed.size(), 2u);
}

TEST_F(SerializedObjectManagerTest, PathRemapping)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const CoreString real = WriteAssets("real.file", 1);
    manager.SetPathRemap("Remapped/Name.file", real);
    manager.SetPathRemap("REMAPPED/name.FILE", CorePath("elsewhere.file"));
    EXPECT_STREQ(manager.ResolvePath("remapped/name.file").c_str(), real.c_str());
    FileTestAsset* asset = Loaded(IDOf("remapped/NAME.file", 1));
    ASSERT_NE(asset, nullptr);
    EXPECT_STREQ(asset->GetName(), "real.file0");
    manager.SetPathRemap("remapped/name.file", "");
    EXPECT_STRNE(manager.ResolvePath("remapped/name.file").c_str(), real.c_str());
    DeleteObject(asset);
    manager.UnloadFile("remapped/NAME.file", true);
}

TEST_F(SerializedObjectManagerTest, DefaultResourcesAreMarkedByTheirRegisteredName)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const CoreString real = WriteAssets("resources.file", 1);
    const CoreString registered = "Library/Tolvo Default Resources";
    manager.SetPathRemap(registered, real);
    FileTestAsset* asset = Loaded(IDOf(registered, 1));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->GetHideFlags(), 63);
    EXPECT_EQ(asset->m_Value, 0);
    DeleteObject(asset);
    manager.UnloadFile(registered, true);
    manager.SetPathRemap(registered, "");
}

TEST_F(SerializedObjectManagerTest, StreamsInsideOtherFiles)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const CoreString source = WriteAssets("source.file", 2);
    const uint64_t size = std::filesystem::file_size(source.c_str());
    {
        std::ifstream in(source.c_str(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(Path("container.bin"), std::ios::binary);
        const std::string before(64, 'x');
        out << before;
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out << std::string(16, 'y');
    }
    const CoreString registered = "archive:/stream.file";
    m_Paths.push_back(registered);
    ASSERT_TRUE(manager.LoadStream(registered, CorePath("container.bin"), 0, 64, int64_t(64 + size)));
    EXPECT_TRUE(manager.IsStreamLoaded(registered));
    {
        LogTestCapture capture;
        EXPECT_FALSE(manager.LoadStream(registered, CorePath("container.bin"), 0, 64, int64_t(64 + size)));
        EXPECT_TRUE(HasEntry(capture, "Tryng to load a stream which is already loaded."));
    }
    FileTestAsset* asset = Loaded(IDOf(registered, 2));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->m_Value, 1);
    // A stream file is kept by UnloadUnusedFiles.
    manager.UnloadUnusedFiles();
    EXPECT_TRUE(manager.IsFileLoaded(registered));
    manager.UnloadFile(registered, false);
    EXPECT_FALSE(manager.IsStreamLoaded(registered));
    EXPECT_TRUE(manager.LoadStream(registered, CorePath("container.bin"), 0, 64, int64_t(64 + size)));
    EXPECT_FALSE(manager.LoadStream("archive:/missing.file", CorePath("nothing.bin"), 0, 0, -1));
}

TEST_F(SerializedObjectManagerTest, UnloadingKeepsFilesWithDestroyedObjects)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    manager.UnloadAllFiles();
    const CoreString kept = WriteAssets("kept.file", 2);
    const CoreString closed = WriteAssets("closed.file", 2);
    FileTestAsset* destroyed = Loaded(IDOf(kept, 1));
    FileTestAsset* merelyLoaded = Loaded(IDOf(closed, 1));
    ASSERT_NE(destroyed, nullptr);
    ASSERT_NE(merelyLoaded, nullptr);
    const InstanceID destroyedID = destroyed->GetInstanceID();
    DeleteObject(destroyed);
    EXPECT_TRUE(manager.IsDestroyed(manager.PathToFileIndex(kept, false), 1));

    LogTestCapture capture;
    manager.UnloadUnusedFiles();
    EXPECT_NE(capture.Text().find(
                  Format("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", 1, 1).c_str()),
              std::string::npos)
        << capture.Text();
    EXPECT_TRUE(manager.IsFileLoaded(kept));
    EXPECT_FALSE(manager.IsFileLoaded(closed));
    // Objects of a closed file stay loaded; the file reopens when needed.
    EXPECT_EQ(Loaded(merelyLoaded->GetInstanceID()), merelyLoaded);
    EXPECT_NE(Loaded(IDOf(closed, 2)), nullptr);

    // A destroyed object never comes back, until the file is unloaded forgetting its destroyed objects.
    const InstanceID again = IDOf(kept, 1);
    EXPECT_NE(again, destroyedID);
    EXPECT_EQ(manager.LoadObject(again), nullptr);
    EXPECT_EQ(Loaded(again), nullptr);
    dynamic_array<int64_t> listed;
    manager.ListObjectsInFile(kept, listed);
    EXPECT_EQ(listed.size(), 1u);
    manager.UnloadFile(kept, true);
    EXPECT_NE(Loaded(again), nullptr);
}

TEST_F(SerializedObjectManagerTest, ProduceReadIntegrate)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const CoreString path = WriteAssets("objects.file", 3);
    EXPECT_EQ(manager.LoadObject(123456, kManagerLockNone), nullptr);
    EXPECT_EQ(manager.GetPendingObjectCount(), 0u);

    const InstanceID first = IDOf(path, 1);
    Object* produced = manager.LoadObject(first, kManagerLockNone);
    ASSERT_NE(produced, nullptr);
    EXPECT_EQ(manager.LoadObject(first, kManagerLockNone), produced);
    EXPECT_EQ(FindInstanceIDInObjectMap(first), nullptr); // produced, not yet integrated
    EXPECT_EQ(manager.FindLoadedPendingObject(first), nullptr);
    EXPECT_TRUE(manager.HasUnreadPendingObjects(kManagerLockNone));

    FileTestAsset* asset = static_cast<FileTestAsset*>(manager.ReadPersistentObject(first));
    ASSERT_EQ(asset, produced);
    EXPECT_EQ(FindInstanceIDInObjectMap(first), asset);
    EXPECT_TRUE(asset->IsPersistent());
    EXPECT_EQ(asset->m_Prepared, 1);
    EXPECT_EQ(AwakeLog(), std::vector<std::string>({"objects.file0:3"}));
    EXPECT_EQ(manager.GetPendingObjectCount(), 0u);

    // A reference loads the next object on demand.
    FileTestAsset* second = asset->m_Reference.Get();
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetName(), "objects.file1");
    EXPECT_EQ(manager.LoadObject(first, kManagerLockNone), asset);
    // Asking to load an object that is already in memory answers that object, never a second copy.
    EXPECT_EQ(LoadObjectForInstanceID(first), asset);
    EXPECT_EQ(LoadObjectForInstanceID(second->GetInstanceID()), second);
    EXPECT_EQ(AwakeLog().size(), 2u);

    // Classes of ids.
    EXPECT_EQ(manager.GetClassOfInstanceID(first), FileTestAsset::GetClassType());
    dynamic_array<InstanceID> ids;
    ids.push_back(first);
    ids.push_back(99999);
    dynamic_array<const Type*> types;
    manager.GetSerializedClasses(ids, types);
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0], FileTestAsset::GetClassType());
    EXPECT_EQ(types[1], nullptr);
}

TEST_F(SerializedObjectManagerTest, LoadedPendingObjectsIntegrateAlone)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const CoreString path = WriteAssets("pending.file", 2);
    const InstanceID id = IDOf(path, 2);
    Object* read = manager.LoadObjectFromDisk(id, kManagerLockNone);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(manager.FindLoadedPendingObject(id), read);
    EXPECT_EQ(manager.LoadObjectFromDisk(id, kManagerLockNone), read);
    // Served under the integration mutex alone: works while another thread holds the file mutex.
    manager.Lock(kManagerLockFile);
    Object* integrated = nullptr;
    std::thread reader([&] { integrated = manager.ReadPersistentObject(id); });
    reader.join();
    manager.Unlock(kManagerLockFile);
    EXPECT_EQ(integrated, read);
    EXPECT_EQ(FindInstanceIDInObjectMap(id), read);

    // IntegratePendingObject after a successful try-lock.
    const InstanceID other = IDOf(path, 1);
    Object* next = manager.LoadObjectFromDisk(other, kManagerLockNone);
    ASSERT_TRUE(manager.TryLockIntegration());
    manager.IntegratePendingObject(other);
    EXPECT_EQ(FindInstanceIDInObjectMap(other), next);
    EXPECT_TRUE(manager.TryLockIntegration()); // the call released it
    manager.Unlock(kManagerLockIntegration);
}

TEST_F(SerializedObjectManagerTest, RecursiveDereferenceIsRefused)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const CoreString path = WriteAssets("recursive.file", 1);
    LogTestCapture capture;
    manager.SetActiveFile(0, manager.PathToFileIndex(path, true));
    EXPECT_EQ(manager.ReadPersistentObject(IDOf(path, 1)), nullptr);
    manager.ClearActiveFile(0);
    EXPECT_TRUE(HasEntry(capture,
                         "Recursive Serialization is not supported. You can't dereference a PPtr while loading. "
                         "(Constructors of C# classes may not load objects either. See stacktrace.)"));
    EXPECT_NE(manager.ReadPersistentObject(IDOf(path, 1)), nullptr);
}

TEST_F(SerializedObjectManagerTest, ProductionFailures)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const CoreString path = CorePath("broken.file");
    SerializedFileWriter writer(path);
    FileTestAsset* asset = MakeTestObject<FileTestAsset>("x");
    writer.AddObject(*asset, 1);
    ASSERT_TRUE(writer.BuildLayout());
    DeleteObject(asset);
    writer.GetLayout().types[0].classID = 30102; // FileTestBroken: its factory produces nothing
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteSerializedFileBytes(writer.GetLayout(), bytes));
    ASSERT_TRUE(WriteBytesToFile(path, bytes));
    m_Paths.push_back(path);
    LogTestCapture capture;
    EXPECT_EQ(PPtrToObject(IDOf(path, 1)), nullptr);
    EXPECT_TRUE(HasEntry(capture, Format("Could not produce class with ID %d.", 30102).c_str()));
    EXPECT_EQ(manager.GetPendingObjectCount(), 0u);
}

TEST_F(SerializedObjectManagerTest, StopLeavesShellsForTheNextIntegration)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const CoreString path = WriteAssets("stopped.file", 2);
    Object* a = manager.LoadObject(IDOf(path, 1), kManagerLockNone);
    Object* b = manager.LoadObject(IDOf(path, 2), kManagerLockNone);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    manager.RequestStop();
    manager.LoadRemainingPendingObjects(kManagerLockNone);
    EXPECT_EQ(manager.FindLoadedPendingObject(IDOf(path, 1)), nullptr);
    EXPECT_TRUE(manager.HasUnreadPendingObjects(kManagerLockNone));
    manager.ClearStop();
    manager.IntegrateAllPendingObjects();
    EXPECT_EQ(FindInstanceIDInObjectMap(IDOf(path, 1)), a);
    EXPECT_EQ(static_cast<FileTestAsset*>(a)->m_Prepared, 0); // integrated as produced, never read
}

TEST_F(SerializedObjectManagerTest, UnreadableShellsDoNotStallTheLoad)
{
    // A produced shell whose id is forgotten, and one whose object is destroyed meanwhile, can never be read:
    // the load finishes and integrates them as produced.
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const CoreString path = WriteAssets("stall.file", 3);
    const InstanceID forgotten = IDOf(path, 1);
    const InstanceID destroyed = IDOf(path, 2);
    Object* a = manager.LoadObject(forgotten, kManagerLockNone);
    Object* b = manager.LoadObject(destroyed, kManagerLockNone);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    manager.ForgetInstanceID(forgotten);
    manager.RecordDestroyedObject(destroyed);
    manager.LoadAndIntegrateAllPendingObjects(kManagerLockNone);
    EXPECT_EQ(manager.GetPendingObjectCount(), 0u);
    EXPECT_EQ(FindInstanceIDInObjectMap(forgotten), a);
    EXPECT_EQ(FindInstanceIDInObjectMap(destroyed), b);
    DeleteObject(a);
    DeleteObject(b);
}

TEST_F(SerializedObjectManagerTest, ReloadFromDisk)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const CoreString path = WriteAssets("reload.file", 2);
    FileTestAsset* asset = Loaded(IDOf(path, 2));
    ASSERT_NE(asset, nullptr);
    asset->m_Value = 77;
    AwakeLog().clear();
    EXPECT_TRUE(manager.ReloadFromDisk(asset));
    EXPECT_EQ(asset->m_Value, 1);
    EXPECT_EQ(AwakeLog(), std::vector<std::string>({"reload.file1:3"}));

    LogTestCapture capture;
    FileTestAsset* runtime = MakeTestObject<FileTestAsset>();
    EXPECT_FALSE(manager.ReloadFromDisk(runtime));
    DeleteObject(runtime);
    FileTestAsset* missing = MakeTestObject<FileTestAsset>();
    manager.BindInstanceID(missing->GetInstanceID(), {manager.PathToFileIndex(path, false), 999});
    EXPECT_FALSE(manager.ReloadFromDisk(missing));
    manager.ForgetInstanceID(missing->GetInstanceID());
    DeleteObject(missing);
    const std::vector<LogTestCapture::Entry> entries = capture.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "Trying to reload asset from disk that is not stored on disk");
    EXPECT_EQ(entries[1].message, "Trying to reload asset but can't find object on disk");
}

ManagedObject* const kFakeWrapper = reinterpret_cast<ManagedObject*>(uintptr_t(0x1000));
int g_ProduceCalls = 0;
ManagedObject* CountingProduce(void*, InstanceID, const Type*, Object*)
{
    ++g_ProduceCalls;
    return kFakeWrapper;
}

TEST_F(SerializedObjectManagerTest, ProduceCallbackAndScripts)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const CoreString path = CorePath("scripts.file");
    {
        SerializedFileWriter writer(path);
        MonoScript* script = MakeTestObject<MonoScript>("Mover");
        script->SetClassName("Mover");
        script->SetNamespace("Game");
        MonoBehaviour* behaviour = MakeTestObject<MonoBehaviour>();
        behaviour->SetScriptInstanceID(script->GetInstanceID());
        writer.AddObject(*script, 1);
        writer.AddObject(*behaviour, 2);
        ASSERT_TRUE(writer.BuildLayout());
        // The behaviour's stored data is 4 bytes longer than its class reads.
        writer.GetLayout().typeTreesEnabled = false;
        writer.GetLayout().objects[1].data.insert(writer.GetLayout().objects[1].data.end(), 4, 0);
        dynamic_array<uint8_t> bytes;
        ASSERT_TRUE(WriteSerializedFileBytes(writer.GetLayout(), bytes));
        ASSERT_TRUE(WriteBytesToFile(path, bytes));
        DeleteObject(behaviour);
        DeleteObject(script);
        m_Paths.push_back(path);
    }
    g_ProduceCalls = 0;
    manager.SetProduceCallback(&CountingProduce, nullptr);
    MonoScript* script = static_cast<MonoScript*>(PPtrToObject(IDOf(path, 1)));
    ASSERT_NE(script, nullptr);
    EXPECT_STREQ(script->GetFullClassName().c_str(), "Game.Mover");
    EXPECT_EQ(script->GetManagedWrapperHandle().m_Target, kFakeWrapper);

    LogTestCapture capture;
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(PPtrToObject(IDOf(path, 2)));
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->GetScriptInstanceID(), script->GetInstanceID());
    EXPECT_EQ(behaviour->GetScript(), script);
    EXPECT_EQ(behaviour->GetManagedInstance(), kFakeWrapper);
    EXPECT_EQ(g_ProduceCalls, 2);
    const int size = int(GetSerializedObjectManager().GetSerializedFileForPath(path, kManagerLockNone)->GetObjectByteSize(2));
    EXPECT_TRUE(HasEntry(capture, Format(kMismatchedScriptLayoutFormat, "probably Game.Mover?", size - 4, size).c_str()));
}

// ---------------------------------------------------------------------------------------------------------------
// Batch loading

void CountObject(Object*, void* userData)
{
    ++*static_cast<int*>(userData);
}

TEST_F(SerializedObjectManagerTest, LoadObjectsThreadedSkipsWhatIsLoaded)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const CoreString path = WriteAssets("batch.file", 4);
    LoadProgress progress;
    manager.LoadObjectsThreaded(nullptr, 0, progress, true);
    EXPECT_EQ(progress.done, 0.0f);

    Object* loaded = PPtrToObject(IDOf(path, 1));
    Object* pending = manager.LoadObject(IDOf(path, 2), kManagerLockNone);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(pending, nullptr);
    int called = 0;
    std::atomic<float> output{-1.0f};
    progress.output = &output;
    progress.total = 4;
    progress.callbacks.push_back({&CountObject, &called});
    const InstanceID ids[] = {IDOf(path, 4), IDOf(path, 1), IDOf(path, 2), IDOf(path, 3)};
    manager.LoadObjectsThreaded(ids, 4, progress, true);
    EXPECT_EQ(called, 2);
    EXPECT_EQ(progress.done, 4.0f);
    EXPECT_EQ(output.load(), 1.0f);
    dynamic_array<InstanceID> collected;
    manager.CollectPendingInstanceIDs(collected, kManagerLockNone);
    EXPECT_EQ(collected.size(), 3u); // objects 2, 3 and 4 (2 read by LoadRemainingPendingObjects)
    EXPECT_FALSE(manager.HasUnreadPendingObjects(kManagerLockNone));

    AwakeQueue queue(kMemTempAlloc);
    manager.TakePendingObjects(ids, 1, queue, kManagerLockNone);
    EXPECT_EQ(queue.GetCount(), 1u);
    EXPECT_EQ(manager.GetPendingObjectCount(), 2u);
    queue.RegisterAll();
    queue.AwakeAllSorted();
    manager.IntegrateAllPendingObjects();
    EXPECT_EQ(static_cast<FileTestAsset*>(PPtrToObject(IDOf(path, 3)))->m_Value, 2);
}

TEST_F(SerializedObjectManagerTest, LoadFileCompletelyWithPreallocatedIds)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const CoreString path = WriteAssets("whole.file", 3);
    LoadProgress progress;
    std::atomic<float> output{0.0f};
    progress.output = &output;
    progress.total = 2;
    InstanceID ids[3] = {0, 0, 0};
    const int64_t locals[3] = {1, 2, 3};
    const int32_t before = manager.GetHighestInstanceID();
    ASSERT_EQ(manager.LoadFileCompletelyThreaded(path, locals, ids, 3, 1, progress, kManagerLockNone), 0);
    EXPECT_EQ(ids[0], before + 4);
    EXPECT_EQ(ids[2], before + 8);
    EXPECT_EQ(output.load(), 1.0f); // done is capped at the total
    SerializedObjectIdentifier identifier;
    for (InstanceID id : ids)
        EXPECT_FALSE(manager.InstanceIDToObjectIdentifier(id, identifier));
    AwakeQueue queue(kMemTempAlloc);
    manager.TakePendingObjects(ids, 3, queue, kManagerLockNone);
    ASSERT_EQ(queue.GetCount(), 3u);
    queue.RegisterAll();
    queue.AwakeAllSorted();
    FileTestAsset* first = static_cast<FileTestAsset*>(FindInstanceIDInObjectMap(ids[0]));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsPersistent());
    EXPECT_EQ(first->m_Value, 0);
    for (InstanceID id : ids)
        DeleteObject(FindInstanceIDInObjectMap(id));

    // Count -1 lists the file's objects and adds them to the total.
    LoadProgress all;
    ASSERT_EQ(manager.LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, 0, all, kManagerLockNone), 0);
    EXPECT_EQ(all.total, 3.0f);
    manager.IntegrateAllPendingObjects();
    EXPECT_NE(FindInstanceIDInObjectMap(IDOf(path, 2)), nullptr);
}

TEST_F(SerializedObjectManagerTest, FailedWholeFileLoadRestoresTheReferenceFlag)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    LoadProgress progress;
    EXPECT_FALSE(manager.GetLoadReferencesImmediately());
    EXPECT_EQ(manager.LoadFileCompletelyThreaded(CorePath("absent.file"), nullptr, nullptr, -1, 2, progress, kManagerLockNone), 1);
    EXPECT_FALSE(manager.GetLoadReferencesImmediately());
    EXPECT_EQ(manager.LoadFileCompletely(CorePath("absent.file")), 1);
}

TEST_F(SerializedObjectManagerTest, LoadFileCompletelyIntegratesEverything)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const CoreString path = WriteAssets("complete.file", 3);
    ASSERT_EQ(manager.LoadFileCompletely(path), 0);
    EXPECT_EQ(manager.GetPendingObjectCount(), 0u);
    EXPECT_EQ(AwakeLog(), std::vector<std::string>({"complete.file0:3", "complete.file1:3", "complete.file2:3"}));
    std::set<InstanceID> ids;
    manager.CollectInstanceIDsInFile(path, ids);
    EXPECT_EQ(ids.size(), 3u);
}

TEST_F(SerializedObjectManagerTest, LoadingThreadAndMainThreadTogether)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const CoreString path = WriteAssets("threaded.file", 40);
    const CoreString other = WriteAssets("mainthread.file", 5);
    const InstanceID wanted = IDOf(other, 3);
    std::thread loader([&] {
        LoadProgress progress;
        manager.LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, 0, progress, kManagerLockNone);
    });
    FileTestAsset* asset = Loaded(wanted);
    loader.join();
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->m_Value, 2);
    manager.IntegrateAllPendingObjects();
    std::set<InstanceID> loaded;
    manager.CollectLoadedInstanceIDsOfFile(path, loaded);
    EXPECT_EQ(loaded.size(), 40u);
}
}
