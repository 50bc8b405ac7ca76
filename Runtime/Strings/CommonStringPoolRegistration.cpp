// The common-string pool's start-up record: created before, and destroyed after, every registration with a
// higher order value. Its own translation unit, so that programs without the start-up table (the string
// tests) do not pull it in.
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Strings/CommonStringPool.h"

namespace
{
RegisterRuntimeInitializeAndCleanup s_CommonStringPoolRegistration(CommonStringPoolInitialize,
                                                                   CommonStringPoolCleanup, -1);
} // namespace
