// The player layer's classes, as the Core module's class list registers them layer by layer.
#pragma once

// The settings managers (player, quality and build settings) under the module name given; and installs what
// the log asks of the player settings.
void RegisterPlayerTypes(const char* module);
