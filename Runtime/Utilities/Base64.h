// Base64 (RFC 4648 alphabet, '=' padding) for binary payloads carried in text.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

// Replaces out's content (its label stays) with the Base64 text of data, lineLength characters to a line;
// every line, the last included, is followed by separator. lineLength 0 means no breaks; lengths 1 to 3
// and negative ones are taken as no breaks too.
void EncodeBase64(const uint8_t* data, uint32_t size, CoreString& out, int lineLength, const CoreString& separator);

// Decodes into out (capacity bytes) and returns the bytes written. Characters outside the alphabet are
// skipped; '=' ends a group; decoding stops at the first short group or when the capacity is used up.
uint32_t DecodeBase64(const char* text, int length, uint8_t* out, uint32_t capacity);
uint32_t DecodeBase64(const CoreString& text, uint8_t* out, uint32_t capacity);
