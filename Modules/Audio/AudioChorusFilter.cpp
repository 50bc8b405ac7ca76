// The AudioChorusFilter class record.
#include "Modules/Audio/AudioChorusFilter.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(AudioChorusFilter)

void AudioChorusFilter::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<AudioChorusFilter>("AudioChorusFilter", 166, module, false));
}
