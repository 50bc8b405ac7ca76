// Two-dimensional improved Perlin noise (the gradient noise at z = 0), mirror-symmetric about both axes.
#pragma once

float PerlinNoise2D(float x, float y);
// The remapped value the scripting API, terrain details and tree animation use: (n + 0.69) / 1.483.
float PerlinNoise2DNormalized(float x, float y);
