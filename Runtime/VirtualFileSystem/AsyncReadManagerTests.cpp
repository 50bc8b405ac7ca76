#include "Runtime/VirtualFileSystem/AsyncReadManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Threads/WaitTestSupport.h"
#include "Runtime/VirtualFileSystem/TestFileSystemHandlers.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
class AsyncReadManagerTest : public TestTemporaryFolder
{
protected:
    // A file of size bytes where byte i is i mod 251.
    std::string MakeFile(const std::string& name, size_t size)
    {
        std::string text(size, '\0');
        for (size_t i = 0; i < size; ++i)
            text[i] = static_cast<char>(i % 251);
        WriteText(Path(name), text);
        return Path(name);
    }

    static void Prepare(AsyncReadCommand& command, const std::string& path, void* buffer, uint32_t size,
                        uint32_t offset)
    {
        command.path = CoreString(path.c_str());
        command.buffer = buffer;
        command.size = size;
        command.offset = offset;
    }
};
} // namespace

TEST_F(AsyncReadManagerTest, RequestsCompleteInOrderWithTheRightBytes)
{
    const std::string path = MakeFile("data.bin", 4096);
    AsyncReadManager manager;
    constexpr int kCount = 8;
    AsyncReadCommand commands[kCount];
    std::vector<uint8_t> buffers[kCount];
    for (int i = 0; i < kCount; ++i)
    {
        buffers[i].assign(100, 0);
        EXPECT_EQ(kAsyncReadIdle, commands[i].GetStatus());
        Prepare(commands[i], path, buffers[i].data(), 100, static_cast<uint32_t>(i * 300));
        manager.Request(&commands[i]);
    }
    // Waiting on the last: commands are served one at a time in request order, so all are done.
    commands[kCount - 1].WaitForCompletion();
    for (int i = 0; i < kCount; ++i)
    {
        ASSERT_EQ(kAsyncReadCompleted, commands[i].GetStatus()) << i;
        for (int b = 0; b < 100; ++b)
            ASSERT_EQ(static_cast<uint8_t>((i * 300 + b) % 251), buffers[i][b]);
    }
    // Waiting on a finished command (or one never requested) returns at once.
    commands[0].WaitForCompletion();
    AsyncReadCommand idle;
    idle.WaitForCompletion();
    EXPECT_EQ(1u, manager.GetOpenCount());
}

TEST_F(AsyncReadManagerTest, FailuresWakeTheirWaiters)
{
    const std::string path = MakeFile("small.bin", 50);
    LogTestCapture log;
    AsyncReadManager manager;
    uint8_t buffer[100];
    struct Case
    {
        std::string path;
        uint32_t size, offset;
        int32_t skip;
    } cases[] = {
        {Path("missing.bin"), 10, 0, 0}, // does not open
        {path, 60, 0, 0},                // runs past the end: short read
        {path, 10, 0, 1},                // skipped
    };
    for (const Case& c : cases)
    {
        AsyncReadCommand command;
        Prepare(command, c.path, buffer, c.size, c.offset);
        command.skip = c.skip;
        manager.Request(&command);
        command.WaitForCompletion();
        EXPECT_EQ(kAsyncReadFailed, command.GetStatus()) << c.path << " " << c.size;
    }
    const auto entries = log.Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("Could not open file " + Path("missing.bin") + " for read", entries[0].message);

    // The next request for a path that failed tries to open it again.
    MakeFile("missing.bin", 20);
    AsyncReadCommand retry;
    Prepare(retry, Path("missing.bin"), buffer, 20, 0);
    manager.SyncRead(&retry);
    EXPECT_EQ(kAsyncReadCompleted, retry.GetStatus());
}

TEST_F(AsyncReadManagerTest, CacheKeepsTenFilesAndEvictsTheLeastRecentlyUsed)
{
    AsyncReadManager manager;
    uint8_t byte = 0;
    auto read = [&](int i) {
        AsyncReadCommand command;
        Prepare(command, Path("f" + std::to_string(i)), &byte, 1, 0);
        manager.SyncRead(&command);
        EXPECT_EQ(kAsyncReadCompleted, command.GetStatus());
    };
    for (int i = 0; i < 11; ++i)
        MakeFile("f" + std::to_string(i), 4);
    for (int i = 0; i < 10; ++i)
        read(i);
    read(0); // f0 becomes the most recent; f1 is now the least recently used
    EXPECT_EQ(10u, manager.GetOpenCount());
    read(10); // evicts f1
    read(0);
    EXPECT_EQ(11u, manager.GetOpenCount());
    read(1); // reopened
    EXPECT_EQ(12u, manager.GetOpenCount());

    // Closing compares paths byte for byte.
    std::string upper = Path("F0");
    manager.CloseCachedFile(CoreString(upper.c_str()));
    read(0);
    EXPECT_EQ(12u, manager.GetOpenCount());
    manager.CloseCachedFile(CoreString(Path("f0").c_str()));
    read(0);
    EXPECT_EQ(13u, manager.GetOpenCount());
    manager.CloseAllCachedFiles();
    read(5);
    EXPECT_EQ(14u, manager.GetOpenCount());
}

namespace
{
// Serves a folder of the disk; opening a name holding "gate" waits until the test opens the gate.
class GatedHandler : public TestSubtreeHandler
{
public:
    using TestSubtreeHandler::TestSubtreeHandler;
    bool Open(FileEntry& entry, FileOpenMode mode, int flags) override
    {
        if (std::strstr(entry.GetPath(), "gate") != nullptr)
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Entered = true;
            m_Changed.notify_all();
            m_Changed.wait(lock, [this] { return m_Open; });
        }
        return TestSubtreeHandler::Open(entry, mode, flags);
    }
    void WaitUntilEntered()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Entered; });
    }
    void OpenGate()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Entered = false;
    bool m_Open = false;
};
} // namespace

TEST_F(AsyncReadManagerTest, ShutdownFailsPendingCommandsAndWakesWaiters)
{
    const std::string gate = MakeFile("gate.bin", 64);
    const std::string path = MakeFile("data.bin", 64);
    GatedHandler handler(m_Root);
    ASSERT_TRUE(GetFileSystem().MountHandler(&handler));

    // The first command holds the reader thread in its open, so the ones behind it are still pending when
    // shutdown begins.
    constexpr int kCount = 6;
    AsyncReadCommand commands[kCount];
    uint8_t buffers[kCount][4];
    auto* manager = new AsyncReadManager();
    for (int i = 0; i < kCount; ++i)
    {
        Prepare(commands[i], i == 0 ? gate : path, buffers[i], 4, 0);
        manager->Request(&commands[i]);
    }
    handler.WaitUntilEntered();
    std::vector<std::thread> waiters;
    for (int i = 1; i < kCount; ++i)
        waiters.emplace_back([&commands, i] { commands[i].WaitForCompletion(); });

    std::thread shutdown([manager] { delete manager; });
    // Requests fail at once once shutdown has begun; probe until they do.
    std::vector<std::unique_ptr<AsyncReadCommand>> probes;
    EXPECT_TRUE(WaitUntil(
        [&] {
            probes.push_back(std::make_unique<AsyncReadCommand>());
            Prepare(*probes.back(), path, buffers[0], 4, 0);
            manager->Request(probes.back().get());
            return probes.back()->GetStatus() == kAsyncReadFailed;
        },
        "a request made during shutdown to fail at once"));
    EXPECT_EQ(kAsyncReadFailed, probes.back()->GetStatus());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    handler.OpenGate();
    shutdown.join();
    for (std::thread& waiter : waiters)
        waiter.join();
    GetFileSystem().UnmountHandler(&handler);

    EXPECT_EQ(kAsyncReadCompleted, commands[0].GetStatus());
    for (int i = 1; i < kCount; ++i)
        EXPECT_EQ(kAsyncReadFailed, commands[i].GetStatus()) << i;
    for (auto& probe : probes)
        EXPECT_EQ(kAsyncReadFailed, probe->GetStatus());
}

TEST_F(AsyncReadManagerTest, ProcessWideInstance)
{
    EXPECT_EQ(nullptr, GetAsyncReadManager());
    InitializeAsyncReadManager();
    ASSERT_NE(nullptr, GetAsyncReadManager());
    const std::string path = MakeFile("one.bin", 8);
    uint8_t buffer[8];
    AsyncReadCommand command;
    Prepare(command, path, buffer, 8, 0);
    GetAsyncReadManager()->Request(&command);
    command.WaitForCompletion();
    EXPECT_EQ(kAsyncReadCompleted, command.GetStatus());
    CleanupAsyncReadManager();
    EXPECT_EQ(nullptr, GetAsyncReadManager());
}
