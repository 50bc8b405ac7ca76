// StandaloneObjectModel: the class registrations that tools, fuzz targets and tests make themselves when the
// player's start-up has not run, so that serialized files of script assets can be written and read.
#pragma once

// Registers Component, Behaviour, MonoBehaviour and MonoScript with the "Core" module, each only when it is not
// registered yet.
void RegisterScriptClassesIfMissing();

// The whole object model a tool needs: the start-up registrations, the core module's classes, the script
// classes, the runtime type indices and the former class-ID table. Call once.
void InitializeStandaloneObjectModel();
