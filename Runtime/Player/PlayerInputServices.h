// The input manager's work in the frame: its axes at frame start ("EarlyUpdate/UpdateInputManager"), the
// per-frame key sets cleared at frame end ("PostLateUpdate/InputEndFrame"), the text-field flag and the axis
// reset the loop asks for. The player's start-up installs them into the core loop's services.
#pragma once

void InstallInputPlayerLoopServices();
