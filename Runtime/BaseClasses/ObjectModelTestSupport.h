// Test support: brings the object model up once per test program (runtime initialisation, the Core classes,
// the test programs' own classes, numbering, manager types) and offers two small concrete classes.
#pragma once

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Player/CoreModuleTypes.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

// Test classes join through a static list before the object model is numbered.
struct TestClassRegistration
{
    explicit TestClassRegistration(void (*registerClass)()) : m_Register(registerClass), m_Next(Head())
    {
        Head() = this;
    }
    static TestClassRegistration*& Head()
    {
        static TestClassRegistration* s_Head = nullptr;
        return s_Head;
    }
    void (*m_Register)();
    TestClassRegistration* m_Next;
};

// A concrete named asset with two serialized fields.
class TestWidget : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS_INLINE(TestWidget, NamedObject)
    TestWidget(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    static void Register()
    {
        RegisterType(MakeTypeRegistrationInfo<TestWidget>("TestWidget", 910001, "Tests", false));
    }
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        Super::Serialize(serializer);
        serializer.Transfer(m_Value, "m_Value");
        serializer.Transfer(m_Other, "m_Other");
    }
    int32_t m_Value = 0;
    PPtr<TestWidget> m_Other;
};

// A concrete class derived from TestWidget.
class TestGadget : public TestWidget
{
    TOLVO_DECLARE_OBJECT_CLASS_INLINE(TestGadget, TestWidget)
    TestGadget(MemoryLabel label, ObjectCreationMode mode) : TestWidget(label, mode) {}
    static void Register()
    {
        RegisterType(MakeTypeRegistrationInfo<TestGadget>("TestGadget", 910002, "Tests", false));
    }
};

inline void EnsureObjectModelForTests()
{
    static const bool s_Initialized = [] {
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        RegisterCoreModuleTypes();
        TestWidget::Register();
        TestGadget::Register();
        for (TestClassRegistration* r = TestClassRegistration::Head(); r != nullptr; r = r->m_Next)
            r->m_Register();
        TypeRegistry::Get()->AssignRuntimeTypeIndices(Object::GetClassType());
        GetMessageDispatchTable().Initialize(Object::GetClassType());
        GameManagerTable::InitializeTypes(GetGameManagerTable());
        GetMessageDispatchTable().CheckParameterTypes();
        return true;
    }();
    (void)s_Initialized;
}
