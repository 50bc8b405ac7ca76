// Test helpers of the caching tests: a temporary home (HOME and the XDG variables point into it), version
// folders written in the cache layout, waiting for a cache's index, and a second process that holds a lock.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Runtime/Caching/Cache.h"
#include "Runtime/Caching/CacheLayout.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/WaitTestSupport.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

class CacheTestFolder : public TestTemporaryFolder
{
protected:
    // <xdg-cache>/tolvo3d/AssetBundles.cache
    std::string RootFolder() const { return Path("xdg-cache/tolvo3d/AssetBundles.cache"); }

    static Hash128 MakeHash(uint8_t first, uint8_t last = 0)
    {
        Hash128 hash;
        hash.hashData.bytes[0] = first;
        hash.hashData.bytes[15] = last;
        return hash;
    }
    static std::string HashText(const Hash128& hash) { return Hash128ToString(hash).c_str(); }

    // A version folder of bundle in cacheFolder: "__info" with stamp and "__data" of dataBytes bytes.
    static std::string MakeVersion(const std::string& cacheFolder, const std::string& bundle, const Hash128& hash,
                                   int32_t stamp, size_t dataBytes)
    {
        const std::string folder = cacheFolder + "/" + bundle + "/" + HashText(hash);
        std::filesystem::create_directories(folder);
        CoreStringSequence names;
        names.emplace_back("__data");
        EXPECT_NE(0u, WriteVersionInfo(CoreString(folder.c_str()), names, stamp));
        WriteText(folder + "/__data", std::string(dataBytes, 'x'));
        return folder;
    }

    static bool Exists(const std::string& path)
    {
        std::error_code error;
        return std::filesystem::exists(std::filesystem::symlink_status(path, error));
    }

    // Waits (bounded) for the index thread to finish.
    static bool WaitUntilReady(const Cache& cache)
    {
        return WaitUntil([&] { return cache.IsReady(); }, "the cache's index read");
    }
};

// A second process holding a flock on a file until Stop (or destruction).
class LockHolderProcess
{
public:
    ~LockHolderProcess() { Stop(); }

    // Whether the child got the lock (shared or exclusive, without waiting).
    bool Start(const std::string& path, bool shared)
    {
        if (pipe(m_ToChild) != 0 || pipe(m_FromChild) != 0)
            return false;
        m_Pid = fork();
        if (m_Pid == 0)
        {
            const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0644);
            const char locked = descriptor >= 0 && flock(descriptor, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0;
            if (write(m_FromChild[1], &locked, 1) != 1)
                _exit(2);
            char go;
            (void)!read(m_ToChild[0], &go, 1);
            _exit(0);
        }
        char locked = 0;
        if (m_Pid < 0 || read(m_FromChild[0], &locked, 1) != 1)
            return false;
        return locked != 0;
    }

    void Stop()
    {
        if (m_Pid <= 0)
            return;
        const char go = 1;
        (void)!write(m_ToChild[1], &go, 1);
        int status = 0;
        waitpid(m_Pid, &status, 0);
        m_Pid = -1;
        for (int descriptor : {m_ToChild[0], m_ToChild[1], m_FromChild[0], m_FromChild[1]})
            close(descriptor);
    }

private:
    pid_t m_Pid = -1;
    int m_ToChild[2] = {-1, -1};
    int m_FromChild[2] = {-1, -1};
};
