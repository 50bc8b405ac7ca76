#include "Runtime/Player/PlayerBindingsInstall.h"

#include "Runtime/Export/BindingMarshalling.h"
#include "Runtime/Export/CoreBindingsRegistration.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Player/Application.gen.h"
#include "Runtime/Player/Cursor.gen.h"
#include "Runtime/Player/Debug.gen.h"
#include "Runtime/Player/PlayerLoop.gen.h"
#include "Runtime/Player/PlayerPrefs.gen.h"
#include "Runtime/Player/SplashScreen.gen.h"
#include "Runtime/Player/SystemInfo.gen.h"

void InstallPlayerBindings()
{
    GetInternalCallRegistrationServices().registerCoreBindings = [] {
        InitializeBindingLayouts();
        RegisterCoreBindings();
        RegisterPlayerLoopBindings();
        RegisterApplicationBindings();
        RegisterPlayerPrefsBindings();
        RegisterDebugBindings();
        RegisterCursorBindings();
        RegisterSplashScreenBindings();
        RegisterSystemInfoBindings();
    };
}
