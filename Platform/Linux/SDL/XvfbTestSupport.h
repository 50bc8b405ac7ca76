// Test helper: a private X server for window tests. The first window test of a test process starts Xvfb on a
// free display ("-displayfd" lets the server pick the number), points DISPLAY at it and keeps it for the rest
// of the process; the global environment stops it by its process id at the end. At most one server per process.
#pragma once

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

class XvfbEnvironment : public ::testing::Environment
{
public:
    // Starts the server once; false (the caller skips or fails) when Xvfb cannot start.
    static bool Ensure()
    {
        static XvfbEnvironment* environment = [] {
            auto* created = new XvfbEnvironment;
            ::testing::AddGlobalTestEnvironment(created); // gtest owns it and calls TearDown at the end
            return created;
        }();
        return environment->Start();
    }

    void TearDown() override { Stop(); }

    // The libraries SDL and Mesa open at run time stay mapped after they are closed, so the sanitizer can still
    // name their frames at exit (the window tests' suppression file matches them by module).
    static void KeepWindowLibrariesLoaded()
    {
        for (const char* library : {"libdbus-1.so.3", "libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXi.so.6",
                                    "libXrandr.so.2", "libXss.so.1", "libXfixes.so.3", "libxkbcommon.so.0",
                                    "libudev.so.1", "libEGL.so.1", "libGL.so.1", "libGLX.so.0", "libGLX_mesa.so.0",
                                    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(library, RTLD_NOW | RTLD_NODELETE);
    }

private:
    bool Start()
    {
        if (m_Pid > 0)
            return true;
        if (m_Failed)
            return false;
        m_Failed = true;
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        const std::string fd = std::to_string(fds[1]);
        const char* arguments[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "+extension",
                                   "GLX", "-nolisten", "tcp", "-noreset", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(arguments), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0)
        {
            close(fds[0]);
            return false;
        }
        m_Pid = pid;
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
        {
            Stop();
            return false;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        m_Failed = false;
        return true;
    }

    void Stop()
    {
        if (m_Pid <= 0)
            return;
        kill(m_Pid, SIGTERM);
        int status = 0;
        waitpid(m_Pid, &status, 0);
        m_Pid = -1;
    }

    pid_t m_Pid = -1;
    bool m_Failed = false;
};
