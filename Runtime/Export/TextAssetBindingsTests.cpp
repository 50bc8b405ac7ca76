// A text asset read from script as text and as bytes, and made from script, against the real runtime.
#include <string>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/TextAsset.h"

namespace
{
class TextAssetBindings : public MonoRuntimeTest
{
protected:
    static TextAsset* MakeAsset(const std::string& content)
    {
        TextAsset* asset = static_cast<TextAsset*>(ProduceObject(TextAsset::GetClassType(), TextAsset::GetClassType(),
                                                                 0, kMemBaseObject, kCreateObjectDefault));
        asset->Reset();
        asset->SetScriptText(CoreString(content.data(), content.size(), kMemString));
        return asset;
    }
    static std::string Describe(const char* method, ManagedObject* wrapper)
    {
        ManagedInvocation call(TestMethod("TextAssetChecks", method));
        call.Arguments().AddObject(wrapper);
        return call.InvokeString().c_str();
    }
};
} // namespace

TEST_F(TextAssetBindings, TextStopsAtTheFirstNulOrIsEmptyForInvalidUtf8WhileBytesAreCopiedWhole)
{
    struct Case
    {
        std::string content;
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"", "", "0:"},
        {"héllo", "héllo", "6:104,195,169,108,108,111"},
        {std::string("ab\0cd", 5), "ab", "5:97,98,0,99,100"},
        {"\xff\xfe" "x", "", "3:255,254,120"},
    };
    for (const Case& c : cases)
    {
        TextAsset* asset = MakeAsset(c.content);
        ManagedObject* wrapper = GetOrCreateManagedWrapper(asset);
        ASSERT_NE(nullptr, wrapper);
        EXPECT_EQ(c.text, Describe("Text", wrapper)) << c.bytes;
        EXPECT_EQ(c.bytes, Describe("Bytes", wrapper));
        DestroyObjectImmediate(asset);
        // The wrapper of a destroyed asset is refused.
        EXPECT_EQ("System.NullReferenceException", Describe("Text", wrapper));
        EXPECT_EQ("System.NullReferenceException", Describe("Bytes", wrapper));
    }
}

TEST_F(TextAssetBindings, AnAssetMadeFromScriptIsBoundAndHoldsTheText)
{
    const char* texts[] = {"made from script", nullptr};
    for (const char* text : texts)
    {
        ManagedInvocation create(TestMethod("TextAssetChecks", "Create"));
        if (text != nullptr)
            create.Arguments().AddCString(text);
        else
            create.Arguments().AddObject(nullptr);
        ManagedObject* wrapper = create.InvokeObject();
        ASSERT_NE(nullptr, wrapper);
        Object* object = GetManagedWrapperCachedPtr(wrapper);
        ASSERT_NE(nullptr, object);
        ASSERT_TRUE(object->IsDerivedFrom(TextAsset::GetClassType()));
        EXPECT_LT(object->GetInstanceID(), 0);
        EXPECT_EQ(wrapper, GetOrCreateManagedWrapper(object));
        EXPECT_EQ(text != nullptr ? text : "", std::string(static_cast<TextAsset*>(object)->GetScriptText().c_str()));
        DestroyObjectImmediate(object);
    }
}
