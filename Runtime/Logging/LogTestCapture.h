// Test helper, the one log capture of the suite: makes a memory stream the current log file, records every
// dispatched entry (bare message, mode, type and context: file, line, instance id, identifier, error number)
// through a log-entry listener and every console write with its type through the console hook, and puts the
// log's process-wide settings back to their defaults around a test. Used by the tests of the log and its users.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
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
        {
            std::lock_guard<std::mutex> lock(ConsoleMutex());
            LiveCaptures().push_back(this);
        }
        ResetLogSettings();
        GetEngineCallbacks().logEntryListeners.Register(&RecordEntry, this);
    }
    ~LogTestCapture()
    {
        GetEngineCallbacks().logEntryListeners.Unregister(&RecordEntry, this);
        {
            std::lock_guard<std::mutex> lock(ConsoleMutex());
            std::vector<LogTestCapture*>& live = LiveCaptures();
            live.erase(std::remove(live.begin(), live.end(), this), live.end());
        }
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
        // Where the report came from.
        std::string file;
        int32_t line = 0;
        int32_t instanceID = 0;
        int32_t identifier = 0;
        int32_t errorNumber = 0;
    };
    // Entries dispatched (with runListeners set) while this capture lives, on any thread.
    std::vector<Entry> Entries()
    {
        Mutex::AutoLock lock(GetLogMutex());
        return m_Entries;
    }

    // The messages of Entries(), in order.
    std::vector<std::string> Messages()
    {
        std::vector<std::string> messages;
        for (const Entry& entry : Entries())
            messages.push_back(entry.message);
        return messages;
    }
    // Whether some entry carries exactly message (and is of the given type).
    bool HasEntry(const std::string& message)
    {
        for (const Entry& entry : Entries())
            if (entry.message == message)
                return true;
        return false;
    }
    bool HasEntry(LogType type, const std::string& message)
    {
        for (const Entry& entry : Entries())
            if (entry.type == type && entry.message == message)
                return true;
        return false;
    }
    // The entries of one type.
    std::vector<Entry> EntriesOfType(LogType type)
    {
        std::vector<Entry> entries;
        for (const Entry& entry : Entries())
            if (entry.type == type)
                entries.push_back(entry);
        return entries;
    }

    // One console write (a log entry's console text included) with the type it was written as.
    struct Line
    {
        LogType type;
        std::string text;
    };
    // Console writes since the last Clear (writes suppressed by a test's own console hook are not seen).
    std::vector<Line> ConsoleLines()
    {
        std::lock_guard<std::mutex> lock(ConsoleMutex());
        return m_Lines;
    }
    // Whether some console write of the given type (of any type) since the last Clear contains text.
    bool Contains(const std::string& text, LogType type)
    {
        for (const Line& line : ConsoleLines())
            if (line.type == type && line.text.find(text) != std::string::npos)
                return true;
        return false;
    }
    bool Contains(const std::string& text)
    {
        for (const Line& line : ConsoleLines())
            if (line.text.find(text) != std::string::npos)
                return true;
        return false;
    }
    // The console writes since the last Clear, joined.
    std::string All()
    {
        std::string all;
        for (const Line& line : ConsoleLines())
            all += line.text;
        return all;
    }

    // Everything written to the console since the last Clear.
    std::string Text()
    {
        std::fflush(m_Stream);
        return std::string(m_Buffer != nullptr ? m_Buffer : "", m_Size).substr(m_Start);
    }
    // Forgets the console text and console writes so far (the entries are kept).
    void Clear()
    {
        std::fflush(m_Stream);
        m_Start = m_Size;
        std::lock_guard<std::mutex> lock(ConsoleMutex());
        m_Lines.clear();
    }

    // The table, handler, provider and hooks as the process starts, except that while a capture lives its
    // console hook stays installed.
    static void ResetLogSettings()
    {
        bool capturing = false;
        {
            std::lock_guard<std::mutex> lock(ConsoleMutex());
            capturing = !LiveCaptures().empty();
        }
        SetStackTraceLogType(kLogTypeError, kStackTraceLogScriptOnly);
        SetStackTraceLogType(kLogTypeAssert, kStackTraceLogScriptOnly);
        SetStackTraceLogType(kLogTypeWarning, kStackTraceLogScriptOnly);
        SetStackTraceLogType(kLogTypeLog, kStackTraceLogNone);
        SetStackTraceLogType(kLogTypeException, kStackTraceLogScriptOnly);
        SetStackTraceLogType(kLogTypePlain, kStackTraceLogScriptOnly);
        SetScriptStackTraceProvider(nullptr);
        SetLogEntryHandler(nullptr);
        SetConsoleHook(capturing ? &RecordConsoleWrite : nullptr);
        SetBlockingOperationHook(nullptr);
    }

protected:
    // The recorded console writes themselves, for a subclass that hands them out (not synchronised).
    std::vector<Line>& RecordedLines() { return m_Lines; }

private:
    // Runs under the log mutex (array 56 is invoked holding it).
    static void RecordEntry(const void* userData, const LogEntry& entry, LogType type, bool)
    {
        LogTestCapture* capture = static_cast<LogTestCapture*>(const_cast<void*>(userData));
        capture->m_Entries.push_back(Entry{entry.message != nullptr ? entry.message : "", entry.mode, type,
                                           entry.file != nullptr ? entry.file : "", entry.line, entry.instanceID,
                                           entry.identifier, entry.errorNumber});
    }
    // Runs on the writing thread before the write, which it lets through to the memory stream.
    static bool RecordConsoleWrite(LogType type, const char* format, va_list args)
    {
        va_list measure;
        va_copy(measure, args);
        const int length = std::vsnprintf(nullptr, 0, format, measure);
        va_end(measure);
        std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
        if (length > 0)
            std::vsnprintf(text.data(), text.size() + 1, format, args);
        std::lock_guard<std::mutex> lock(ConsoleMutex());
        for (LogTestCapture* capture : LiveCaptures())
            capture->m_Lines.push_back(Line{type, text});
        return true;
    }
    static std::mutex& ConsoleMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<LogTestCapture*>& LiveCaptures()
    {
        static std::vector<LogTestCapture*> live;
        return live;
    }

    std::vector<Entry> m_Entries;
    std::vector<Line> m_Lines;
    FILE* m_PreviousLogFile = nullptr;
    FILE* m_Stream = nullptr;
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
    size_t m_Start = 0;
};
