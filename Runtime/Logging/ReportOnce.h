// ReportLogEntryOnce: a message reported only the first time a given object reports it in a given mode.
#pragma once

#include <cstdint>

class CoreString;

// Reports the message through ReportLogEntry unless {message, mode, instanceID} was reported before. Before
// the start-up initialisers ran (and after the clean-up) every call reports.
void ReportLogEntryOnce(const CoreString& message, int32_t mode, int32_t instanceID);
// Forgets every reported key.
void ClearReportedOnceMessages();

// What the start-up table's record for the set runs: create the empty set, and free it.
void InitializeReportedOnceMessages();
void CleanupReportedOnceMessages();
