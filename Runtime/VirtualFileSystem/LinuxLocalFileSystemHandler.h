// The local handler the file system instantiates on Linux: binding corrects the path's letter case,
// component by component, to what the disk holds, and the user folders follow the XDG variables.
#pragma once

#include "Runtime/VirtualFileSystem/PosixLocalFileSystemHandler.h"

class LinuxLocalFileSystemHandler : public PosixLocalFileSystemHandler
{
public:
    explicit LinuxLocalFileSystemHandler(FileSystem& fileSystem) : PosixLocalFileSystemHandler(fileSystem) {}

    // Binds as the base does, then replaces the path by ResolvePathCaseInsensitive of it.
    void AttachEntry(FileEntry& entry) override;
    // Refused: nothing is deleted.
    bool DeleteTree(FileEntry&) override { return false; }

    // The player's data folder when it has been set, else the application path followed by "_Data".
    CoreString GetApplicationDataPath() override;
    CoreString GetUserCachePath() override;
    // $XDG_DATA_HOME/tolvo3d, else $HOME/.local/share/tolvo3d; kept once computed (while not empty).
    CoreString GetUserDataPath() override;
    CoreString GetUserConfigPath() override;
    void ForgetCachedFolders() override;
};

// The path with each component that does not exist as written replaced by the first name of the same
// length in its folder that matches ignoring ASCII case. A path that exists as written is returned unchanged
// (one stat); resolution stops at the first component nothing matches, keeping the rest as written.
CoreString ResolvePathCaseInsensitive(const char* path);
// ResolvePathCaseInsensitive of the path made absolute against the engine's current directory.
CoreString PathToAbsolutePathCaseInsensitive(const char* path);
