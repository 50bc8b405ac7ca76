// Patching loaded bundles in place: identical patches, changed classes and scripts, refused patches that
// leave their originals loaded with the old ids and wrappers.
#include "Modules/AssetBundle/AssetBundlePatching.h"

#include "Modules/AssetBundle/AssetBundleManifest.h"
#include "Modules/AssetBundle/AssetBundleNames.h"
#include "Modules/AssetBundle/BundleTestSupport.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"

namespace
{
// Stand-ins for managed wrappers: without a runtime a wrapper is only a remembered address.
char s_Wrappers[8];
ManagedObject* FakeWrapper(int i)
{
    return reinterpret_cast<ManagedObject*>(&s_Wrappers[i]);
}

class PatchTest : public BundleLoadingTest
{
protected:
    // The bundle "p" (object name name) in "CAB-<cab>": asset "a" at 2 (of class assetClass), a script at 3
    // (class scriptClass in "Game"), a behaviour using it at 4.
    CoreString Write(const std::string& file, const std::string& cab, const std::string& name, bool assetIsManifest,
                     const char* scriptClass)
    {
        AssetBundle* bundle = MakeTestObject<AssetBundle>(name.c_str());
        bundle->m_AssetBundleName.AssignText("p", kMemString);
        Object* asset = assetIsManifest ? static_cast<Object*>(MakeTestObject<AssetBundleManifest>("a"))
                                        : static_cast<Object*>(MakeTestObject<FileTestAsset>("a"));
        MonoScript* script = MakeTestObject<MonoScript>("s");
        script->SetClassName(scriptClass);
        script->SetNamespace("Game");
        MonoBehaviour* behaviour = MakeTestObject<MonoBehaviour>();
        behaviour->SetScriptInstanceID(script->GetInstanceID());
        std::vector<Object*> assets{asset, script, behaviour};
        bundle->m_Container.emplace(CoreString("assets/a"), AssetInfo{0, 0, PPtr<Object>(asset->GetInstanceID())});
        const CoreString internalName(("CAB-" + cab).c_str());
        const CoreString path = CorePath(file);
        EXPECT_TRUE(WriteAssetBundleArchive(path, internalName, *bundle, assets, {}, BundleCompression::kLZ4Chunked));
        for (Object* object : assets)
            DeleteObject(object);
        DeleteObject(bundle);
        return path;
    }

    // Patches are written before the original loads: writing a file assigns ids to the path it is written
    // for. Loads the original, its three objects, and gives bundle and objects wrappers 0 to 3.
    AssetBundle* LoadOriginal(const CoreString& path)
    {
        Loaded loaded = LoadFile(path);
        EXPECT_NE(nullptr, loaded.bundle) << loaded.error.c_str();
        if (loaded.bundle == nullptr)
            return nullptr;
        m_Main = GetBundleArchiveFilePath(CoreString("CAB-p"), CoreString("CAB-p"));
        for (int64_t local = 1; local <= 4; ++local)
        {
            Object* object = PPtrToObject(IDOf(m_Main, local));
            EXPECT_NE(nullptr, object) << local;
            if (object != nullptr)
                BindManagedWrapper(FakeWrapper(static_cast<int>(local - 1)), object);
        }
        return loaded.bundle;
    }
    Object* Live(int64_t local)
    {
        return FindInstanceIDInObjectMap(IDOf(m_Main, local));
    }
    ManagedObject* WrapperOf(int64_t local)
    {
        Object* object = Live(local);
        return object != nullptr ? object->GetManagedWrapperHandle().GetTarget() : nullptr;
    }

    CoreString m_Main;
};
} // namespace

TEST_F(PatchTest, IdenticalPatchKeepsIdsAndWrappersAndShowsTheNewData)
{
    const CoreString patch = Write("p2.bundle", "p", "p", false, "Mover");
    AssetBundle* original = LoadOriginal(Write("p.bundle", "p", "p", false, "Mover"));
    ASSERT_NE(nullptr, original);
    const InstanceID bundleID = original->GetInstanceID();
    Object* oldAsset = Live(2);
    LogTestCapture log;
    PatchAssetBundles({original}, {patch});
    EXPECT_TRUE(log.EntriesOfType(kLogTypeError).empty());
    for (int64_t local = 1; local <= 4; ++local)
    {
        ASSERT_NE(nullptr, Live(local)) << local;
        EXPECT_EQ(FakeWrapper(static_cast<int>(local - 1)), WrapperOf(local)) << local;
    }
    EXPECT_EQ(bundleID, Live(1)->GetInstanceID());
    EXPECT_NE(oldAsset, Live(2)); // a new object under the old id
    std::vector<AssetBundle*> all;
    GetAllLoadedAssetBundles(all);
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ(Live(1), all[0]);
}

TEST_F(PatchTest, ChangedClassOrScriptLosesOnlyThatObjectsWrapper)
{
    struct Case
    {
        bool manifest;
        const char* script;
        int64_t changed;
        const char* message;
    };
    const Case cases[] = {
        {true, "Mover", 2,
         "Object at local file identifier 2 in asset bundle with internal name 'p' was of type 'FileTestAsset', but "
         "in the patch asset bundle is of type 'AssetBundleManifest'"},
        {false, "Jumper", 4,
         "Object at local file identifier 4 in asset bundle with internal name 'p' was of type 'Game.Mover', but in "
         "the patch asset bundle is of type 'Game.Jumper'"},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        const CoreString patch = Write(Format("n%d.bundle", index).c_str(), "p", "p", c.manifest, c.script);
        AssetBundle* original = LoadOriginal(Write(Format("o%d.bundle", index++).c_str(), "p", "p", false, "Mover"));
        ASSERT_NE(nullptr, original);
        LogTestCapture log;
        PatchAssetBundles({original}, {patch});
        EXPECT_TRUE(log.HasEntry(kLogTypeError, c.message)) << c.message;
        EXPECT_EQ(1u, log.EntriesOfType(kLogTypeError).size());
        for (int64_t local = 1; local <= 4; ++local)
        {
            ASSERT_NE(nullptr, Live(local));
            EXPECT_EQ(local == c.changed ? nullptr : FakeWrapper(static_cast<int>(local - 1)), WrapperOf(local));
        }
        UnloadAllAssetBundles(true);
    }
}

TEST_F(PatchTest, RefusedPatchesLeaveTheirOriginalWithItsIdsAndWrappers)
{
    struct Case
    {
        const char* cab;  // the patch's internal file name
        const char* name; // the patch bundle's object name
        bool exists;
        const char* message; // null: the reader's own message
    };
    const Case cases[] = {
        {"q", "p", true, "Bundle at index 0 has internal name 'CAB-p', but patch bundle has internal name 'CAB-q'"},
        {"p", "other", true, "Bundle at index 0 has internal name 'p', but patch bundle has internal name 'other'"},
        {"p", "p", false, nullptr},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        const CoreString patch = c.exists ? Write(Format("s%d.bundle", index).c_str(), c.cab, c.name, false, "Mover")
                                          : CorePath("no-such.bundle");
        AssetBundle* original = LoadOriginal(Write(Format("r%d.bundle", index++).c_str(), "p", "p", false, "Mover"));
        ASSERT_NE(nullptr, original);
        const InstanceID assetID = Live(2)->GetInstanceID();
        LogTestCapture log;
        PatchAssetBundles({original}, {patch});
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.HasEntry(kLogTypeError, c.message)) << c.message;
        }
        EXPECT_FALSE(log.EntriesOfType(kLogTypeError).empty());
        for (int64_t local = 1; local <= 4; ++local)
        {
            ASSERT_NE(nullptr, Live(local)) << index << " " << local;
            EXPECT_EQ(FakeWrapper(static_cast<int>(local - 1)), WrapperOf(local));
        }
        EXPECT_EQ(assetID, Live(2)->GetInstanceID());
        std::vector<AssetBundle*> all;
        GetAllLoadedAssetBundles(all);
        ASSERT_EQ(1u, all.size());
        EXPECT_STREQ("p", all[0]->GetName());
        UnloadAllAssetBundles(true);
    }
}

TEST_F(PatchTest, WrongNumberOfPatchesChangesNothing)
{
    AssetBundle* original = LoadOriginal(Write("w.bundle", "p", "p", false, "Mover"));
    ASSERT_NE(nullptr, original);
    Object* asset = Live(2);
    LogTestCapture log;
    PatchAssetBundles({original, original}, {CorePath("w.bundle")});
    EXPECT_TRUE(log.HasEntry(kLogTypeError,
                             "Incorrect number of patch bundles. 2 asset bundles were provided, but 1 patch bundles were"));
    EXPECT_EQ(asset, Live(2));
}
