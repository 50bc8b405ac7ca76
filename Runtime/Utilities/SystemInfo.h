// Facts about the machine the player runs on.
#pragma once

// Number of online processors (sysconf _SC_NPROCESSORS_ONLN), at least 1.
int GetProcessorCount();
