// The built-in resource lookup for scripts over a fake scripting runtime: type mapping, the wrapper's class
// check and the "Invalid path" refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/BuiltinResourceManager.h"
#include "Runtime/Loading/BuiltinResourceForScript.h"
#include "Runtime/Loading/LoadingFileTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Tools/SerializedFileWriter/GameManagerFixtures.h"

namespace
{
// Managed classes of the fake runtime: Derived derives from Asset; Other is unrelated.
int g_Asset, g_Derived, g_Other, g_Wrapper;
ManagedClass* const kAsset = reinterpret_cast<ManagedClass*>(&g_Asset);
ManagedClass* const kDerived = reinterpret_cast<ManagedClass*>(&g_Derived);
ManagedClass* const kOther = reinterpret_cast<ManagedClass*>(&g_Other);
ManagedObject* const kWrapper = reinterpret_cast<ManagedObject*>(&g_Wrapper);
ManagedClass* g_WrapperClass = nullptr;
std::vector<std::string> g_Raised;

ManagedObject* TypeObject(ManagedClass* klass)
{
    return reinterpret_cast<ManagedObject*>(klass);
}

class BuiltinResourceForScriptTest : public LoadingFileTest
{
protected:
    void SetUp() override
    {
        LoadingFileTest::SetUp();
        BuiltinResourceScripting& scripting = GetBuiltinResourceScripting();
        scripting.classFromSystemType = [](ManagedObject* type) { return reinterpret_cast<ManagedClass*>(type); };
        // Every fake class maps to the asset class natively.
        scripting.nativeTypeForClass = [](ManagedClass*) { return FileTestAsset::GetClassType(); };
        scripting.getOrCreateWrapper = [](Object* object) { return object != nullptr ? kWrapper : nullptr; };
        scripting.classOfObject = [](ManagedObject*) { return g_WrapperClass; };
        scripting.isSubclassOfClass = [](ManagedClass* klass, ManagedClass* parent) {
            return klass == parent || (klass == kDerived && parent == kAsset);
        };
        scripting.raiseArgumentException = [](const char* message) { g_Raised.push_back(message); };
        g_Raised.clear();

        const CoreString file = WriteAssets("builtin", 1);
        GetSerializedObjectManager().SetPathRemap(kBuiltinResourcesPath, file);
        m_Manager.InitializeResources();
        // Registered after the table, so its name sorts after every row of it.
        // Registered after the table, so its name sorts after every row of it.
        m_Manager.RegisterResource(1, "~thing.asset", FileTestAsset::GetClassType());
    }
    void TearDown() override
    {
        m_Manager.DestroyAllResources();
        GetSerializedObjectManager().UnloadFile(kBuiltinResourcesPath, true);
        GetSerializedObjectManager().SetPathRemap(kBuiltinResourcesPath, "");
        GetBuiltinResourceScripting() = BuiltinResourceScripting();
        LoadingFileTest::TearDown();
    }
    BuiltinResourceManager m_Manager;
};
} // namespace

TEST_F(BuiltinResourceForScriptTest, TheWrapperIsReturnedOnlyForTheRequestedClassOrADerivedOne)
{
    struct Case
    {
        ManagedClass* requested;
        ManagedClass* wrapperClass;
        bool returned;
    };
    const Case cases[] = {
        {kAsset, kAsset, true},
        {kAsset, kDerived, true},
        {kDerived, kAsset, false},
        {kAsset, kOther, false},
    };
    for (const Case& c : cases)
    {
        g_WrapperClass = c.wrapperClass;
        LogTestCapture capture;
        ManagedObject* found =
            GetBuiltinResourceForScript(m_Manager, TypeObject(c.requested), CoreString("~thing.asset"));
        EXPECT_EQ(found, c.returned ? kWrapper : nullptr);
        EXPECT_TRUE(capture.Entries().empty()); // a class mismatch is no error of the lookup
    }
}

TEST_F(BuiltinResourceForScriptTest, EmptyPathRaisesAndUnknownPathAnswersNull)
{
    g_WrapperClass = kAsset;
    EXPECT_EQ(GetBuiltinResourceForScript(m_Manager, TypeObject(kAsset), CoreString()), nullptr);
    EXPECT_EQ(g_Raised, (std::vector<std::string>{"Invalid path"}));
    LogTestCapture capture;
    EXPECT_EQ(GetBuiltinResourceForScript(m_Manager, TypeObject(kAsset), CoreString("Missing.asset")), nullptr);
    EXPECT_TRUE(capture.HasEntry("The resource Missing.asset could not be loaded from the resource file!"));
    // Without an installed runtime nothing is looked up.
    GetBuiltinResourceScripting() = BuiltinResourceScripting();
    EXPECT_EQ(GetBuiltinResourceForScript(m_Manager, TypeObject(kAsset), CoreString("~thing.asset")), nullptr);
}
