// Test helper: captures console output by making a memory stream the current log file, records every
// dispatched entry (bare message, mode, type) through a log-entry listener, and puts the log's process-wide
// settings back to their defaults around a test. Used by the tests of the log and its users.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogFile.h"
#include "Runtime/Startup/EngineCallbacks.h"

class LogTestCapture
{
public:
    LogTestCapture()
    {
        m_PreviousLogFile = GetCurrentLogFile();
        m_Stream = open_memstream(&m_Buffer, &m_Size);
        SetCurrentLogFile(m_Stream);
        ResetLogSettings();
        GetEngineCallbacks().logEntryListeners.Register(&RecordEntry, this);
    }
    ~LogTestCapture()
    {
        GetEngineCallbacks().logEntryListeners.Unregister(&RecordEntry, this);
        ResetLogSettings();
        SetCurrentLogFile(m_PreviousLogFile);
        if (m_Stream != nullptr)
            std::fclose(m_Stream);
        std::free(m_Buffer);
    }
    LogTestCapture(const LogTestCapture&) = delete;
    LogTestCapture& operator=(const LogTestCapture&) = delete;

    struct Entry
    {
        std::string message; // the entry's message alone, without stack traces
        int32_t mode;
        LogType type;
    };
    // Entries dispatched (with runListeners set) while this capture lives, on any thread.
    std::vector<Entry> Entries()
    {
        Mutex::AutoLock lock(GetLogMutex());
        return m_Entries;
    }

    // Everything written to the console since the last Clear.
    std::string Text()
    {
        std::fflush(m_Stream);
        return std::string(m_Buffer != nullptr ? m_Buffer : "", m_Size).substr(m_Start);
    }
    void Clear()
    {
        std::fflush(m_Stream);
        m_Start = m_Size;
    }

    // The table, handler, provider and hooks as the process starts.
    static void ResetLogSettings()
    {
        SetStackTraceLogType(kLogTypeError, kStackTraceLogScriptOnly);
        SetStackTraceLogType(kLogTypeAssert, kStackTraceLogScriptOnly);
        SetStackTraceLogType(kLogTypeWarning, kStackTraceLogScriptOnly);
        SetStackTraceLogType(kLogTypeLog, kStackTraceLogNone);
        SetStackTraceLogType(kLogTypeException, kStackTraceLogScriptOnly);
        SetStackTraceLogType(kLogTypePlain, kStackTraceLogScriptOnly);
        SetScriptStackTraceProvider(nullptr);
        SetLogEntryHandler(nullptr);
        SetConsoleHook(nullptr);
        SetBlockingOperationHook(nullptr);
    }

private:
    // Runs under the log mutex (array 56 is invoked holding it).
    static void RecordEntry(const void* userData, const LogEntry& entry, LogType type, bool)
    {
        LogTestCapture* capture = static_cast<LogTestCapture*>(const_cast<void*>(userData));
        capture->m_Entries.push_back(Entry{entry.message != nullptr ? entry.message : "", entry.mode, type});
    }

    std::vector<Entry> m_Entries;
    FILE* m_PreviousLogFile = nullptr;
    FILE* m_Stream = nullptr;
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
    size_t m_Start = 0;
};
