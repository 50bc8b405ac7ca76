// Triangle strips to lists and back: counting the real triangles of a strip, expanding it into a list with
// consistent winding (degenerate joining triangles dropped) and turning a list into one strip.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"

uint32_t CountStripTriangles(const uint16_t* strip, uint32_t count);
uint32_t CountStripTriangles32(const uint32_t* strip, uint32_t count);

// `out` holds three indices per counted triangle.
void ExpandStrip(const uint16_t* strip, uint32_t count, uint16_t* out);
void ExpandStripTo32(const uint16_t* strip, uint32_t count, uint32_t* out);
void ExpandStrip32(const uint32_t* strip, uint32_t count, uint32_t* out);

void AppendStripAsTriangles(const uint16_t* strip, uint32_t count, dynamic_array<uint16_t>& triangles);
void AppendStripAsTriangles32(const uint16_t* strip, uint32_t count, dynamic_array<uint32_t>& triangles);
void AppendStripAsTriangles32(const uint32_t* strip, uint32_t count, dynamic_array<uint32_t>& triangles);

// One strip for a triangle list; false (and an empty strip) when the list cannot be covered by one strip.
bool StripifyTriangles(const uint32_t* indices, uint32_t count, dynamic_array<uint32_t>& strip);
