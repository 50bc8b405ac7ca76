// The boot configuration as scripts see it: appended values in order, Set replacing them, null keys ignored,
// null values leaving a key without values, and a wrapper without its native store refused.
#include "Runtime/Export/BootConfigDataBindings.h"

#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoTestSupport.h"

namespace
{
class BootConfigDataBindings : public MonoRuntimeTest
{
protected:
    std::string Check(const char* method, BootConfigData* config)
    {
        ManagedObject* wrapper = Invoke_BootConfigData_WrapBootConfigData(config);
        EXPECT_NE(nullptr, wrapper);
        ManagedInvocation call(TestMethod("BootConfigChecks", method));
        call.Arguments().AddObject(wrapper);
        return call.InvokeString().c_str();
    }
    BootConfigData m_Config;
};
} // namespace

TEST_F(BootConfigDataBindings, AppendAddsInOrderAndSetReplacesEveryValue)
{
    EXPECT_EQ("[first][second],[third]null,nullnull", Check("AppendThenSet", &m_Config));
    EXPECT_EQ(1, m_Config.GetValueCount("key"));
}

TEST_F(BootConfigDataBindings, NullKeysAreIgnoredAndNullValuesLeaveTheKeyAlone)
{
    EXPECT_EQ("nullnullnull[]", Check("NullTexts", &m_Config));
    EXPECT_TRUE(m_Config.HasKey("alone"));
    EXPECT_EQ(0, m_Config.GetValueCount("alone"));
    EXPECT_TRUE(m_Config.HasKey("cleared"));
    EXPECT_EQ(0, m_Config.GetValueCount("cleared"));
    EXPECT_EQ(3, m_Config.GetKeyCount());
}

TEST_F(BootConfigDataBindings, AWrapperWithoutItsStoreIsRefused)
{
    EXPECT_EQ("System.ArgumentNullException: _tolvo_self", Check("UseWithoutNative", nullptr));
}
