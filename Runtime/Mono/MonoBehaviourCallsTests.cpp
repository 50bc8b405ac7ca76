// Calls of script methods with zero or one argument (conversions and their messages), message dispatch with
// converted arguments, the supported-message mask and calls by name, with the running runtime.
#include "Runtime/Mono/MonoBehaviourCalls.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Mono/BehaviourTestSupport.h"
#include "Runtime/Mono/ScriptMethodCache.h"
#include "Runtime/Mono/ScriptMethodTable.h"

namespace
{
class MonoBehaviourCallsTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        m_Owner = &Make("Receiver");
        m_Behaviour = &Attach(*m_Owner, "MessageScript");
        TakeLog();
    }
    ManagedMethod* Method(const char* name) const { return FindManagedMethodInClass(m_Behaviour->GetClass(), name); }
    static ManagedObject* BoxInt(int32_t v) { return BoxManagedValue(GetCorlibManagedClasses().int32, &v); }
    static ManagedObject* BoxFloat(float v) { return BoxManagedValue(GetCorlibManagedClasses().single, &v); }
    static ManagedObject* BoxDouble(double v) { return BoxManagedValue(GetCorlibManagedClasses().doubleClass, &v); }
    static ManagedObject* BoxLong(int64_t v) { return BoxManagedValue(GetCorlibManagedClasses().int64, &v); }
    static ManagedObject* String(const char* text) { return AsManagedObject(MonoCreateString(text)); }
    void Dispatch(const MessageDescriptor& message, MessageData data = MessageData())
    {
        DispatchScriptMessage(m_Behaviour, message.m_MessageID, data);
    }

    GameObject* m_Owner = nullptr;
    MonoBehaviour* m_Behaviour = nullptr;
};

TEST_F(MonoBehaviourCallsTest, ArgumentsAreConvertedToTheParameterKind)
{
    struct Case
    {
        const char* method;
        ManagedObject* argument;
        const char* log;
    };
    ManagedClass* vector3 = FindManagedClass(kCoreModuleAssembly, "TolvoEngine", "Vector3");
    float vector[3] = {1.0f, 2.0f, 3.0f};
    const Case cases[] = {
        {"TakeFloat", BoxInt(3), "float:3"},
        {"TakeInt", BoxDouble(2.9), "int:2"},
        {"TakeInt", BoxDouble(-2.9), "int:-2"},
        {"TakeInt", BoxFloat(2.5f), "int:2"},
        {"TakeDouble", BoxInt(4), "double:4"},
        {"TakeFloat", BoxFloat(1.5f), "float:1.5"},
        {"TakeObject", String("text"), "object:text"},
        {"TakeString", String("s"), "string:s"},
        {"TakeVector", BoxManagedValue(vector3, vector), "vector:1"},
        {"TakeScript", m_Behaviour->GetInstance(), ""},
        // The argument is dropped for a method without parameters.
        {"NoParameters", BoxInt(1), "none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        ManagedException exception = nullptr;
        CallMethodWithArgument(m_Behaviour, Method(c.method), c.argument, &exception);
        EXPECT_EQ(c.log, TakeLog());
    }
    // A MessageScript is no LifecycleScript, and an Int64 is never narrowed natively: both go to the
    // managed InvokeMember, which refuses them.
    for (ManagedObject* refused : {BoxLong(7)})
    {
        ManagedException exception = nullptr;
        CallMethodWithArgument(m_Behaviour, Method("TakeInt"), refused, &exception);
        EXPECT_NE(nullptr, exception);
        EXPECT_EQ("", TakeLog());
    }
    EXPECT_EQ(nullptr, ConvertBoxedNumber(BoxLong(7), kManagedKindInt32));
    EXPECT_EQ(nullptr, ConvertBoxedNumber(BoxDouble(3e10), kManagedKindInt32));
}

TEST_F(MonoBehaviourCallsTest, ParameterCountErrorsNameTheFunctionAndClass)
{
    LogTestCapture capture;
    ManagedException exception = nullptr;
    EXPECT_EQ(nullptr, CallMethodWithArgument(m_Behaviour, Method("TakeTwo"), BoxInt(1), &exception));
    EXPECT_EQ(nullptr, CallMethodWithArgument(m_Behaviour, Method("TakeInt"), nullptr, &exception));
    EXPECT_EQ(nullptr, CallMethodWithoutArgument(m_Behaviour, Method("TakeTwo"), &exception));
    const std::vector<std::string> messages = capture.Messages();
    ASSERT_EQ(3u, messages.size());
    EXPECT_EQ("Failed to call function TakeTwo of class MessageScript\nCalling function TakeTwo with 1 parameter but "
              "the function requires 2.",
              messages[0]);
    EXPECT_EQ("Failed to call function TakeInt of class MessageScript\nCalling function TakeInt with no parameters "
              "but the function requires 1.",
              messages[1]);
    EXPECT_EQ("Failed to call function TakeTwo of class MessageScript\nCalling function TakeTwo with no parameters "
              "but the function requires 2.",
              messages[2]);
    EXPECT_EQ(m_Behaviour->GetInstanceID(), capture.Entries()[0].instanceID);
    EXPECT_EQ("", TakeLog());

    // A call whose method is a coroutine starts it.
    EXPECT_NE(nullptr, CallMethodOrStartCoroutine(m_Behaviour, Method("RoutineWithArgument"), BoxInt(2)));
    Frame();
    EXPECT_EQ("routine2 routine-next", TakeLog());
}

TEST_F(MonoBehaviourCallsTest, MessagesReachTheirSlotsWithConvertedArguments)
{
    MessageData flag;
    flag.SetInt(1, &g_PseudoTypeBool);
    Dispatch(kOnApplicationPause, flag);
    MessageData force;
    const float value = 12.5f;
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    force.type = &g_PseudoTypeFloat;
    force.value = static_cast<intptr_t>(bits);
    Dispatch(kOnJointBreak, force);
    MessageData level;
    level.SetInt(3, &g_PseudoTypeInt);
    Dispatch(kOnLevelWasLoaded, level);
    Dispatch(kOnBecameVisible);
    // The message's argument is dropped for a method without parameters.
    Dispatch(kOnServerInitialized, level);
    EXPECT_EQ("pause:True break:12.5 level:3 visible server", TakeLog());

    // Bit 4 keeps a message from a disabled behaviour; without it the message is delivered.
    m_Behaviour->SetEnabled(false);
    TakeLog();
    Dispatch(kOnPreCull);
    Dispatch(kOnApplicationQuit);
    EXPECT_EQ("quit", TakeLog());
    m_Behaviour->SetEnabled(true);
    TakeLog();

    // A managed-object argument must be of the parameter's class.
    LogTestCapture capture;
    MessageData wrong;
    wrong.SetPointer(m_Behaviour->GetInstance(), &g_PseudoTypeMonoObject);
    Dispatch(kOnControllerColliderHit, wrong);
    EXPECT_TRUE(capture.HasEntry(
        "OnControllerColliderHit couldn't be called because the expected parameter LifecycleScript doesn't match MessageScript."));
    EXPECT_EQ("", TakeLog());
    MonoBehaviour& lifecycle = Attach(*m_Owner, "LifecycleScript");
    TakeLog();
    MessageData right;
    right.SetPointer(lifecycle.GetInstance(), &g_PseudoTypeMonoObject);
    Dispatch(kOnControllerColliderHit, right);
    EXPECT_EQ("hit:True", TakeLog());

    // A message method that returns IEnumerator runs as a coroutine.
    Dispatch(kOnTransformChildrenChanged);
    EXPECT_EQ("children0", TakeLog());
    Frame();
    EXPECT_NE(std::string::npos, TakeLog().find("children1"));

    // The class-wide handler answers for the slots that are set.
    MessageData none;
    EXPECT_TRUE(CanHandleScriptMessage(m_Behaviour, kOnBecameVisible.m_MessageID, none));
    EXPECT_FALSE(CanHandleScriptMessage(m_Behaviour, kOnTriggerEnter.m_MessageID, none));
}

TEST_F(MonoBehaviourCallsTest, SupportedMessageMaskHasTheBitsOfImplementedSupportedMessages)
{
    const uint32_t stay = 1u << (kOnTriggerStay.m_MessageID % 32);
    EXPECT_EQ(stay, m_Behaviour->GetSupportedMessageMask());
    EXPECT_NE(0u, m_Owner->GetSupportedMessages() & stay);
    MonoBehaviour* bare = Produce<MonoBehaviour>();
    EXPECT_EQ(0u, bare->GetSupportedMessageMask());
    DestroyObjectImmediate(bare);
}

TEST_F(MonoBehaviourCallsTest, CallsByName)
{
    EXPECT_TRUE(InvokeMethodByName(m_Behaviour, "Ping"));
    EXPECT_TRUE(InvokeMethodByName(m_Behaviour, "ping"));
    EXPECT_FALSE(InvokeMethodByName(m_Behaviour, "Missing"));
    EXPECT_FALSE(InvokeMethodByName(m_Behaviour, nullptr));
    EXPECT_EQ("Ping ping", TakeLog());
    LogTestCapture capture;
    EXPECT_TRUE(InvokeMethodByName(m_Behaviour, "Throwing"));
    bool reported = false;
    for (const LogTestCapture::Entry& entry : capture.Entries())
        reported |= entry.message.find("by name") != std::string::npos && entry.instanceID == m_Behaviour->GetInstanceID();
    EXPECT_TRUE(reported);

    // The method cache finds along the bases and forgets everything when the assemblies load again.
    ScriptMethodCache* cache = GetScriptMethodCache();
    EXPECT_EQ(Method("Ping"), cache->FindMethod(ScriptClass("DerivedMessageScript"), "Ping"));
    EXPECT_EQ(nullptr, cache->FindMethod(ScriptClass("DerivedMessageScript"), "Absent"));
    EXPECT_EQ(2u, cache->GetCount());
    GetMonoManager().OnAssembliesLoaded();
    EXPECT_EQ(0u, cache->GetCount());

    MonoBehaviour& derived = Attach(*m_Owner, "DerivedMessageScript");
    EXPECT_NE(nullptr, FindMethodByName(&derived, "Ping"));
    EXPECT_EQ(nullptr, FindMethodByName(&derived, "Absent"));
}
} // namespace
