// The module interface pointers: plain data, set during module initialisation and clean-up.
#include "Runtime/BaseClasses/ModuleInterfaces.h"

#define TOLVO_DEFINE_MODULE_INTERFACE(type, suffix)                                                              \
    namespace                                                                                                    \
    {                                                                                                            \
    type* g_##suffix = nullptr;                                                                                  \
    }                                                                                                            \
    type* Get##suffix()                                                                                          \
    {                                                                                                            \
        return g_##suffix;                                                                                       \
    }                                                                                                            \
    void Set##suffix(type* moduleInterface)                                                                      \
    {                                                                                                            \
        g_##suffix = moduleInterface;                                                                            \
    }
TOLVO_MODULE_INTERFACE_LIST(TOLVO_DEFINE_MODULE_INTERFACE)
#undef TOLVO_DEFINE_MODULE_INTERFACE
