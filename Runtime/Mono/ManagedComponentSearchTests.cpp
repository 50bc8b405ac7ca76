// Component search by managed type on real GameObjects with the running runtime: engine classes, script
// classes (derived ones too), interfaces, both directions with inactive objects, arrays and lists.
#include "Runtime/Mono/ManagedComponentSearch.h"

#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ScriptGameObjectTestSupport.h"

namespace
{
class ManagedComponentSearchTest : public ScriptGameObjectTest
{
protected:
    // A script component of the test assembly's class; returns its managed instance.
    ManagedObject* AddScript(GameObject& go, const char* className)
    {
        return AddScriptComponent(go, className).GetManagedInstance();
    }
    static ManagedObject* TypeOf(const char* className)
    {
        return MonoGetSystemTypeObject(FindManagedClass(kRuntimeTestsAssembly, kRuntimeTestsNamespace, className));
    }
    static ManagedObject* EngineType(const char* className)
    {
        return MonoGetSystemTypeObject(FindManagedClass(kCoreModuleAssembly, "TolvoEngine", className));
    }
    static ManagedComponentQuery Query(GameObject& go, ManagedObject* type, bool single, bool includeInactive,
                                       int32_t direction)
    {
        ManagedComponentQuery query;
        query.gameObject = &go;
        query.type = type;
        query.recursive = true;
        query.single = single;
        query.includeInactive = includeInactive;
        query.direction = direction;
        query.typedArray = true;
        return query;
    }
    static std::vector<ManagedObject*> Elements(ManagedObject* array)
    {
        std::vector<ManagedObject*> out;
        ManagedArray a = ManagedHandleCast<ManagedArray>(array);
        for (uint32_t i = 0; i < GetManagedArrayLength(a); ++i)
            out.push_back(*static_cast<ManagedObject**>(GetManagedArrayElementAddress(a, i, sizeof(void*))));
        return out;
    }
};
} // namespace

TEST_F(ManagedComponentSearchTest, EngineScriptAndInterfaceTypesOnOneObject)
{
    GameObject& go = Make("Searched");
    ManagedObject* plain = AddScript(go, "PlainScript");
    ManagedObject* derived = AddScript(go, "AttributedDerived");
    ManagedObject* marked = AddScript(go, "MarkedScript");

    // An engine class: the wrapper is made from the class table once and then reused.
    ManagedObject* transform = GetComponentByManagedType(&go, EngineType("Transform"));
    ASSERT_NE(nullptr, transform);
    EXPECT_STREQ("Transform", GetManagedClassName(GetManagedObjectClass(transform)));
    EXPECT_EQ(transform, GetComponentByManagedType(&go, EngineType("Transform")));
    EXPECT_EQ(nullptr, GetComponentByManagedType(&go, EngineType("Camera")));

    EXPECT_EQ(derived, GetComponentByManagedType(&go, TypeOf("AttributedBase")));
    EXPECT_EQ(plain, GetComponentByManagedType(&go, TypeOf("PlainScript")));
    EXPECT_EQ(marked, GetComponentByManagedType(&go, TypeOf("IMarker")));
    EXPECT_EQ(plain, GetComponentByManagedType(&go, EngineType("MonoBehaviour")));

    // Every script, in component order, into an array of Component.
    ManagedComponentQuery all = Query(go, EngineType("MonoBehaviour"), false, true, 0);
    all.recursive = false;
    all.typedArray = false;
    ManagedObject* array = GetComponentsByManagedType(all);
    EXPECT_STREQ("Component[]", GetManagedClassName(GetManagedObjectClass(array)));
    EXPECT_EQ((std::vector<ManagedObject*>{plain, derived, marked}), Elements(array));
}

TEST_F(ManagedComponentSearchTest, ChildrenAndParentsHonourInactiveObjects)
{
    GameObject& root = Make("Root");
    GameObject& inactiveChild = Make("InactiveChild", &root);
    GameObject& activeChild = Make("ActiveChild", &root);
    GameObject& grandchild = Make("Grandchild", &activeChild);
    ManagedObject* hidden = AddScript(inactiveChild, "PlainScript");
    ManagedObject* below = AddScript(grandchild, "PlainScript");
    inactiveChild.SetActive(false);

    EXPECT_EQ(below, GetComponentsByManagedType(Query(root, TypeOf("PlainScript"), true, false, 0)));
    EXPECT_EQ(hidden, GetComponentsByManagedType(Query(root, TypeOf("PlainScript"), true, true, 0)));
    EXPECT_EQ((std::vector<ManagedObject*>{hidden, below}),
              Elements(GetComponentsByManagedType(Query(root, TypeOf("PlainScript"), false, true, 0))));
    // The start object is searched whatever its own state.
    EXPECT_EQ(hidden, GetComponentsByManagedType(Query(inactiveChild, TypeOf("PlainScript"), true, false, 0)));

    // Upwards: objects inactive in the hierarchy are passed over, the walk goes on to the root.
    GameObject& top = Make("Top");
    GameObject& middle = Make("Middle", &top);
    GameObject& leaf = Make("Leaf", &middle);
    ManagedObject* atTop = AddScript(top, "MarkedScript");
    AddScript(middle, "MarkedScript");
    middle.SetActive(false);
    EXPECT_EQ(atTop, GetComponentsByManagedType(Query(leaf, TypeOf("IMarker"), true, false, 1)));
    // Any other direction finds nothing.
    EXPECT_EQ(nullptr, GetComponentsByManagedType(Query(leaf, TypeOf("IMarker"), true, true, 2)));
    EXPECT_TRUE(Elements(GetComponentsByManagedType(Query(leaf, TypeOf("IMarker"), false, true, 7))).empty());
}

TEST_F(ManagedComponentSearchTest, AListWithRoomIsReusedAndItsVersionBumpedOnce)
{
    GameObject& go = Make("Listed");
    ManagedObject* first = AddScript(go, "PlainScript");
    ManagedObject* second = AddScript(go, "AttributedDerived");
    ManagedInvocation make(FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "Lists",
                                                       "NewBehaviourList"));
    make.Arguments().AddInt32(8);
    ManagedObject* list = make.InvokeObject();
    ASSERT_NE(nullptr, list);
    const ManagedLayouts& layouts = GetManagedLayouts();
    char* base = reinterpret_cast<char*>(list);
    ManagedArray items = *reinterpret_cast<ManagedArray*>(base + layouts.listItemsOffset);
    const int32_t version = *reinterpret_cast<int32_t*>(base + layouts.listVersionOffset);

    ManagedComponentQuery query = Query(go, EngineType("MonoBehaviour"), false, false, 0);
    query.resultList = list;
    EXPECT_EQ(nullptr, GetComponentsByManagedType(query));
    EXPECT_EQ(items, *reinterpret_cast<ManagedArray*>(base + layouts.listItemsOffset));
    EXPECT_EQ(2, *reinterpret_cast<int32_t*>(base + layouts.listSizeOffset));
    EXPECT_EQ(version + 1, *reinterpret_cast<int32_t*>(base + layouts.listVersionOffset));
    EXPECT_EQ(first, *static_cast<ManagedObject**>(GetManagedArrayElementAddress(items, 0, sizeof(void*))));
    EXPECT_EQ(second, *static_cast<ManagedObject**>(GetManagedArrayElementAddress(items, 1, sizeof(void*))));

    // A list too short gets a new backing array of its own element class.
    ManagedInvocation makeSmall(make);
    makeSmall.Arguments() = ManagedArgumentList();
    makeSmall.Arguments().AddInt32(1);
    ManagedObject* small = makeSmall.InvokeObject();
    query.resultList = small;
    GetComponentsByManagedType(query);
    ManagedArray grown = *reinterpret_cast<ManagedArray*>(reinterpret_cast<char*>(small) + layouts.listItemsOffset);
    EXPECT_EQ(2u, GetManagedArrayLength(grown));
    EXPECT_STREQ("MonoBehaviour[]", GetManagedClassName(GetManagedObjectClass(AsManagedObject(grown))));
}

namespace
{
// Internal call of SearchCalls.FillList: GetComponentsInternal into the script's list, every script class.
void FillListFromNative(intptr_t gameObject, ManagedObject* type, ManagedObject* list)
{
    ManagedComponentQuery query;
    query.gameObject = reinterpret_cast<GameObject*>(gameObject);
    query.type = type;
    query.resultList = list;
    GetComponentsByManagedType(query);
}

std::string Fill(GameObject& go, ManagedObject* type, ManagedObject* list)
{
    static const bool s_Registered = [] {
        RegisterInternalCall("TolvoTests.SearchCalls::FillList", reinterpret_cast<const void*>(&FillListFromNative));
        return true;
    }();
    (void)s_Registered;
    ManagedInvocation call(FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "SearchCalls",
                                                       "Fill"));
    call.Arguments().AddRawPointerValue(reinterpret_cast<intptr_t>(&go));
    call.Arguments().AddObject(type);
    call.Arguments().AddObject(list);
    return call.InvokeString().c_str();
}
} // namespace

TEST_F(ManagedComponentSearchTest, ANullTypeAndAListOfAnotherClassRaiseArgumentException)
{
    GameObject& go = Make("Raising");
    AddScript(go, "PlainScript");
    ManagedObject* list = ManagedInvocation(FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace,
                                                                        "SearchCalls", "NewTransformList"))
                              .InvokeObject();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ("System.ArgumentException: Type cannot be null.", Fill(go, nullptr, list));

    // A script wrapper never lands in a List<Transform>: the call raises and the list stays as it was.
    const ManagedLayouts& layouts = GetManagedLayouts();
    char* base = reinterpret_cast<char*>(list);
    ManagedArray items = *reinterpret_cast<ManagedArray*>(base + layouts.listItemsOffset);
    const int32_t version = *reinterpret_cast<int32_t*>(base + layouts.listVersionOffset);
    const std::string raised = Fill(go, EngineType("MonoBehaviour"), list);
    EXPECT_EQ(0u, raised.rfind("System.ArgumentException: ", 0)) << raised;
    EXPECT_EQ(items, *reinterpret_cast<ManagedArray*>(base + layouts.listItemsOffset));
    EXPECT_EQ(0, *reinterpret_cast<int32_t*>(base + layouts.listSizeOffset));
    EXPECT_EQ(version, *reinterpret_cast<int32_t*>(base + layouts.listVersionOffset));

    // Engine components of the list's class do land in it.
    EXPECT_EQ("filled", Fill(go, EngineType("Transform"), list));
    EXPECT_EQ(1, *reinterpret_cast<int32_t*>(base + layouts.listSizeOffset));
}
