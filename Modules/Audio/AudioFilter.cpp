// The AudioFilter class record.
#include "Modules/Audio/AudioFilter.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(AudioFilter)

void AudioFilter::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<AudioFilter>("AudioFilter", 181, module, true));
}
