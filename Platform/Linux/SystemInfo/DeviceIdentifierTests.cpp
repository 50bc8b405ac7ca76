#include "Runtime/Utilities/DeviceIdentifier.h"

#include <gtest/gtest.h>
#include <net/if_arp.h>

#include <cstring>
#include <string>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/MD5.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
struct FakeInterface
{
    std::string name;
    short flags;
    uint16_t family;
    std::vector<uint8_t> address;
    int flagsError = 0;
    int hardwareError = 0;
};

class FakeInterfaces : public NetworkInterfaceSource
{
public:
    int ListInterfaces(std::vector<ifreq>& out) override
    {
        ++listCalls;
        if (listError != 0)
            return listError;
        out.clear();
        for (const FakeInterface& item : interfaces)
        {
            ifreq record = {};
            std::strncpy(record.ifr_name, item.name.c_str(), IFNAMSIZ - 1);
            out.push_back(record);
        }
        return 0;
    }
    int GetFlags(ifreq& request) override
    {
        const FakeInterface& item = Find(request);
        request.ifr_flags = item.flags;
        return item.flagsError;
    }
    int GetHardwareAddress(ifreq& request) override
    {
        const FakeInterface& item = Find(request);
        std::memset(&request.ifr_hwaddr, 0, sizeof(request.ifr_hwaddr));
        request.ifr_hwaddr.sa_family = item.family;
        std::memcpy(request.ifr_hwaddr.sa_data, item.address.data(), item.address.size());
        return item.hardwareError;
    }

    std::vector<FakeInterface> interfaces;
    int listError = 0;
    int listCalls = 0;

private:
    const FakeInterface& Find(const ifreq& request) const
    {
        for (const FakeInterface& item : interfaces)
            if (item.name == request.ifr_name)
                return item;
        static const FakeInterface kNone{};
        return kNone;
    }
};

// The digest the identifier should be: the 16 sockaddr bytes of each listed address.
std::string ExpectedDigest(const std::vector<const FakeInterface*>& listed)
{
    std::vector<uint8_t> bytes;
    for (const FakeInterface* item : listed)
    {
        bytes.push_back(uint8_t(item->family & 0xFF));
        bytes.push_back(uint8_t(item->family >> 8));
        std::vector<uint8_t> data(14, 0);
        std::copy(item->address.begin(), item->address.end(), data.begin());
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    uint8_t digest[kMD5DigestSize];
    ComputeMD5(bytes.data(), bytes.size(), digest);
    return BytesToHexString16(digest).c_str();
}

const FakeInterface kLoopback{"lo", IFF_UP | IFF_LOOPBACK | IFF_RUNNING, ARPHRD_LOOPBACK, {0, 0, 0, 0, 0, 0}};
const FakeInterface kEthernet{"eth0", IFF_UP | IFF_BROADCAST | IFF_RUNNING, ARPHRD_ETHER, {2, 0x42, 0xac, 0x11, 0, 2}};

class DeviceIdentifierTest : public TestTemporaryFolder
{
protected:
    std::string MachineId() { return Path("machine-id"); }
    std::string DbusId() { return Path("dbus-machine-id"); }
    FakeInterfaces m_Interfaces;
};

TEST_F(DeviceIdentifierTest, MachineIdFilesComeFirst)
{
    struct Case
    {
        const char* machineId; // null: no file
        const char* dbusId;
        const char* expected;
    } const cases[] = {
        {"0123456789abcdef0123456789abcdef\n", "ffffffffffffffffffffffffffffffff\n",
         "0123456789abcdef0123456789abcdef"},
        {nullptr, " \tfedcba9876543210fedcba9876543210\r\n", "fedcba9876543210fedcba9876543210"},
        // An empty first file is an answer: the D-Bus file and the interfaces are not asked.
        {"", "ffffffffffffffffffffffffffffffff\n", ""},
    };
    m_Interfaces.interfaces = {kEthernet};
    for (const Case& c : cases)
    {
        std::remove(MachineId().c_str());
        std::remove(DbusId().c_str());
        if (c.machineId != nullptr)
            WriteText(MachineId(), c.machineId);
        WriteText(DbusId(), c.dbusId);
        DeviceIdentifier identifier(MachineId().c_str(), DbusId().c_str(), m_Interfaces);
        EXPECT_STREQ(c.expected, identifier.Get());
        // Kept: later changes of the files are not seen.
        WriteText(MachineId(), "changed\n");
        EXPECT_STREQ(c.expected, identifier.Get());
    }
    EXPECT_EQ(0, m_Interfaces.listCalls);

    // A file far longer than a machine-id is not taken for one.
    WriteText(MachineId(), std::string(5000, 'a'));
    DeviceIdentifier identifier(MachineId().c_str(), Path("none").c_str(), m_Interfaces);
    EXPECT_EQ(32u, std::strlen(identifier.Get()));
    EXPECT_EQ(1, m_Interfaces.listCalls);
}

TEST_F(DeviceIdentifierTest, NetworkDigestOfInterfaceAddresses)
{
    const FakeInterface down{"dummy0", 0, ARPHRD_ETHER, {9, 9, 9, 9, 9, 9}};
    const FakeInterface bareLoopback{"lo1", IFF_LOOPBACK, ARPHRD_LOOPBACK, {}};
    m_Interfaces.interfaces = {kLoopback, down, kEthernet, bareLoopback};
    DeviceIdentifier identifier(Path("none").c_str(), Path("none2").c_str(), m_Interfaces);
    const char* first = identifier.Get();
    EXPECT_EQ(ExpectedDigest({&kLoopback, &kEthernet}), first);
    EXPECT_EQ(first, identifier.Get()); // the same kept text, the list asked once
    EXPECT_EQ(first, identifier.ComputeNetworkDUID());
    EXPECT_EQ(1, m_Interfaces.listCalls);

    // Without the loopback device the identifier differs.
    FakeInterfaces withoutLoopback;
    withoutLoopback.interfaces = {kEthernet};
    DeviceIdentifier other(Path("none").c_str(), Path("none2").c_str(), withoutLoopback);
    EXPECT_EQ(ExpectedDigest({&kEthernet}), other.Get());
    EXPECT_STRNE(first, other.Get());

    FakeInterfaces none;
    DeviceIdentifier empty(Path("none").c_str(), Path("none2").c_str(), none);
    EXPECT_STREQ("d41d8cd98f00b204e9800998ecf8427e", empty.Get());
}

TEST_F(DeviceIdentifierTest, InterfaceFailuresAreReported)
{
    LogTestCapture log;
    FakeInterface noFlags = kEthernet;
    noFlags.name = "eth1";
    noFlags.flagsError = EPERM;
    FakeInterface noAddress = kEthernet;
    noAddress.name = "eth2";
    noAddress.hardwareError = ENODEV;
    m_Interfaces.interfaces = {noFlags, noAddress, kEthernet};
    m_Interfaces.listError = EACCES;
    DeviceIdentifier identifier(Path("none").c_str(), Path("none2").c_str(), m_Interfaces);
    EXPECT_STREQ("", identifier.Get());
    EXPECT_TRUE(log.HasEntry(kLogTypeError, "Error getting DUID: Permission denied"));
    // Not kept: the next call asks again.
    m_Interfaces.listError = 0;
    EXPECT_EQ(ExpectedDigest({&kEthernet}), identifier.Get());
    EXPECT_EQ(2, m_Interfaces.listCalls);
    EXPECT_TRUE(log.HasEntry(kLogTypeError, "Error getting flags for interface eth1: Operation not permitted"));
    EXPECT_TRUE(log.HasEntry(kLogTypeError, "Error getting hwaddr for interface eth2: No such device"));
}

TEST_F(DeviceIdentifierTest, SystemSourcesAnswer)
{
    // The real interface list: whatever the machine has, the answer is 32 hex digits and stays the same.
    SystemNetworkInterfaceSource system;
    DeviceIdentifier identifier(Path("none").c_str(), Path("none2").c_str(), system);
    const std::string first = identifier.ComputeNetworkDUID();
    EXPECT_EQ(32u, first.size());
    EXPECT_EQ(std::string::npos, first.find_first_not_of("0123456789abcdef"));
    EXPECT_EQ(GetDeviceUniqueIdentifier(), GetDeviceUniqueIdentifier());

    WriteText(Path("address"), "02:42:ac:11:00:02\nsecond line\n");
    EXPECT_STREQ("02:42:ac:11:00:02", GetNetworkMacAddressFromFile(Path("address").c_str()).c_str());
    EXPECT_STREQ("", GetNetworkMacAddressFromFile(Path("none").c_str()).c_str());
}
} // namespace
