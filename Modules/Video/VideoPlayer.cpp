// The VideoPlayer class record.
#include "Modules/Video/VideoPlayer.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(VideoPlayer)

void VideoPlayer::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<VideoPlayer>("VideoPlayer", 328, module, false));
}
