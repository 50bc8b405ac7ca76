// What the Object family's rows call beyond the object model: the text scripts see for an object, and whether
// an id names an object that exists or can be loaded.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/ScriptObjectLifetime.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"

// "%s (%s)": the object's name and, for a script component, its script's namespace-qualified class, else
// "TolvoEngine." and the native class name; "null" for null.
CoreString DescribeObjectForScripting(Object* object);
// A live object, or one that is not loaded but can be loaded from its file; false for 0.
bool DoesObjectWithInstanceIDExist(int32_t instanceID);
