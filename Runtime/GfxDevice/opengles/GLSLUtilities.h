// Text routines of the OpenGL back end: cutting the stage sections out of a combined GLSL program text and
// reading the driver's reported uniform names. All scans are bounded by the text they are given.
#pragma once

#include "Runtime/Strings/CoreString.h"

extern const char* const kStructParameterNestedArraysMessage;   // "struct parameter '%s' has nested arrays"
extern const char* const kStructParameterIndexUnrecognisedMessage; // "array index of struct parameter '%s' ..."

// The text of every "#ifdef <name>" block (up to its matching "#endif"), concatenated; remainder, when given,
// receives the source without those blocks.
CoreString ExtractIfdefBlocks(const CoreString& name, const CoreString& source, CoreString* remainder);
bool IsArrayUniformName(const char* name, int length, int reportedArraySize, bool* endsWithZeroIndex);
// False when the name is not a struct-array member; true otherwise, with error set when it cannot be used.
bool ParseStructArrayMemberName(const char* fullName, CoreString& structName, CoreString& memberName, int& index,
                                CoreString& error);
