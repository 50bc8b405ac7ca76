// The AudioHighPassFilter class record.
#include "Modules/Audio/AudioHighPassFilter.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(AudioHighPassFilter)

void AudioHighPassFilter::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<AudioHighPassFilter>("AudioHighPassFilter", 165, module, false));
}
