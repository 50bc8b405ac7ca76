// The core's binding-file registration table (generated from the tables marked "registry core") and its
// installation into the scripting runtime's RegisterAllInternalCalls.
#pragma once

// Calls the registration function of every core binding file, in the table's fixed order.
void RegisterCoreBindings();
// Makes RegisterAllInternalCalls run the binding layouts' set-up and then RegisterCoreBindings; call before
// the runtime starts.
void InstallCoreBindings();
