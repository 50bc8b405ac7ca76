// The advisory lock with which a player started with "single-instance" refuses to run twice for one game:
// the file "Lock" in the player-preferences folder, held with flock until the object or the process ends.
#pragma once

#include "Runtime/Strings/CoreString.h"

extern const char* const kInstanceLockFileName;          // "Lock"
extern const char* const kInstanceLockOpenErrorMessage;  // "Error opening %s: %s\n"
extern const char* const kInstanceLockAcquireErrorMessage; // "Error acquiring lock on %s: %s\n"

// The lock of one game: "Lock-" and 16 lower-case hex digits of a 64-bit hash of the resolved data-folder
// path, so two games of one user never refuse each other while two copies of one game do.
CoreString GetInstanceLockFileName(const CoreString& dataFolder);

class InstanceLockFile
{
public:
    // Opens (creating, never truncating) folder/fileName with mode 0600, refusing to follow a symbolic link.
    explicit InstanceLockFile(const CoreString& folder, const CoreString& fileName = CoreString(kInstanceLockFileName));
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
