// Installs what the graphics layer gives the device layer: the back buffer made active, the render-texture id
// map and the GPU fence manager around the device's life, and the frame number of the dynamic buffers. The
// player calls it before it creates the device.
#pragma once

void InstallGfxDeviceGraphicsServices();
