#include "Runtime/BaseClasses/MessageDispatchTable.h"

#include <gtest/gtest.h>

#include <map>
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

TEST(MessageDispatch, EveryDeclaredMessageHasItsIdParameterAndOptions)
{
    EnsureObjectModelForTests();
    struct Row
    {
        const char* name;
        const char* parameter;
        const char* scriptParameterClass;
        int32_t options;
        int32_t id;
    };
    // In declaration order.
    const Row rows[] = {
        {"OnLayersChanged", "none", "", 0, 43},
        {"OnCullSceneChanged", "none", "", 0, 25},
        {"OnDidAddComponent", "Component", "", 0, 26},
        {"OnDidRemoveComponent", "Component", "", 0, 35},
        {"OnPreCull", "none", "", 5, 53},
        {"OnPostRender", "none", "", 5, 52},
        {"OnPreRender", "none", "", 5, 54},
        {"OnWillRenderObject", "none", "", 13, 10},
        {"OnDidModifyMeshDelete", "Mesh", "", 0, 32},
        {"OnDidModifyMeshBounds", "none", "", 0, 31},
        {"OnDidModifyMesh", "none", "", 0, 30},
        {"OnMeshFilterChanged", "none", "", 0, 46},
        {"OnSetPolygon2D", "Polygon2D", "", 0, 58},
        {"OnSpriteTilingPropertyChange", "SpriteTilingPropertyTag", "", 0, 59},
        {"OnBecameVisible", "none", "", 1, 17},
        {"OnBecameInvisible", "none", "", 1, 16},
        {"OnTriggerEnter", "Collider", "", 1, 64},
        {"OnTriggerExit", "Collider", "", 1, 66},
        {"OnTriggerStay", "Collider", "", 9, 9},
        {"OnCollisionEnter", "Collision", "", 9, 2},
        {"OnCollisionExit", "Collision", "", 9, 4},
        {"OnCollisionStay", "Collision", "", 9, 6},
        {"OnJointBreak", "float", "", 1, 41},
        {"OnDidVelocityChange", "Vector3f", "", 12, 8},
        {"OnParticleCollision", "GameObject", "", 1, 47},
        {"OnParticleTrigger", "none", "", 1, 49},
        {"OnParticleSystemStopped", "none", "", 1, 48},
        {"OnAnimatorMove", "none", "", 13, 1},
        {"OnAnimatorMoveBuiltin", "RootMotionData", "", 0, 12},
        {"OnAnimatorIK", "int", "", 13, 0},
        {"OnApplicationPause", "bool", "", 1, 14},
        {"OnApplicationFocus", "bool", "", 1, 13},
        {"OnApplicationQuit", "none", "", 1, 15},
        {"OnServerInitialized", "int", "NetworkPlayer", 1, 57},
        {"OnPlayerConnected", "int", "NetworkPlayer", 1, 50},
        {"OnConnectedToServer", "none", "", 1, 23},
        {"OnPlayerDisconnected", "int", "NetworkPlayer", 1, 51},
        {"OnDisconnectedFromServer", "int", "NetworkDisconnection", 1, 37},
        {"OnFailedToConnect", "int", "NetworkConnectionError", 1, 38},
        {"OnFailedToConnectToMasterServer", "int", "NetworkConnectionError", 1, 39},
        {"OnDisconnectedFromMasterServer", "int", "NetworkDisconnection", 1, 36},
        {"OnMasterServerEvent", "int", "MasterServerEvent", 1, 45},
        {"OnLevelWasLoaded", "int", "", 1, 44},
        {"OnBeforeTransformParentChanged", "none", "", 1, 18},
        {"OnTransformParentChanged", "none", "", 1, 63},
        {"OnTransformChildrenChanged", "none", "", 1, 62},
        {"OnRectTransformRemoved", "none", "", 1, 56},
        {"OnRectTransformDimensionsChange", "none", "", 1, 55},
        {"OnControllerColliderHit", "ControllerColliderHitTag", "", 1, 24},
        {"ForceRecreateCollider", "none", "", 0, 11},
        {"OnDidModifyMotion", "none", "", 0, 33},
        {"OnDidDeleteMotion", "none", "", 0, 27},
        {"OnDidModifyAvatar", "none", "", 0, 29},
        {"OnDidModifyAnimatorController", "none", "", 0, 28},
        {"OnDidModifyOverrideClip", "none", "", 0, 34},
        {"OnCanvasGroupChanged", "none", "", 1, 19},
        {"OnCanvasHierarchyChanged", "none", "", 1, 20},
        {"OnGridDimensionsChanged", "none", "", 0, 40},
        {"OnCollisionEnter2D", "Collision2D", "", 9, 3},
        {"OnCollisionExit2D", "Collision2D", "", 9, 5},
        {"OnCollisionStay2D", "Collision2D", "", 9, 7},
        {"OnTriggerEnter2D", "Collider2D", "", 1, 65},
        {"OnTriggerExit2D", "Collider2D", "", 1, 67},
        {"OnTriggerStay2D", "Collider2D", "", 1, 68},
        {"OnJointBreak2D", "Joint2D", "", 1, 42},
        {"OnCompositeColliderAdded", "CompositeCollider2D", "", 0, 21},
        {"OnCompositeColliderRemoved", "CompositeCollider2D", "", 0, 22},
        {"OnTerrainChanged", "int", "TerrainChangedFlags", 1, 60},
        {"OnTilemapChanged", "TilemapChangeTag", "", 0, 61},
        {"kOnTilemapTilePreChange", "TileChangeTag", "", 0, 70},
        {"kOnTilemapTileChanged", "TileChangeTag", "", 0, 69},
    };
    static_assert(sizeof(rows) / sizeof(rows[0]) == kDeclaredMessageCount, "every declaration");
    const std::map<const Type*, std::string> pseudoTypes = {
        {&g_PseudoTypeInt, "int"},
        {&g_PseudoTypeBool, "bool"},
        {&g_PseudoTypeFloat, "float"},
        {&g_PseudoTypeVector3f, "Vector3f"},
        {&g_PseudoTypeCollision, "Collision"},
        {&g_PseudoTypeCollision2D, "Collision2D"},
        {&g_PseudoTypeRootMotionData, "RootMotionData"},
        {&g_PseudoTypePolygon2D, "Polygon2D"},
        {&g_SpriteTilingPropertyChangeRecordType, "SpriteTilingPropertyTag"},
        {&g_ControllerColliderHitRecordType, "ControllerColliderHitTag"},
        {&g_TilemapChangeRecordType, "TilemapChangeTag"},
        {&g_TilemapTileChangeRecordType, "TileChangeTag"},
    };
    std::map<std::string, const MessageDescriptor*> byName;
    for (const MessageDescriptor* descriptor : GetMessageRegistry())
        EXPECT_TRUE(byName.emplace(descriptor->m_Name, descriptor).second) << descriptor->m_Name;
    ASSERT_EQ(byName.size(), static_cast<size_t>(kDeclaredMessageCount));
    for (const Row& row : rows)
    {
        const auto found = byName.find(row.name);
        ASSERT_NE(found, byName.end()) << row.name;
        const MessageDescriptor& descriptor = *found->second;
        EXPECT_EQ(descriptor.m_MessageID, row.id) << row.name;
        EXPECT_EQ(&GetMessageDescriptorByID(row.id), &descriptor) << row.name;
        EXPECT_EQ(descriptor.m_Options, row.options) << row.name;
        EXPECT_STREQ(descriptor.m_ScriptParameterClassName != nullptr ? descriptor.m_ScriptParameterClassName : "",
                     row.scriptParameterClass)
            << row.name;
        std::string parameter = "none";
        if (descriptor.m_ParameterClassName != nullptr)
            parameter = descriptor.m_ParameterClassName;
        else if (descriptor.m_ParameterType != nullptr)
            parameter = pseudoTypes.count(descriptor.m_ParameterType) != 0 ? pseudoTypes.at(descriptor.m_ParameterType)
                                                                           : "unexpected";
        EXPECT_EQ(parameter, row.parameter) << row.name;
    }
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

TEST(MessageDispatch, ScriptParameterClassesCompareByName)
{
    EnsureObjectModelForTests();
    static const char ownSpelling[] = "NetworkPlayer";
    static MessageDescriptor first("OnScriptSample", 1, &g_PseudoTypeInt, kNetworkPlayerClassName);
    static MessageDescriptor sameName("OnScriptSample", 1, &g_PseudoTypeInt, ownSpelling);
    static MessageDescriptor everythingDiffers("OnScriptSample", 5, &g_PseudoTypeFloat, "NetworkDisconnection");
    LocalMessages local;
    local.Add(first);
    local.Add(sameName);
    local.Add(everythingDiffers);
    LogTestCapture capture;
    MessageDispatchTable table(&local.registry);
    table.Initialize(Object::GetClassType());
    const std::string definitions = "There are conflicting definitions of the message: OnScriptSample. The parameter "
                                    "of one message has to be the same across all definitions of that message.";
    EXPECT_EQ(Messages(capture),
              (std::vector<std::string>{definitions, definitions,
                                        "There are conflicting options of the message: OnScriptSample"}));
    EXPECT_NE(first.m_MessageID, sameName.m_MessageID);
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
