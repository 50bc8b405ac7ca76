#include "Runtime/BaseClasses/MessageDispatchTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Strings/StringFormat.h"

namespace
{
std::vector<std::string> g_Calls;

void WidgetHandler(Object*, int32_t, MessageData&)
{
    g_Calls.push_back("widget");
}
void GadgetHandler(Object*, int32_t, MessageData&)
{
    g_Calls.push_back("gadget");
}
void ScriptHandler(Object*, int32_t id, MessageData&)
{
    g_Calls.push_back("script:" + std::to_string(id));
}
bool s_CanHandle = false;
bool ScriptCanHandle(Object*, int32_t, MessageData&)
{
    return s_CanHandle;
}

// A registry of its own; the descriptors are appended by hand (their start-up records never run here).
struct LocalMessages
{
    MessageRegistry registry{kMemDynamicArray};
    void Add(MessageDescriptor& descriptor) { registry.push_back(&descriptor); }
};

std::vector<std::string> Messages(LogTestCapture& capture)
{
    return capture.Messages();
}
}

TEST(MessageDispatch, DeclaredMessageIdsFollowTheSortRule)
{
    EnsureObjectModelForTests();
    EXPECT_EQ(GetMessageRegistry().size(), static_cast<uint32_t>(kDeclaredMessageCount));
    EXPECT_EQ(GetSupportedMessageCount(), 11);
    const std::vector<std::string> expected = {"OnAnimatorIK",       "OnAnimatorMove",    "OnCollisionEnter",
                                               "OnCollisionEnter2D", "OnCollisionExit",   "OnCollisionExit2D",
                                               "OnCollisionStay",    "OnCollisionStay2D", "OnDidVelocityChange",
                                               "OnTriggerStay",      "OnWillRenderObject"};
    for (int32_t id = 0; id < 11; ++id)
        EXPECT_EQ(GetMessageDescriptorByID(id).m_Name, expected[static_cast<size_t>(id)]);
    EXPECT_EQ(kForceRecreateCollider.m_MessageID, 11);
    EXPECT_EQ(kOnTilemapTilePreChange.m_MessageID, 70);
    EXPECT_EQ(kOnTilemapTileChanged.m_MessageID, 69);
    for (int32_t id = 12; id < kDeclaredMessageCount; ++id)
        EXPECT_LT(std::string(GetMessageDescriptorByID(id - 1).m_Name), GetMessageDescriptorByID(id).m_Name);
    EXPECT_EQ(kOnJointBreak.m_ParameterType, &g_PseudoTypeFloat);
    EXPECT_STREQ(kOnPlayerConnected.m_ScriptParameterClassName, "NetworkPlayer");
}

TEST(MessageDispatch, ConflictingDeclarations)
{
    EnsureObjectModelForTests();
    static MessageDescriptor a("OnSample", 1, &g_PseudoTypeInt);
    static MessageDescriptor same("OnSample", 1, &g_PseudoTypeInt);
    static MessageDescriptor otherParameter("OnSample", 1, &g_PseudoTypeFloat);
    static MessageDescriptor otherOptions("OnSample", 5, &g_PseudoTypeInt);
    static MessageDescriptor first("OnFirst", 8);
    LocalMessages local;
    local.Add(a);
    local.Add(same);
    local.Add(otherParameter);
    local.Add(otherOptions);
    local.Add(first);
    LogTestCapture capture;
    MessageDispatchTable table(&local.registry);
    table.Initialize(Object::GetClassType());
    EXPECT_EQ(Messages(capture),
              (std::vector<std::string>{
                  std::string("There are conflicting definitions of the message: ") + "OnSample" +
                      ". The parameter of one message has to be the same across all definitions of that message.",
                  std::string("There are conflicting options of the message: ") + "OnSample"}));
    EXPECT_EQ(first.m_MessageID, 0);
    EXPECT_EQ(table.GetSupportedMessageCount(), 1);
}

TEST(MessageDispatch, HandlersAreInheritedAndParameterTypesChecked)
{
    EnsureObjectModelForTests();
    static MessageDescriptor jointBreak("OnJointBreak", 1, &g_PseudoTypeFloat);
    static MessageDescriptor levelLoaded("OnLevelWasLoaded", 1, &g_PseudoTypeInt);
    static MessageDescriptor engineOnly("OnEngineOnly", 0);
    LocalMessages local;
    local.Add(jointBreak);
    local.Add(levelLoaded);
    local.Add(engineOnly);
    MessageDispatchTable table(&local.registry);
    table.Initialize(Object::GetClassType());

    const Type* widget = TestWidget::GetClassType();
    const Type* gadget = TestGadget::GetClassType();
    table.RegisterHandler(widget, jointBreak, &WidgetHandler, &g_PseudoTypeFloat);
    table.RegisterHandler(widget, engineOnly, &WidgetHandler, nullptr);
    table.RegisterHandler(gadget, engineOnly, &GadgetHandler, nullptr);
    table.RegisterHandler(widget, levelLoaded, &WidgetHandler, &g_PseudoTypeFloat); // wrong parameter
    LogTestCapture capture;
    table.CheckParameterTypes();
    EXPECT_EQ(Messages(capture),
              (std::vector<std::string>{Format("The message: %s in the class with type index: %d uses a parameter type "
                                               "that is different from the message's parameter type: %s != %s.",
                                               "OnLevelWasLoaded", static_cast<int>(widget->GetRuntimeTypeIndex()),
                                               "float", "int")
                                            .c_str(),
                                        Format(kHandlerParameterMismatchFormat, "OnLevelWasLoaded",
                                               static_cast<int>(gadget->GetRuntimeTypeIndex()), "float", "int")
                                            .c_str()}));

    EXPECT_TRUE(table.HasHandler(widget->GetRuntimeTypeIndex(), jointBreak.m_MessageID));
    EXPECT_TRUE(table.HasHandler(gadget->GetRuntimeTypeIndex(), jointBreak.m_MessageID));
    EXPECT_FALSE(table.HasHandler(widget->GetRuntimeTypeIndex(), levelLoaded.m_MessageID));
    EXPECT_FALSE(table.HasHandler(Object::GetClassType()->GetRuntimeTypeIndex(), jointBreak.m_MessageID));
    EXPECT_FALSE(table.HasHandler(100000, jointBreak.m_MessageID));

    TestGadget* object = static_cast<TestGadget*>(
        ProduceObject(gadget, gadget, 0, kMemBaseObject, kCreateObjectDefault));
    g_Calls.clear();
    MessageData data;
    EXPECT_TRUE(table.SendMessage(object, engineOnly, data));
    EXPECT_TRUE(table.SendMessage(object, jointBreak, data));
    EXPECT_FALSE(table.SendMessage(object, levelLoaded, data));
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"gadget", "widget"}));
    DeleteObject(object);
}

TEST(MessageDispatch, ClassWideHandlersAnswerOnlyScriptMessages)
{
    EnsureObjectModelForTests();
    static MessageDescriptor scriptMessage("OnScripted", 1);
    static MessageDescriptor engineOnly("OnEngineOnlyToo", 0);
    LocalMessages local;
    local.Add(scriptMessage);
    local.Add(engineOnly);
    MessageDispatchTable table(&local.registry);
    table.Initialize(Object::GetClassType());
    const Type* widget = TestWidget::GetClassType();
    table.RegisterClassWideHandler(widget, &ScriptHandler, &ScriptCanHandle);
    table.CheckParameterTypes();

    const uint32_t index = widget->GetRuntimeTypeIndex();
    EXPECT_TRUE(table.HasHandler(index, scriptMessage.m_MessageID));
    EXPECT_FALSE(table.HasHandler(index, engineOnly.m_MessageID));
    EXPECT_TRUE(table.HasHandler(TestGadget::GetClassType()->GetRuntimeTypeIndex(), scriptMessage.m_MessageID));
    s_CanHandle = false;
    EXPECT_FALSE(table.CanHandleMessage(nullptr, index, scriptMessage));
    s_CanHandle = true;
    EXPECT_TRUE(table.CanHandleMessage(nullptr, index, scriptMessage));
    EXPECT_FALSE(table.CanHandleMessage(nullptr, index, engineOnly));

    TestWidget* object = static_cast<TestWidget*>(
        ProduceObject(widget, widget, 0, kMemBaseObject, kCreateObjectDefault));
    g_Calls.clear();
    MessageData data;
    table.SendMessage(object, scriptMessage, data);
    table.SendMessage(object, engineOnly, data);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"script:" + std::to_string(scriptMessage.m_MessageID)}));
    DeleteObject(object);
}
