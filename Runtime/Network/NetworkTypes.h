// The network layer's classes, as the Core module's class list registers them layer by layer.
#pragma once

// NetworkView under the module name given.
void RegisterNetworkTypes(const char* module);
