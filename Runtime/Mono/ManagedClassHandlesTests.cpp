#include "Runtime/Mono/ManagedClassHandles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedClassCacheRegistry.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
// A fake runtime: every declared class exists as a distinct address, except what a test takes away.
char s_FakeClasses[kManagedClassHandleCount];
char s_FakeField;
std::set<std::string> s_MissingClasses;
std::set<std::string> s_MissingAssemblies;
int s_FieldLookups = 0;

ManagedClass* FakeFindClass(const char* assembly, const char* nameSpace, const char* className)
{
    if (s_MissingAssemblies.count(assembly) != 0 || s_MissingClasses.count(className) != 0)
        return nullptr;
    for (int32_t i = 0; i < kManagedClassHandleCount; ++i)
    {
        const ManagedClassHandleDeclaration& d = kManagedClassHandleDeclarations[i];
        if (std::strcmp(d.assemblyName, assembly) == 0 && std::strcmp(d.nameSpace, nameSpace) == 0 &&
            std::strcmp(d.className, className) == 0)
            return reinterpret_cast<ManagedClass*>(&s_FakeClasses[i]);
    }
    return nullptr;
}
ManagedField* FakeFindField(ManagedClass* klass, const char* name)
{
    ++s_FieldLookups;
    EXPECT_NE(klass, nullptr);
    return std::strcmp(name, "m_CachedPtr") == 0 ? reinterpret_cast<ManagedField*>(&s_FakeField) : nullptr;
}
int32_t FakeFieldOffset(ManagedField*)
{
    return 16;
}

class ManagedClassHandles : public testing::Test
{
protected:
    void SetUp() override
    {
        ManagedClassHandleLookup lookup;
        lookup.findClass = &FakeFindClass;
        lookup.findField = &FakeFindField;
        lookup.fieldOffset = &FakeFieldOffset;
        SetManagedClassHandleLookup(lookup);
        s_MissingClasses.clear();
        s_MissingAssemblies.clear();
        s_FieldLookups = 0;
    }
    void TearDown() override { ResetManagedClassHandleLookup(); }

    static void ExpectAllCleared()
    {
        for (int32_t i = 0; i < kManagedClassHandleCount; ++i)
        {
            EXPECT_EQ(g_ManagedClassHandles[i].m_Class, nullptr) << i;
            EXPECT_EQ(g_ManagedClassHandles[i].m_Holder.m_Handle, -1) << i;
            EXPECT_EQ(g_ManagedClassHandles[i].m_Holder.m_Kind, kManagedGCHandleNone) << i;
        }
        EXPECT_EQ(g_ManagedObjectCachedPtrField.m_Offset, -1);
        EXPECT_EQ(g_ManagedObjectCachedPtrField.m_Field, nullptr);
        EXPECT_STREQ(g_ManagedObjectCachedPtrField.m_Name, "CachedPtr");
    }
};
} // namespace

TEST_F(ManagedClassHandles, TablesNamesAndUnits)
{
    const int expectedPerUnit[kManagedClassUnitCount] = {158, 3, 10, 2, 28, 1, 6, 2, 3, 1, 2, 7,
                                                         1,   13, 1, 6, 6, 6, 5, 1, 4, 4, 2, 11};
    int perUnit[kManagedClassUnitCount] = {};
    std::set<std::string> fullNames;
    for (int32_t i = 0; i < kManagedClassHandleCount; ++i)
    {
        const ManagedClassHandleDeclaration& d = kManagedClassHandleDeclarations[i];
        ++perUnit[d.unit];
        EXPECT_TRUE(fullNames.insert(std::string(d.assemblyName) + ":" + d.nameSpace + "." + d.className).second);
        EXPECT_EQ(std::strchr(d.className, '/'), nullptr);
        char name[kManagedClassRegistrationNameCapacity];
        EXPECT_TRUE(FormatManagedClassRegistrationName(name, sizeof(name), d.nameSpace, d.className)) << name;
        EXPECT_STREQ(GetManagedClassHandleRegistrationName(static_cast<ManagedClassHandleIndex>(i)), name);
    }
    for (int32_t unit = 0; unit < kManagedClassUnitCount; ++unit)
        EXPECT_EQ(perUnit[unit], expectedPerUnit[unit]) << unit;

    EXPECT_STREQ(GetManagedClassHandleRegistrationName(kManagedClass_Cloth_ClothSkinningCoefficient),
                 "::Scripting::TolvoEngine::ClothSkinningCoefficient");
    EXPECT_STREQ(GetManagedClassHandleRegistrationName(kManagedClass_Core_EarlyUpdate),
                 "::Scripting::TolvoEngine::Experimental::PlayerLoop::EarlyUpdate");
    EXPECT_STREQ(GetManagedClassHandleRegistrationName(kManagedClass_Core_Allocator),
                 "::Scripting::Tolvo::Collections::Allocator");
    EXPECT_STREQ(GetManagedClassHandleRegistrationName(kManagedClass_Input_NativeInputSystem),
                 "::Scripting::TolvoEngineInternal::Input::NativeInputSystem");
    EXPECT_STREQ(kManagedClassHandleDeclarations[kManagedClass_Animation_AimConstraint].assemblyName,
                 "TolvoEngine.AnimationModule.dll");
    EXPECT_STREQ(kManagedClassHandleDeclarations[kManagedClass_Core_UnderscoreAndroidJNIHelper].className,
                 "_AndroidJNIHelper");

    // A name that does not fit is cut and terminated.
    char small[16];
    EXPECT_FALSE(FormatManagedClassRegistrationName(small, sizeof(small), "TolvoEngine", "Object"));
    EXPECT_STREQ(small, "::Scripting::To");
}

TEST_F(ManagedClassHandles, RegisteredOnceAtStartAndAgainAfterCleanup)
{
    ExpectAllCleared();
    EXPECT_EQ(GetManagedClassCacheRegistry(), nullptr);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    ASSERT_NE(GetManagedClassCacheRegistry(), nullptr);
    EXPECT_EQ(GetManagedClassCacheRegistry()->GetEntryCount(), 283u);
    // A second pass finds every record done.
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(GetManagedClassCacheRegistry()->GetEntryCount(), 283u);
    std::set<std::string> names;
    for (size_t i = 0; i < GetManagedClassCacheRegistry()->GetEntryCount(); ++i)
        names.insert(GetManagedClassCacheRegistry()->GetEntry(i).registrationName);
    EXPECT_EQ(names.size(), 283u);
    EXPECT_EQ(names.count("::Scripting::TolvoEngine::Experimental::XR::XRRaycastHit"), 1u);

    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(GetManagedClassCacheRegistry(), nullptr);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(GetManagedClassCacheRegistry()->GetEntryCount(), 283u);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
}

TEST_F(ManagedClassHandles, BindClearAndRebindAgainstTheLookup)
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    ManagedClassCacheRegistry& registry = *GetManagedClassCacheRegistry();
    // The script manager clears before its first load, when nothing is bound yet.
    registry.ClearAll();
    ExpectAllCleared();

    s_MissingAssemblies.insert("TolvoEngine.AnimationModule.dll");
    s_MissingClasses.insert("Recorder");
    LogTestCapture capture;
    registry.LoadAll();
    for (int32_t i = 0; i < kManagedClassHandleCount; ++i)
    {
        const ManagedClassHandleDeclaration& d = kManagedClassHandleDeclarations[i];
        const bool missing = d.unit == kManagedClassUnit_Animation || std::strcmp(d.className, "Recorder") == 0;
        EXPECT_EQ(g_ManagedClassHandles[i].m_Class,
                  missing ? nullptr : reinterpret_cast<ManagedClass*>(&s_FakeClasses[i]))
            << d.className;
    }
    EXPECT_EQ(g_ManagedObjectCachedPtrField.m_Field, reinterpret_cast<ManagedField*>(&s_FakeField));
    EXPECT_EQ(g_ManagedObjectCachedPtrField.m_Offset, 16);
    EXPECT_EQ(s_FieldLookups, 1);
    // Missing classes are silent.
    EXPECT_TRUE(capture.Messages().empty());

    // A reload: everything cleared first, then bound against what the new assemblies hold.
    registry.ClearAll();
    ExpectAllCleared();
    s_MissingAssemblies.clear();
    s_MissingClasses = {"Texture2D"};
    registry.LoadAll();
    EXPECT_EQ(GetManagedClassHandle(kManagedClass_Core_Texture2D).m_Class, nullptr);
    EXPECT_NE(GetManagedClassHandle(kManagedClass_Animation_Animator).m_Class, nullptr);
    EXPECT_NE(GetManagedClassHandle(kManagedClass_Core_Recorder).m_Class, nullptr);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
}

TEST_F(ManagedClassHandles, AMissingObjectClassSkipsTheFieldAndIsReported)
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    s_MissingClasses.insert("Object");
    LogTestCapture capture;
    GetManagedClassCacheRegistry()->LoadAll();
    EXPECT_EQ(GetManagedClassHandle(kManagedClass_Core_Object).m_Class, nullptr);
    EXPECT_EQ(g_ManagedObjectCachedPtrField.m_Field, nullptr);
    EXPECT_EQ(g_ManagedObjectCachedPtrField.m_Offset, -1);
    EXPECT_EQ(s_FieldLookups, 0);
    EXPECT_EQ(capture.Messages(),
              std::vector<std::string>{"Unable to find the managed class TolvoEngine.Object in "
                                       "TolvoEngine.CoreModule.dll; its field m_CachedPtr stays unbound"});
    // Without any runtime lookup every handle stays null and only the same report appears.
    GetManagedClassCacheRegistry()->ClearAll();
    SetManagedClassHandleLookup(ManagedClassHandleLookup());
    GetManagedClassCacheRegistry()->LoadAll();
    ExpectAllCleared();
    EXPECT_EQ(capture.Messages().size(), 2u);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
}

namespace
{
int s_Loads = 0;
void CountLoad()
{
    ++s_Loads;
}
} // namespace

TEST(ManagedClassCacheRegistry, GrowsByDoublingAndSkipsNullFunctions)
{
    ManagedClassCacheRegistry registry;
    EXPECT_EQ(registry.GetCapacity(), 128u);
    for (int i = 0; i < 128; ++i)
        registry.Add("first", &CountLoad, nullptr);
    const ManagedClassCacheEntry* first = &registry.GetEntry(0);
    EXPECT_EQ(registry.GetCapacity(), 128u);
    ManagedClassCacheEntry* added = registry.Add("129th", nullptr, &CountLoad);
    EXPECT_EQ(registry.GetCapacity(), 256u);
    EXPECT_STREQ(added->registrationName, "129th");
    EXPECT_NE(&registry.GetEntry(0), first); // moved, contents kept
    EXPECT_STREQ(registry.GetEntry(127).registrationName, "first");
    while (registry.GetEntryCount() < 257)
        registry.Add("more", nullptr, nullptr);
    EXPECT_EQ(registry.GetCapacity(), 512u);
    registry.LoadAll();
    EXPECT_EQ(s_Loads, 128);
    registry.ClearAll();
    EXPECT_EQ(s_Loads, 129);
}
