// The frame's clearing of intermediate renderers as the core loop and the engine's clean-up call it: the global
// scene's ("PostLateUpdate/ClearImmediateRenderers" and after loads) and every camera's (batch mode's update).
// The player's start-up installs them.
#pragma once

void InstallIntermediateRendererServices();
