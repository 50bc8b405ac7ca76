// Installs what the player's settings give the device layer: the build settings' graphics API list that
// device creation tries in order. The player calls it before it creates the device.
#pragma once

void InstallGfxDevicePlayerServices();
