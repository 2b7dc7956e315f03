// vector3.h: the one vector type of the game: positions, directions and normals.
#pragma once

struct Vector3 {
    float x, y, z;  // left unset by default construction, like a plain array element

    Vector3() {}
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vector3(const Vector3&) = default;
    Vector3& operator=(const Vector3&) = default;
    virtual ~Vector3() = default;

    // Each operation works in double and rounds only what it stores.
    Vector3 Add(const Vector3& b) const;
    Vector3 Subtract(const Vector3& b) const;  // this minus b
    double Dot(const Vector3& b) const;        // (z*bz + y*by) + x*bx, unrounded
    Vector3 Cross(const Vector3& b) const;     // right-handed: x cross y = z
    Vector3 DivideBy(const float& d);          // multiplies by 1/d in place, returns a copy
};

// True when the distance between a and b is not greater than r (equal counts; NaN too).
bool WithinRadius(Vector3 a, Vector3 b, float r);
