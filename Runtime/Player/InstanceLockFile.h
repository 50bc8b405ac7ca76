// The advisory lock with which a player started with "single-instance" refuses to run twice for one game:
// the file "Lock" in the player-preferences folder, held with flock until the object or the process ends.
#pragma once

#include "Runtime/Strings/CoreString.h"

extern const char* const kInstanceLockFileName;          // "Lock"
extern const char* const kInstanceLockOpenErrorMessage;  // "Error opening %s: %s\n"
extern const char* const kInstanceLockAcquireErrorMessage; // "Error acquiring lock on %s: %s\n"

class InstanceLockFile
{
public:
    // Opens (creating, never truncating) folder/"Lock" with mode 0600, refusing to follow a symbolic link.
    explicit InstanceLockFile(const CoreString& folder);
    virtual ~InstanceLockFile();
    InstanceLockFile(const InstanceLockFile&) = delete;
    InstanceLockFile& operator=(const InstanceLockFile&) = delete;

    // Tries to take the lock: true when another holder has it. A file that could not be opened answers
    // false, so the player runs.
    bool IsLockedByOther();

    const CoreString& GetPath() const { return m_Path; }
    int GetDescriptor() const { return m_Descriptor; }

private:
    CoreString m_Path;
    int m_Descriptor = -1;
};
