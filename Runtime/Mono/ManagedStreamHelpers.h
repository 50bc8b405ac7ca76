// The managed-stream reads of ManagedStreamServices over TolvoEngine.ManagedStreamHelpers: looked up in each
// class-cache load pass and removed in each clear pass.
#pragma once

void RegisterManagedStreamHelpers();
