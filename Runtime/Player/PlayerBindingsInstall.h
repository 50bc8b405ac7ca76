// The internal calls the runtime registers at its start in a player: the core's binding files and the tables
// of the player's own families (the player loop, Debug, Cursor), which sit above the bindings library.
#pragma once

// Makes RegisterAllInternalCalls register the core's bindings and then the player's; call before the runtime
// starts.
void InstallPlayerBindings();
