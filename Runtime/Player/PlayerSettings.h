// The player-settings manager as the rest of the engine reaches it. It is a game manager loaded with the
// global game managers; until then the accessor answers null.
#pragma once

class PlayerSettings;

// The player-settings manager, or null before it is loaded.
PlayerSettings* GetPlayerSettingsOrNull();
// The player-settings manager; call only after GetPlayerSettingsOrNull returned non-null.
PlayerSettings& GetPlayerSettings();
// Stores the manager (null when it unloads) and tells the log, which reads whether it exists.
void SetPlayerSettings(PlayerSettings* settings);
