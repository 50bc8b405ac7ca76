// The declared shader property names, queued in list order by this unit's static initialiser.
#include "Runtime/Shaders/StartupPropertyNames.h"

// Constant-initialised to -1, so every entry reads "not set" until the registry replays the queue.
FastPropertyName g_StartupPropertyNames[kStartupPropertyNameCount];

const char* const kStartupPropertyNameTexts[kStartupPropertyNameCount] = {
#define TOLVO_STARTUP_PROPERTY_TEXT(group, identifier, name) name,
    TOLVO_STARTUP_PROPERTY_NAMES(TOLVO_STARTUP_PROPERTY_TEXT)
#undef TOLVO_STARTUP_PROPERTY_TEXT
};

namespace
{
struct DeclareStartupPropertyNames
{
    DeclareStartupPropertyNames()
    {
        for (int32_t i = 0; i < kStartupPropertyNameCount; ++i)
        {
            g_StartupPropertyNames[i].index = -1;
            g_StartupPropertyNames[i].SetName(kStartupPropertyNameTexts[i]);
        }
    }
};
DeclareStartupPropertyNames s_DeclareStartupPropertyNames;
} // namespace
