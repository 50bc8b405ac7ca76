// Capsule: the core segment from m_Start to m_End swept by a radius.
#pragma once

#include "Runtime/Math/Vector3.h"

struct Capsule
{
    Vector3f m_Start;
    Vector3f m_End;
    float m_Radius;

    Capsule() = default;
    constexpr Capsule(const Vector3f& start, const Vector3f& end, float radius)
        : m_Start(start), m_End(end), m_Radius(radius) {}
};
