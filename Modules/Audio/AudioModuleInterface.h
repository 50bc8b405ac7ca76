// The audio module's interface as the core reaches it (GetAudioModuleInterface; null while the module is
// absent). Only the operations the core calls so far are declared; the module implements them.
#pragma once

#include <cstdint>

class AudioModuleInterface
{
public:
    // The number of output drivers the audio manager's sound system reports; 0 without either.
    virtual int32_t GetOutputDriverCount() = 0;

protected:
    ~AudioModuleInterface() = default;
};
