// The Mono implementation of ScriptingRuntimeServices, installed by the domain set-up and removed at shutdown.
#pragma once

struct ScriptingRuntimeServices;

void InstallMonoScriptingRuntimeServices();
void UninstallMonoScriptingRuntimeServices();
const ScriptingRuntimeServices& GetMonoScriptingRuntimeServices();
