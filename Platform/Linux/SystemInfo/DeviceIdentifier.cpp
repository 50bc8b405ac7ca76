#include "Runtime/Utilities/DeviceIdentifier.h"

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "Platform/Linux/SystemInfo/BoundedInput.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Strings/TextUtilities.h"
#include "Runtime/Utilities/MD5.h"

const char* const kDeviceIdentifierErrorFormat = "Error getting DUID: %s";
const char* const kInterfaceFlagsErrorFormat = "Error getting flags for interface %s: %s";
const char* const kInterfaceHardwareErrorFormat = "Error getting hwaddr for interface %s: %s";

namespace
{
const size_t kInterfaceListBytes = 262144;
const size_t kMaxHardwareAddresses = 8192;
// Each address is hashed as the 16 bytes of a sockaddr: the family (little-endian) and its 14 data bytes.
const size_t kHardwareAddressBytes = 16;
// A machine-id is 32 hex digits and a line feed; a file much longer than that is not one.
const size_t kMaxMachineIdBytes = 4096;
const size_t kMaxMacAddressFileBytes = 4096;

int OpenInterfaceSocket()
{
    return socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
}

int InterfaceRequest(unsigned long request, ifreq& record)
{
    const int fd = OpenInterfaceSocket();
    if (fd < 0)
        return errno;
    const int result = ioctl(fd, request, &record) == 0 ? 0 : errno;
    close(fd);
    return result;
}

void ReportInterfaceError(const char* format, const ifreq& record, int error)
{
    char name[IFNAMSIZ + 1] = {};
    std::memcpy(name, record.ifr_name, IFNAMSIZ);
    const CoreString message = Format(format, name, std::strerror(error));
    ErrorString(message.c_str());
}

bool ReadMachineId(const CoreString& path, CoreString& out)
{
    bool truncated = false;
    CoreString text;
    if (!ReadFileBounded(path.c_str(), kMaxMachineIdBytes, text, &truncated) || truncated)
        return false;
    out = Trim(text, CoreString(" \t\r\n"));
    return true;
}
} // namespace

int SystemNetworkInterfaceSource::ListInterfaces(std::vector<ifreq>& out)
{
    const int fd = OpenInterfaceSocket();
    if (fd < 0)
        return errno;
    std::vector<char> buffer(kInterfaceListBytes);
    ifconf list = {};
    list.ifc_len = int(buffer.size());
    list.ifc_buf = buffer.data();
    const int result = ioctl(fd, SIOCGIFCONF, &list) == 0 ? 0 : errno;
    close(fd);
    if (result != 0)
        return result;
    // Records are whole struct ifreq (40 bytes here), never more than the buffer holds.
    const size_t length = list.ifc_len > 0 ? std::min(size_t(list.ifc_len), buffer.size()) : 0;
    const size_t count = length / sizeof(ifreq);
    out.resize(count);
    if (count > 0)
        std::memcpy(out.data(), buffer.data(), count * sizeof(ifreq));
    return 0;
}

int SystemNetworkInterfaceSource::GetFlags(ifreq& request)
{
    return InterfaceRequest(SIOCGIFFLAGS, request);
}

int SystemNetworkInterfaceSource::GetHardwareAddress(ifreq& request)
{
    return InterfaceRequest(SIOCGIFHWADDR, request);
}

DeviceIdentifier::DeviceIdentifier(const char* machineIdPath, const char* dbusMachineIdPath,
                                   NetworkInterfaceSource& interfaces)
    : m_MachineIdPath(machineIdPath), m_DbusMachineIdPath(dbusMachineIdPath), m_Interfaces(interfaces)
{
}

const char* DeviceIdentifier::Get()
{
    {
        Mutex::AutoLock lock(m_Mutex);
        if (m_HasIdentifier)
            return m_Identifier.c_str();
        CoreString text;
        if (ReadMachineId(m_MachineIdPath, text) || ReadMachineId(m_DbusMachineIdPath, text))
        {
            m_Identifier = text;
            m_HasIdentifier = true;
            return m_Identifier.c_str();
        }
    }
    return ComputeNetworkDUID();
}

const char* DeviceIdentifier::ComputeNetworkDUID()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_HasIdentifier)
        return m_Identifier.c_str();
    std::vector<ifreq> records;
    const int listError = m_Interfaces.ListInterfaces(records);
    if (listError != 0)
    {
        const CoreString message = Format(kDeviceIdentifierErrorFormat, std::strerror(listError));
        ErrorString(message.c_str());
        return m_Failed.c_str();
    }
    std::vector<uint8_t> addresses;
    for (const ifreq& record : records)
    {
        if (addresses.size() >= kMaxHardwareAddresses * kHardwareAddressBytes)
            break;
        ifreq request = record;
        if (const int error = m_Interfaces.GetFlags(request))
        {
            ReportInterfaceError(kInterfaceFlagsErrorFormat, record, error);
            continue;
        }
        // Interfaces that are down and carry nothing but the loopback bit add nothing; the usual loopback
        // device (up, running) does.
        const unsigned flags = uint16_t(request.ifr_flags);
        if ((flags & ~unsigned(IFF_LOOPBACK)) == 0)
            continue;
        request = record;
        if (const int error = m_Interfaces.GetHardwareAddress(request))
        {
            ReportInterfaceError(kInterfaceHardwareErrorFormat, record, error);
            continue;
        }
        const uint16_t family = uint16_t(request.ifr_hwaddr.sa_family);
        addresses.push_back(uint8_t(family & 0xFF));
        addresses.push_back(uint8_t(family >> 8));
        for (size_t i = 0; i < kHardwareAddressBytes - 2; ++i)
            addresses.push_back(uint8_t(request.ifr_hwaddr.sa_data[i]));
    }
    uint8_t digest[kMD5DigestSize];
    ComputeMD5(addresses.data(), addresses.size(), digest);
    m_Identifier = BytesToHexString16(digest);
    m_HasIdentifier = true;
    return m_Identifier.c_str();
}

namespace
{
DeviceIdentifier& GetProcessDeviceIdentifier()
{
    // Kept for the life of the process: callers hold on to the returned text.
    static SystemNetworkInterfaceSource* s_Interfaces = TOLVO_NEW(SystemNetworkInterfaceSource, kMemDefault)();
    static DeviceIdentifier* s_Identifier = TOLVO_NEW(DeviceIdentifier, kMemDefault)(
        "/etc/machine-id", "/var/lib/dbus/machine-id", *s_Interfaces);
    return *s_Identifier;
}
} // namespace

const char* GetDeviceUniqueIdentifier()
{
    return GetProcessDeviceIdentifier().Get();
}

const char* ComputeNetworkDUID()
{
    return GetProcessDeviceIdentifier().ComputeNetworkDUID();
}

CoreString GetNetworkMacAddressFromFile(const char* path)
{
    CoreString text;
    if (!ReadFileBounded(path, kMaxMacAddressFileBytes, text))
        return CoreString();
    const char* lineEnd = static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
    return lineEnd != nullptr ? CoreString(text.data(), size_t(lineEnd - text.data())) : text;
}

CoreString GetNetworkMacAddress()
{
    return GetNetworkMacAddressFromFile("/sys/class/net/eth0/address");
}
