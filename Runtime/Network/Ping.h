// `Ping`: one reachability measurement of a host by the system ping tool, run in a child process on a
// background job. The record is shared by the script's Ping object and the job and reference-counted: the last
// release frees it. `QueuePing` is the network manager's entry for starting one.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Strings/CoreString.h"
#include "Runtime/Threads/Mutex.h"

extern const char* const kPingToolPath;                 // "/bin/ping"
extern const char* const kPingPipeCreateFailedFormat;   // "Error creating pipe! (%s, %i)"
extern const char* const kPingPipeNonBlockingFailedFormat; // "Unable to set non-blocking pipe! (%s, %i)"
extern const char* const kPingForkFailedFormat;         // "Error forking process! (%s, %i)"
extern const char* const kPingSpawnFailedFormat;        // "Error spawning child process '%s'! (%s, %i)"
extern const char* const kPingParseFailedFormat;        // "Error parsing ping output!\n%s"

class Ping
{
public:
    // Time -1, not done, one reference (the script's).
    explicit Ping(const CoreString& address);
    // Only the last Release destroys a record.
    ~Ping() = default;

    int32_t GetTime();
    void SetTime(int32_t time);
    bool IsDone();
    void SetDone(bool done);
    CoreString GetAddress();

    void Retain();
    // The release that drops the last reference frees the record.
    void Release();

private:
    int32_t m_Time = -1;
    bool m_Done = false;
    CoreString m_Address;
    std::atomic<int32_t> m_References{1};
    Mutex m_Lock;
};

// How the child process is started: the platform layer's launcher, installed at start-up (null: no ping can
// run, each ends done without a time). Returns the child's id or -1 with errno set.
typedef int (*PingProcessSpawner)(const char* path, char* const* argv, int outputFd, const char* execFailureFormat);
void SetPingProcessSpawner(PingProcessSpawner spawner);

// The tool and the pause between two polls of the child (12 polls in all); tests point them at a script and a
// short pause. An empty path or a non-positive pause restores the default.
void SetPingSettings(const char* toolPath, double pollIntervalSeconds);

// The job: measures, then drops the job's reference.
void RunPingJob(void* ping);
// Takes the job's reference and runs RunPingJob on the background job queue (on a thread of its own when
// there is no queue).
void QueuePing(Ping* ping);

// The scripting entries: a new record handed to QueuePing (the script keeps the first reference), and the
// script's release of it.
intptr_t PingInternalCreate(const CoreString& address);
void PingInternalDestroy(intptr_t ping);
