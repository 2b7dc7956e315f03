// vector3.cpp: vector arithmetic with the operand order and rounding the game relies on.
#include "model/vector3.h"

#include <cmath>

// Adds, subtracts, multiplies and scales three-component float vectors, and tests distance.
// DivideBy alone changes the vector it is called on; the others build new values. WithinRadius
// goes through Subtract, so its differences are already rounded to float before they are squared.
Vector3 Vector3::Add(const Vector3& b) const
{
    return Vector3(static_cast<float>(static_cast<double>(x) + b.x),
                   static_cast<float>(static_cast<double>(y) + b.y),
                   static_cast<float>(static_cast<double>(z) + b.z));
}

Vector3 Vector3::Subtract(const Vector3& b) const
{
    return Vector3(static_cast<float>(static_cast<double>(x) - b.x),
                   static_cast<float>(static_cast<double>(y) - b.y),
                   static_cast<float>(static_cast<double>(z) - b.z));
}

double Vector3::Dot(const Vector3& b) const
{
    // A product of two floats is exact in double, so only the two additions round, and their order
    // can change the last bit.
    const double zz = static_cast<double>(z) * b.z;
    const double yy = static_cast<double>(y) * b.y;
    const double xx = static_cast<double>(x) * b.x;
    return (zz + yy) + xx;
}

Vector3 Vector3::Cross(const Vector3& b) const
{
    const double tx = x, ty = y, tz = z;
    return Vector3(static_cast<float>(ty * b.z - tz * b.y),
                   static_cast<float>(tz * b.x - tx * b.z),
                   static_cast<float>(tx * b.y - ty * b.x));
}

Vector3 Vector3::DivideBy(const float& d)
{
    // One reciprocal, three multiplications: the last bit may differ from x / d.
    const double q = 1.0 / static_cast<double>(d);
    // The reciprocal is taken before this write, so d may refer to one of this vector's own
    // components.
    x = static_cast<float>(x * q);
    y = static_cast<float>(y * q);
    z = static_cast<float>(z * q);
    return *this;
}

bool WithinRadius(Vector3 a, Vector3 b, float r)
{
    const Vector3 d = a.Subtract(b);
    const double squared = (static_cast<double>(d.z) * d.z + static_cast<double>(d.y) * d.y) +
                           static_cast<double>(d.x) * d.x;
    // For d = (3, 4, 0) and r = 5 the root is 5, giving true; a negative r gives false even when a
    // equals b.
    return !(std::sqrt(squared) > r);
}
