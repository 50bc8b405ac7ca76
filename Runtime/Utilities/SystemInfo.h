// Facts about the machine the player runs on. Declared here so the job system and others ask them without
// reaching into the platform layer, which defines them (Platform/Linux/SystemInfo).
#pragma once

// Number of online processors (sysconf _SC_NPROCESSORS_ONLN), at least 1.
int GetProcessorCount();
