// The Debug bindings from C#: the log-type mapping with the scripting-API bit, the context rule (live objects on
// the main thread only), exceptions, the raw writer, the log-file opener and the fixed answers.
#include <string>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Export/ScriptCheckTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/DebugBindings.h"

namespace
{
class DebugBindings : public ScriptCheckTest
{
protected:
    static void Call(const char* method, std::initializer_list<const char*> texts, ManagedObject* context,
                     bool withContext = true)
    {
        ManagedInvocation call(TestMethod("DebugBindingChecks", method));
        for (const char* text : texts)
            call.Arguments().AddCString(text);
        if (withContext)
            call.Arguments().AddObject(context);
        call.InvokeVoid();
    }
    static TextAsset* MakeContext()
    {
        TextAsset* asset = static_cast<TextAsset*>(
            ProduceObject(TextAsset::GetClassType(), TextAsset::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        asset->Reset();
        return asset;
    }

    static std::vector<CoreString> s_Opened;
    static bool RecordOpen(const CoreString& path)
    {
        s_Opened.push_back(path);
        return true;
    }
};
std::vector<CoreString> DebugBindings::s_Opened;
} // namespace

TEST_F(DebugBindings, LogTypesMapToScriptModesWithTheScriptingBit)
{
    struct Case
    {
        const char* type;
        int32_t mode;
        LogType logType;
    };
    const Case kCases[] = {
        {"0", 0x100 | 0x4000, kLogTypeError},     {"1", 0x200000 | 0x4000, kLogTypeAssert},
        {"2", 0x200 | 0x4000, kLogTypeWarning},   {"3", 0x400 | 0x4000, kLogTypeLog},
        {"4", 0x20000 | 0x4000, kLogTypeException}, {"5", 0x200000 | 0x4000, kLogTypeAssert},
        {"-1", 0x200000 | 0x4000, kLogTypeAssert},
    };
    for (const Case& c : kCases)
    {
        LogTestCapture capture;
        Call("Log", {c.type, "fifteen letters"}, nullptr);
        ASSERT_EQ(capture.Entries().size(), 1u) << c.type;
        const LogTestCapture::Entry entry = capture.Entries()[0];
        EXPECT_EQ(entry.mode, c.mode) << c.type;
        EXPECT_EQ(entry.type, c.logType) << c.type;
        EXPECT_EQ(entry.message, "fifteen letters");
        EXPECT_EQ(entry.file, "Runtime/Export/Debug.bindings");
        EXPECT_EQ(entry.line, 43);
        EXPECT_EQ(entry.instanceID, 0);
    }
    LogTestCapture capture;
    Call("Log", {"3", "a message of more than fifteen characters"}, nullptr);
    Call("Log", {"3"}, nullptr, false);
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"a message of more than fifteen characters", ""}));
}

TEST_F(DebugBindings, TheContextCountsOnlyWhenAliveAndOnTheMainThread)
{
    TextAsset* asset = MakeContext();
    ManagedObject* wrapper = GetOrCreateManagedWrapper(asset);
    LogTestCapture capture;
    Call("Log", {"3", "live"}, wrapper);
    Call("LogFromWorker", {"worker"}, wrapper);
    Call("LogException", {}, wrapper);
    const int32_t id = asset->GetInstanceID();
    DestroyObjectImmediate(asset);
    Call("Log", {"3", "destroyed"}, wrapper);
    const std::vector<LogTestCapture::Entry> entries = capture.Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].instanceID, id);
    EXPECT_EQ(entries[1].message, "worker");
    EXPECT_EQ(entries[1].instanceID, 0);
    EXPECT_EQ(entries[2].type, kLogTypeException);
    EXPECT_NE(entries[2].message.find("InvalidOperationException: thrown by a script"), std::string::npos);
    EXPECT_EQ(entries[2].instanceID, id);
    EXPECT_EQ(entries[3].instanceID, 0);
}

TEST_F(DebugBindings, RawTextOpenerAndFixedAnswers)
{
    LogTestCapture capture;
    Call("WriteRaw", {"abc"}, nullptr, false);
    EXPECT_EQ(capture.All(), "abc");
    EXPECT_TRUE(capture.Entries().empty());

    // The log file goes to the desktop opener; nothing is executed.
    s_Opened.clear();
    SetDefaultApplicationOpener(&RecordOpen);
    Call("OpenLog", {}, nullptr, false);
    SetDefaultApplicationOpener(nullptr);
    EXPECT_EQ(s_Opened.size(), 1u);

    EXPECT_EQ(RunCheck("DebugBindingChecks", "FixedAnswers"), "null hidden release");
}
