// player-timing: a timed program (never a test) on the sample game. It writes the sample twice beside a copy of
// itself (with its scene, and without any), runs each copy headless several times, interleaved, and reports
// medians of: start-up to the end of the first frame with the scripting domain's start timed alone; one
// headless frame of the sample against one of the empty game; the quit including the runtime's clean-up.
// Each run is a process of its own (the runtime starts once per process): the copy finds
// TOLVO_PLAYER_TIMING_OUT set, runs PlayerMain observing its phases and writes its times there.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Platform/Linux/Player/PlayerMain.h"
#include "Runtime/Player/ApplicationPause.h"
#include "Runtime/Player/StandaloneObjectModel.h"
#include "Tools/SampleGameWriter/SampleGameWriter.h"

namespace
{
typedef std::chrono::steady_clock Clock;
Clock::time_point s_Start, s_ScriptingStart, s_QuitStart;
double s_DomainMs = 0, s_FirstFrameMs = 0, s_QuitMs = 0;
std::vector<double> s_FrameUs, s_FrameCpuUs;
Clock::time_point s_LastFrame;
double s_LastCpuUs = 0;

// The main thread's processor time: a frame's work without the pacing's sleep.
double ThreadCpuUs()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}
int s_Frames = 0;
constexpr int kEmptyGameFrames = 50;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

void OnPhase(PlayerPhase phase)
{
    const Clock::time_point now = Clock::now();
    switch (phase)
    {
        case kPlayerPhaseStart: s_Start = now; break;
        case kPlayerPhaseScriptingStart: s_ScriptingStart = now; break;
        case kPlayerPhaseScriptingEnd: s_DomainMs = Ms(s_ScriptingStart, now); break;
        case kPlayerPhaseFrameEnd:
        {
            const double cpu = ThreadCpuUs();
            if (++s_Frames == 1)
                s_FirstFrameMs = Ms(s_Start, now);
            else
            {
                s_FrameUs.push_back(Ms(s_LastFrame, now) * 1000.0);
                s_FrameCpuUs.push_back(cpu - s_LastCpuUs);
            }
            s_LastFrame = now;
            s_LastCpuUs = cpu;
            // The empty game has no script to quit it.
            if (s_Frames == kEmptyGameFrames)
                SetQuitFlags(true, true);
            break;
        }
        case kPlayerPhaseQuitStart: s_QuitStart = now; break;
        case kPlayerPhaseQuitEnd: s_QuitMs = Ms(s_QuitStart, now); break;
    }
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int RunChild(int argc, char** argv, const char* out)
{
    SetPlayerPhaseHook(&OnPhase);
    const int status = PlayerMain(argc, argv);
    std::ofstream file(out);
    file << s_FirstFrameMs << " " << s_DomainMs << " " << Median(s_FrameUs) << " " << Median(s_FrameCpuUs) << " "
         << s_QuitMs << "\n";
    return status;
}

struct Times
{
    std::vector<double> firstFrame, domain, frame, frameCpu, quit;
};

bool RunOnce(const std::string& executable, const std::string& out, Times& times)
{
    const pid_t child = fork();
    if (child == 0)
    {
        setenv("TOLVO_PLAYER_TIMING_OUT", out.c_str(), 1);
        if (std::freopen("/dev/null", "w", stdout) == nullptr)
            _exit(126);
        execl(executable.c_str(), executable.c_str(), "-batchmode", "-nographics", "-nolog", nullptr);
        _exit(126);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::ifstream file(out);
    double first = 0, domain = 0, frame = 0, frameCpu = 0, quit = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !(file >> first >> domain >> frame >> frameCpu >> quit))
        return false;
    times.frameCpu.push_back(frameCpu);
    times.firstFrame.push_back(first);
    times.domain.push_back(domain);
    times.frame.push_back(frame);
    times.quit.push_back(quit);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (const char* out = std::getenv("TOLVO_PLAYER_TIMING_OUT"))
        return RunChild(argc, argv, out);
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: player-timing <staged sample runtime folder> [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    char folderPattern[] = "/tmp/tolvo-player-timing-XXXXXX";
    if (mkdtemp(folderPattern) == nullptr)
        return 1;
    const std::string folder = folderPattern;
    // The preferences and the log of the runs stay in the temporary folder.
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    InitializeStandaloneObjectModel();
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0)
        return 1;
    for (const char* name : {"sample", "empty"})
    {
        SampleGameDescription description;
        description.outputFolder = folder.c_str();
        description.name = name;
        description.playerExecutable = self;
        description.runtimeFolder = argv[1];
        description.withScene = std::string(name) == "sample";
        CoreString error;
        if (!WriteSampleGame(description, &error))
        {
            std::fprintf(stderr, "player-timing: %s\n", error.c_str());
            return 1;
        }
    }
    Times sample, empty;
    for (int run = 0; run < runs; ++run)
    {
        if (!RunOnce(folder + "/sample", folder + "/sample.times", sample) ||
            !RunOnce(folder + "/empty", folder + "/empty.times", empty))
        {
            std::fprintf(stderr, "player-timing: a run failed\n");
            return 1;
        }
    }
    std::printf("medians of %d runs each (sample / empty game)\n", runs);
    std::printf("start-up to the end of the first frame: %.1f ms / %.1f ms\n", Median(sample.firstFrame),
                Median(empty.firstFrame));
    std::printf("  of which the scripting domain's start: %.1f ms / %.1f ms\n", Median(sample.domain),
                Median(empty.domain));
    std::printf("one headless frame: %.1f us / %.1f us (ratio %.2f)\n", Median(sample.frame), Median(empty.frame),
                Median(empty.frame) > 0 ? Median(sample.frame) / Median(empty.frame) : 0.0);
    std::printf("  its processor time (the work without the pacing's sleep): %.1f us / %.1f us (ratio %.2f)\n",
                Median(sample.frameCpu), Median(empty.frameCpu),
                Median(empty.frameCpu) > 0 ? Median(sample.frameCpu) / Median(empty.frameCpu) : 0.0);
    std::printf("quit with the runtime's clean-up: %.1f ms / %.1f ms\n", Median(sample.quit), Median(empty.quit));
    return 0;
}
