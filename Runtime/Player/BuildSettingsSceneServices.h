// The build settings' scene list as the scene manager reaches it: installed when the build settings class
// registers, so scene loading finds scenes by name, path and build index without depending on this area.
#pragma once

void InstallBuildSettingsSceneServices();
