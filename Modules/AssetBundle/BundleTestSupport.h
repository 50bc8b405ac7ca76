// Test support of the bundle loading tests: a temporary home, the loading and bundle managers, bundle
// archives written by the bundle writer and the synchronous loads that read them back.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Modules/AssetBundle/AssetBundle.h"
#include "Modules/AssetBundle/AssetBundleManager.h"
#include "Modules/AssetBundle/AssetBundleModule.h"
#include "Modules/AssetBundle/AssetBundleUnload.h"
#include "Modules/AssetBundle/BundleDataSources.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Loading/BackgroundLoadManager.h"
#include "Runtime/Loading/LoadingFileTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Serialize/Archive/ArchiveReader.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Tools/AssetBundleWriter/AssetBundleWriter.h"

inline TestClassRegistration s_RegisterBundleClasses([] { RegisterAssetBundleClasses("AssetBundle"); });

class BundleLoadingTest : public LoadingFileTest
{
protected:
    void SetUp() override
    {
        LoadingFileTest::SetUp();
        DestroyCachingManager();
        CreateAssetBundleManager();
    }
    void TearDown() override
    {
        GetBackgroundLoadManager().WaitForAllOperations();
        UnloadAllAssetBundles(true);
        DestroyBackgroundLoadManager();
        DestroyAssetBundleManager();
        DestroyCachingManager();
        LoadingFileTest::TearDown();
    }

    // A bundle archive "<name>.bundle" whose first file is "CAB-<name>": the bundle (its name, two assets
    // "assets/a" and "assets/b") at 1, the assets at 2 and 3. edit may change the bundle before it is written.
    CoreString WriteBundle(const std::string& name, BundleCompression compression,
                           const std::function<void(AssetBundle&)>& edit = {}, const std::string& suffix = "")
    {
        AssetBundle* bundle = MakeTestObject<AssetBundle>(name.c_str());
        bundle->m_AssetBundleName.AssignText(name.c_str(), kMemString);
        std::vector<Object*> assets{MakeTestObject<FileTestAsset>("a"), MakeTestObject<FileTestAsset>("b")};
        bundle->m_Container.emplace(CoreString("assets/a"), AssetInfo{0, 0, PPtr<Object>(assets[0]->GetInstanceID())});
        bundle->m_Container.emplace(CoreString("assets/b"), AssetInfo{0, 0, PPtr<Object>(assets[1]->GetInstanceID())});
        if (edit)
            edit(*bundle);
        const CoreString internalName = Format("CAB-%s", name.c_str()).c_str();
        const CoreString path = CorePath(name + suffix + ".bundle");
        EXPECT_TRUE(WriteAssetBundleArchive(path, internalName, *bundle, assets, {}, compression));
        for (Object* object : assets)
            DeleteObject(object);
        DeleteObject(bundle);
        return path;
    }
    static std::vector<uint8_t> Bytes(const CoreString& path)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        EXPECT_TRUE(ReadBytesFromFile(bytes, path));
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    // The CRC of an archive's decompressed data.
    static uint32_t DataCrc(const CoreString& path)
    {
        ArchiveReader reader(kMemFile);
        EXPECT_EQ(0, reader.OpenFromPath(path, 0));
        std::vector<uint8_t> data(reader.GetDataStreamSize());
        uint64_t got = 0;
        EXPECT_TRUE(reader.ReadAt(0, data.size(), data.data(), &got));
        reader.ReleaseFile();
        return CRC32Finalize(CRC32Update(CRC32Begin(), data.data(), data.size()));
    }

    struct Loaded
    {
        AssetBundle* bundle = nullptr;
        int32_t result = 0;
        CoreString error;
        CoreString dataPath;
        bool dataInCache = false;
    };
    static Loaded Finish(BundleCreateOperation* operation)
    {
        Loaded loaded;
        loaded.bundle = ResolveCreatedBundle(*operation);
        loaded.result = operation->GetResult();
        loaded.error = operation->GetErrorMessage();
        if (loaded.bundle != nullptr)
        {
            loaded.dataPath = loaded.bundle->m_DataPath;
            loaded.dataInCache = loaded.bundle->m_DataInCache;
        }
        operation->Release();
        return loaded;
    }
    static Loaded LoadFile(const CoreString& path, uint32_t crc = 0, uint64_t offset = 0, bool checks = true)
    {
        auto* operation = CreateAsyncOperation<BundleFileCreateOperation>(kMemTempAlloc);
        operation->SetExpectedCrc(crc);
        operation->SetPath(path);
        operation->SetOffset(offset);
        operation->SetCompatibilityChecksEnabled(checks);
        operation->RunSynchronously();
        return Finish(operation);
    }
    static Loaded LoadMemory(const std::vector<uint8_t>& bytes, uint32_t crc = 0)
    {
        auto* operation = CreateAsyncOperation<BundleMemoryCreateOperation>(kMemTempAlloc);
        operation->SetExpectedCrc(crc);
        operation->RunSynchronously(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return Finish(operation);
    }
    static size_t ErrorCount(LogTestCapture& log) { return log.EntriesOfType(kLogTypeError).size(); }
};
