#pragma once

#include "Runtime/Mono/InternalCallRegistration.h"

const InternalCallTable& GetManagedValueTypeInternalCallTable();
