// Script components and scriptable objects built in memory with their managed fields set, written with the
// fixture writer and read back through the engine's normal loading.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoRuntimeTestSupport.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Tools/SerializedFileWriter/ScriptObjectFixtures.h"

namespace
{
template <class T>
T ReadField(MonoBehaviour& behaviour, const char* name)
{
    ManagedObject* instance = behaviour.GetInstance();
    ManagedField* field = GetManagedClassFieldByName(GetManagedObjectClass(instance), name);
    T value{};
    std::memcpy(&value, reinterpret_cast<char*>(instance) + GetManagedFieldOffset(field), sizeof(T));
    return value;
}

std::string ReadStringField(MonoBehaviour& behaviour, const char* name)
{
    return ManagedStringToUtf8(ReadField<ManagedString>(behaviour, name)).c_str();
}

// Writes the fixture's objects at local identifiers 1, 2, ... (the script first) into the fixture folder and
// forgets the in-memory objects; then loads the script, as a player has its scripts loaded before the objects
// that use them, and the behaviour. The loaded behaviour when it has a script instance, or null.
MonoBehaviour* WriteAndLoadBack(const char* fileName, ScriptObjectFixture& fixture)
{
    const CoreString path((MonoTestFixtureFolder() + "/" + fileName).c_str());
    std::vector<std::pair<int64_t, Object*>> placed;
    int64_t behaviourIdentifier = 0;
    for (Object* object : ScriptObjectFixtureFileObjects(fixture))
    {
        placed.emplace_back(static_cast<int64_t>(placed.size()) + 1, object);
        if (object == fixture.behaviour)
            behaviourIdentifier = placed.back().first;
    }
    const bool written = WriteObjectsFile(path, placed);
    DestroyScriptObjectFixture(fixture);
    if (!written)
        return nullptr;
    SerializedObjectManager& manager = GetSerializedObjectManager();
    Object* script = LoadObjectForInstanceID(manager.PathAndLocalIDToInstanceID(path, 1));
    Object* loaded = LoadObjectForInstanceID(manager.PathAndLocalIDToInstanceID(path, behaviourIdentifier));
    if (script == nullptr || script->GetType() != MonoScript::GetClassType() || loaded == nullptr ||
        loaded->GetType() != MonoBehaviour::GetClassType())
        return nullptr;
    auto* behaviour = static_cast<MonoBehaviour*>(loaded);
    return behaviour->GetInstance() != nullptr ? behaviour : nullptr;
}

class ScriptObjectFixturesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartMonoRuntimeForTests()) << "the scripting runtime did not start"; }
};

TEST_F(ScriptObjectFixturesTest, ScriptComponentFieldsSetInMemoryAreLoadedBack)
{
    ScriptObjectFixture fixture;
    ASSERT_TRUE(CreateScriptObjectFixture(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "FieldScript", "Player",
                                          fixture));
    ASSERT_NE(nullptr, fixture.gameObject);
    EXPECT_TRUE(fixture.SetField<int32_t>("health", 42));
    EXPECT_TRUE(fixture.SetField<float>("speed", 2.5f));
    EXPECT_TRUE(fixture.SetStringField("title", "hello"));
    EXPECT_FALSE(fixture.SetField<int32_t>("missing", 1));

    MonoBehaviour* loaded = WriteAndLoadBack("script-component.assets", fixture);
    ASSERT_NE(nullptr, loaded);
    ASSERT_NE(nullptr, loaded->GetGameObjectPtr());
    EXPECT_STREQ("Player", loaded->GetGameObjectPtr()->GetName());
    EXPECT_EQ(42, ReadField<int32_t>(*loaded, "health"));
    EXPECT_EQ(2.5f, ReadField<float>(*loaded, "speed"));
    EXPECT_EQ("hello", ReadStringField(*loaded, "title"));
}

TEST_F(ScriptObjectFixturesTest, ScriptableObjectFieldsSetInMemoryAreLoadedBack)
{
    ScriptObjectFixture fixture;
    ASSERT_TRUE(CreateScriptObjectFixture(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "FieldAsset", nullptr,
                                          fixture));
    EXPECT_EQ(nullptr, fixture.gameObject);
    EXPECT_TRUE(fixture.SetField<int32_t>("count", -7));
    EXPECT_TRUE(fixture.SetStringField("label", "asset label"));

    MonoBehaviour* loaded = WriteAndLoadBack("scriptable-object.assets", fixture);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(nullptr, loaded->GetGameObjectPtr());
    EXPECT_EQ(-7, ReadField<int32_t>(*loaded, "count"));
    EXPECT_EQ("asset label", ReadStringField(*loaded, "label"));
}

TEST_F(ScriptObjectFixturesTest, UnknownClassLeavesNothing)
{
    ScriptObjectFixture fixture;
    EXPECT_FALSE(CreateScriptObjectFixture(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "NoSuchScript", "X",
                                           fixture));
    EXPECT_EQ(nullptr, fixture.script);
    EXPECT_EQ(nullptr, fixture.behaviour);
    EXPECT_EQ(nullptr, fixture.gameObject);
}
} // namespace
