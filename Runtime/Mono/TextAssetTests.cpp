// Text assets and scripts in every back end: the stored bytes (count, raw bytes, padding; the script's fields
// after the name), the type tree's field flags, round trips through the converting reader, the version-1
// assembly identifier, and the names a script takes from a class.
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedGCHandleServices.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/SerializeTestSupport.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Serialize/TypeTreeBuildSerializer.h"
#include "Tools/SerializedFileWriter/GameManagerFixtures.h"

namespace
{
TestClassRegistration s_ScriptRegistration([] {
    if (!MonoScript::GetClassType()->IsRegistered())
        MonoScript::RegisterClass("Core");
});

class TextAssetSerialization : public ::testing::Test
{
protected:
    void SetUp() override { EnsureObjectModelForTests(); }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObject(object);
    }
    template <class T>
    T* Make()
    {
        Object* object = ProduceObject(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<T*>(object);
    }
    std::vector<Object*> m_Objects;
};

// The bytes after the stored empty name (an int32 0).
std::vector<uint8_t> AfterName(const std::vector<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin() + 4, bytes.end());
}

std::vector<uint8_t> Int32(int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}
} // namespace

TEST_F(TextAssetSerialization, ContentIsCountBytesAndZeroPaddingAndRoundTripsWithNulBytes)
{
    struct Case
    {
        std::string content;
        std::vector<uint8_t> stored;
    };
    const Case cases[] = {
        {"", Int32(0)},
        {"hello", Concat({Int32(5), {'h', 'e', 'l', 'l', 'o', 0, 0, 0}})},
        {std::string("a\0\xff" "b", 4), Concat({Int32(4), {'a', 0, 0xff, 'b'}})},
    };
    for (const Case& c : cases)
    {
        TextAsset* asset = Make<TextAsset>();
        asset->SetScriptText(CoreString(c.content.data(), c.content.size(), kMemString));
        const std::vector<uint8_t> bytes = WriteObjectBytes(*asset);
        EXPECT_EQ(c.stored, AfterName(bytes));

        TextAsset* binary = Make<TextAsset>();
        ASSERT_TRUE(ReadObjectBytes(*binary, bytes));
        EXPECT_EQ(c.content, std::string(binary->GetScriptText().data(), binary->GetScriptText().size()));

        TypeTree tree;
        BuildObjectTypeTree(*asset, tree, 0);
        TextAsset* converted = Make<TextAsset>();
        ASSERT_TRUE(ConvertingReadObjectBytes(*converted, tree, bytes));
        EXPECT_EQ(c.content, std::string(converted->GetScriptText().data(), converted->GetScriptText().size()));
    }
}

TEST_F(TextAssetSerialization, TypeTreeFlagsAndACountBeyondTheDataIsRefused)
{
    TextAsset* asset = Make<TextAsset>();
    TypeTree tree;
    BuildObjectTypeTree(*asset, tree, 0);
    TypeTreeIterator script = FindTypeTreeNodeByPath(tree.Root(), "m_Script");
    ASSERT_FALSE(script.IsNull());
    EXPECT_STREQ("string", script.Type());
    EXPECT_EQ(0x4000001u, script.GetNode().m_MetaFlag & 0x4000001u);
    EXPECT_EQ(1, script.ArrayElement().GetNode().m_ByteSize);

    // A count larger than the bytes that remain: refused, nothing read past the end.
    asset->SetScriptText("keep");
    const std::vector<uint8_t> hostile = Concat({Int32(0), Int32(1000), {'x', 'y', 'z', 'w'}});
    EXPECT_FALSE(ReadObjectBytes(*asset, hostile));
    EXPECT_TRUE(asset->GetScriptText().empty());
}

TEST_F(TextAssetSerialization, ScriptFieldsFollowTheNameWithoutTheTextAndRoundTripInEveryBackEnd)
{
    MonoScript* script = Make<MonoScript>();
    script->SetScriptText("never stored");
    script->SetExecutionOrder(-7);
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.hashData.bytes[i] = static_cast<uint8_t>(i + 1);
    script->SetPropertiesHash(hash);
    script->SetClassName("Outer/Inner");
    script->SetNamespace("Game");
    script->SetAssemblyName("Assembly-CSharp.dll");
    script->SetEditorScript(true);
    EXPECT_TRUE(script->SkipsReferenceScan());

    const std::vector<uint8_t> bytes = WriteObjectBytes(*script);
    std::vector<uint8_t> hashBytes(hash.hashData.bytes, hash.hashData.bytes + 16);
    const std::vector<uint8_t> expected =
        Concat({Int32(-7), hashBytes, Int32(11), {'O', 'u', 't', 'e', 'r', '/', 'I', 'n', 'n', 'e', 'r', 0},
                Int32(4), {'G', 'a', 'm', 'e'}, Int32(19),
                {'A', 's', 's', 'e', 'm', 'b', 'l', 'y', '-', 'C', 'S', 'h', 'a', 'r', 'p', '.', 'd', 'l', 'l', 0},
                {1}});
    EXPECT_EQ(expected, AfterName(bytes));

    TypeTree tree;
    BuildObjectTypeTree(*script, tree, 0);
    EXPECT_EQ(4, tree.Root().GetNode().m_Version);
    EXPECT_TRUE(FindTypeTreeNodeByPath(tree.Root(), "m_Script").IsNull());
    EXPECT_EQ(0x10u, FindTypeTreeNodeByPath(tree.Root(), "m_ExecutionOrder").GetNode().m_MetaFlag);
    EXPECT_EQ(1u, FindTypeTreeNodeByPath(tree.Root(), "m_IsEditorScript").GetNode().m_MetaFlag);

    MonoScript* binary = Make<MonoScript>();
    ASSERT_TRUE(ReadObjectBytes(*binary, bytes));
    MonoScript* converted = Make<MonoScript>();
    ASSERT_TRUE(ConvertingReadObjectBytes(*converted, tree, bytes));
    for (MonoScript* read : {binary, converted})
    {
        EXPECT_EQ(-7, read->GetExecutionOrder());
        EXPECT_EQ(hash, read->GetPropertiesHash());
        EXPECT_EQ("Game.Outer/Inner", std::string(read->GetFullClassName().c_str()));
        EXPECT_EQ("Assembly-CSharp.dll", std::string(read->GetAssemblyName().c_str()));
        EXPECT_TRUE(read->IsEditorScript());
        EXPECT_TRUE(read->GetScriptText().empty());
    }
}

namespace
{
// The stored form of version 1: no hash, no editor flag, and optionally the assembly identifier.
struct FormerScript
{
    bool withIdentifier = false;
    CoreString name, className, nameSpace, assemblyName, identifier;
    int32_t executionOrder = 3;
    static const char* GetTypeString() { return "MonoScript"; }
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.Transfer(name, "m_Name");
        serializer.Transfer(executionOrder, "m_ExecutionOrder");
        serializer.Transfer(className, "m_ClassName");
        serializer.Transfer(nameSpace, "m_Namespace");
        serializer.Transfer(assemblyName, "m_AssemblyName");
        if (withIdentifier)
            serializer.Transfer(identifier, "m_AssemblyIdentifier");
    }
};
} // namespace

TEST_F(TextAssetSerialization, VersionOneAssemblyIdentifiersAreConverted)
{
    struct Case
    {
        bool withIdentifier;
        const char* assemblyName;
        const char* identifier;
        const char* expectedAssembly;
        const char* expectedNamespace;
    };
    const Case cases[] = {
        {true, "ignored", "Tolvo Engine Special", "TolvoEngine.dll", "TolvoEngine"},
        {true, "ignored", "Tolvo Editor Special", "TolvoEditor.dll", "TolvoEditor"},
        {false, "Tolvo Engine Special", "", "TolvoEngine.dll", "TolvoEngine"},
        {false, "Game", "", "Assembly - Game.dll", "Old"},
        // An odd identifier is kept as a lookup key: nothing treats it as a path.
        {true, "x", "../../etc/passwd", "Assembly - ../../etc/passwd.dll", "Old"},
    };
    for (const Case& c : cases)
    {
        FormerScript former;
        former.withIdentifier = c.withIdentifier;
        former.className = "Mover";
        former.nameSpace = "Old";
        former.assemblyName = c.assemblyName;
        former.identifier = c.identifier;
        const TypeTree tree = BuildValueTypeTree(former);
        const std::vector<uint8_t> bytes = WriteValueBytes(former);
        MonoScript* script = Make<MonoScript>();
        ASSERT_TRUE(ConvertingReadObjectBytes(*script, tree, bytes)) << c.identifier;
        EXPECT_EQ(c.expectedAssembly, std::string(script->GetAssemblyName().c_str())) << c.identifier;
        EXPECT_EQ(c.expectedNamespace, std::string(script->GetNamespace().c_str())) << c.identifier;
        EXPECT_EQ(3, script->GetExecutionOrder());
        EXPECT_FALSE(script->GetPropertiesHash().IsValid());
    }
}

namespace
{
class MonoScriptFromClass : public MonoRuntimeTest
{
protected:
    void SetUp() override
    {
        MonoRuntimeTest::SetUp();
        EnsureObjectModelForTests();
    }
};
} // namespace

TEST_F(MonoScriptFromClass, NestedNamesJoinEnclosingClassesAndRunTimeScriptsAreListed)
{
    ManagedClass* outer = TestClass("ScriptOuter");
    ASSERT_NE(nullptr, outer);
    dynamic_array<ManagedClass*> nested(kMemTempAlloc);
    GetManagedClassNestedTypes(outer, nested);
    ASSERT_EQ(1u, nested.size());
    ManagedClass* inner = nested[0];
    CoreString name;
    GetManagedClassNestedName(inner, name);
    EXPECT_EQ("ScriptOuter/Inner", std::string(name.c_str()));

    MonoScript* script = CreateMonoScriptForClass(inner);
    ASSERT_NE(nullptr, script);
    EXPECT_LT(script->GetInstanceID(), 0);
    // The runtime gives a nested class no namespace of its own.
    EXPECT_EQ("ScriptOuter/Inner", std::string(script->GetFullClassName().c_str()));
    EXPECT_EQ(std::string(GetManagedClassImageName(inner)), std::string(script->GetAssemblyName().c_str()));
    EXPECT_FALSE(script->GetPropertiesHash().IsValid());
    EXPECT_EQ(script, GetMonoManager().GetScriptList().FindByFullName("ScriptOuter/Inner"));
    DeleteObject(script);
}

TEST_F(MonoScriptFromClass, ScriptableObjectScriptsAreFoundOnlyForUsableListedClasses)
{
    ManagedClass* settings = TestClass("SettingsAsset");
    ManagedClass* abstractScript = TestClass("AbstractScript");
    ASSERT_NE(nullptr, settings);
    ASSERT_NE(nullptr, abstractScript);
    MonoScript* usable = CreateMonoScriptForClass(settings);
    MonoScript* refused = CreateMonoScriptForClass(abstractScript);
    LogTestCapture capture;
    EXPECT_EQ(usable, FindScriptableObjectScriptForClass(settings));
    EXPECT_EQ(nullptr, FindScriptableObjectScriptForClass(abstractScript));
    EXPECT_EQ(nullptr, FindScriptableObjectScriptForClass(nullptr));
    EXPECT_EQ(nullptr, FindScriptableObjectScriptForClass(TestClass("ClosedGenericScript"))); // not listed: silent
    const std::vector<std::string> expected = {"Can not create instance of abstract class 'AbstractScript'.",
                                               "Instance couldn't be created because type was null."};
    EXPECT_EQ(expected, capture.Messages());
    DeleteObject(usable);
    DeleteObject(refused);
}

TEST_F(MonoScriptFromClass, TextAssetsAndScriptsWrittenByTheFixtureWriterLoadBack)
{
    auto* asset = static_cast<TextAsset*>(ProduceObject(TextAsset::GetClassType(), TextAsset::GetClassType(), 0,
                                                        kMemBaseObject, kCreateObjectDefault));
    asset->SetName("notes");
    const char content[] = {'a', 'b', '\0', 'c', 'd'};
    asset->SetScriptText(CoreString(content, sizeof(content)));
    auto* script = static_cast<MonoScript*>(ProduceObject(MonoScript::GetClassType(), MonoScript::GetClassType(), 0,
                                                          kMemBaseObject, kCreateObjectDefault));
    script->SetName("CreatedAsset");
    script->SetExecutionOrder(12);
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.hashData.bytes[i] = static_cast<uint8_t>(0xA0 + i);
    script->SetPropertiesHash(hash);
    script->SetClassName("CreatedAsset");
    script->SetNamespace(kRuntimeTestsNamespace);
    script->SetAssemblyName(kRuntimeTestsAssembly);
    script->SetEditorScript(true);

    const CoreString path((MonoTestFixtureFolder() + "/text-and-script.assets").c_str());
    const bool written = WriteObjectsFile(path, {{1, asset}, {2, script}});
    DeleteObject(asset);
    DeleteObject(script);
    ASSERT_TRUE(written);
    SerializedObjectManager& manager = GetSerializedObjectManager();
    // A wrapper asked for by id loads the object first.
    const InstanceID assetID = manager.PathAndLocalIDToInstanceID(path, 1);
    ASSERT_EQ(nullptr, FindInstanceIDInObjectMap(assetID));
    ManagedObject* wrapper = GetManagedWrapperForInstanceID(assetID);
    ASSERT_NE(nullptr, wrapper);
    Object* loadedAsset = FindInstanceIDInObjectMap(assetID);
    EXPECT_EQ(loadedAsset, GetManagedWrapperCachedPtr(wrapper));
    Object* loadedScript = LoadObjectForInstanceID(manager.PathAndLocalIDToInstanceID(path, 2));
    ASSERT_NE(nullptr, loadedAsset);
    ASSERT_NE(nullptr, loadedScript);
    ASSERT_EQ(TextAsset::GetClassType(), loadedAsset->GetType());
    ASSERT_EQ(MonoScript::GetClassType(), loadedScript->GetType());
    const CoreString& text = static_cast<TextAsset*>(loadedAsset)->GetScriptText();
    EXPECT_EQ(std::string(content, sizeof(content)), std::string(text.data(), text.size()));
    EXPECT_STREQ("notes", loadedAsset->GetName());

    auto* read = static_cast<MonoScript*>(loadedScript);
    EXPECT_EQ(12, read->GetExecutionOrder());
    EXPECT_EQ(hash, read->GetPropertiesHash());
    EXPECT_TRUE(read->IsEditorScript());
    EXPECT_EQ("TolvoTests.CreatedAsset", std::string(read->GetFullClassName().c_str()));
    // Loading resolved the class and took its cache.
    EXPECT_EQ(TestClass("CreatedAsset"), read->GetClass());
    EXPECT_EQ(1, read->GetScriptKind());
    DestroyObjectImmediate(loadedAsset);
    DestroyObjectImmediate(loadedScript);
}
