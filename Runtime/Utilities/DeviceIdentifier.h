// The device's unique identifier: the systemd or D-Bus machine-id, else the MD5 digest of the hardware
// addresses of the network interfaces. Computed once and kept for the life of the process.
#pragma once

#include <net/if.h>

#include <vector>

#include "Runtime/Strings/CoreString.h"
#include "Runtime/Threads/Mutex.h"

extern const char* const kDeviceIdentifierErrorFormat;     // "Error getting DUID: %s"
extern const char* const kInterfaceFlagsErrorFormat;       // "Error getting flags for interface %s: %s"
extern const char* const kInterfaceHardwareErrorFormat;    // "Error getting hwaddr for interface %s: %s"

// The network-interface ioctls, behind one seam so that tests can hand in interfaces of their own. Each call
// answers 0 or the errno value of the failure.
class NetworkInterfaceSource
{
public:
    virtual ~NetworkInterfaceSource() = default;
    // The interface records in the kernel's order (SIOCGIFCONF: the interfaces with an IPv4 address).
    virtual int ListInterfaces(std::vector<ifreq>& out) = 0;
    // SIOCGIFFLAGS and SIOCGIFHWADDR on a copy of one record.
    virtual int GetFlags(ifreq& request) = 0;
    virtual int GetHardwareAddress(ifreq& request) = 0;
};

// The system's interfaces through an AF_INET datagram socket.
class SystemNetworkInterfaceSource : public NetworkInterfaceSource
{
public:
    int ListInterfaces(std::vector<ifreq>& out) override;
    int GetFlags(ifreq& request) override;
    int GetHardwareAddress(ifreq& request) override;
};

class DeviceIdentifier
{
public:
    DeviceIdentifier(const char* machineIdPath, const char* dbusMachineIdPath, NetworkInterfaceSource& interfaces);

    // The kept identifier, or the first machine-id file that can be read (trimmed; an empty one gives the empty
    // identifier), or ComputeNetworkDUID. Never null.
    const char* Get();
    // The kept identifier, or 32 lower-case hex digits of the MD5 digest of the interfaces' hardware addresses;
    // empty and not kept when the interface list cannot be had.
    const char* ComputeNetworkDUID();

private:
    CoreString m_MachineIdPath;
    CoreString m_DbusMachineIdPath;
    NetworkInterfaceSource& m_Interfaces;
    Mutex m_Mutex;
    bool m_HasIdentifier = false;
    CoreString m_Identifier;
    CoreString m_Failed; // the empty answer handed out while nothing is kept
};

// The process's identifier from "/etc/machine-id", "/var/lib/dbus/machine-id" and the system's interfaces.
const char* GetDeviceUniqueIdentifier();
const char* ComputeNetworkDUID();
// The first line of "/sys/class/net/eth0/address" (or of path) without its line end; empty when unreadable.
CoreString GetNetworkMacAddress();
CoreString GetNetworkMacAddressFromFile(const char* path);
