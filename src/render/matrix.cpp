// matrix.cpp: the matrix arithmetic of the classic transform calls.
#include "render/matrix.h"

#include <cmath>

namespace render {

// Builds and combines the 4x4 matrices behind the transform calls. Element (row, column) sits at
// index column * 4 + row, so a translation occupies elements 12 to 14. Results are returned by
// value and nothing is shared between calls.
Matrix4 IdentityMatrix()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix4 Multiply(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // Row of a times column of b: for translations by 1 and 2 along x, r[12] = 1 * 2 + 0 +
            // 0 + 1 * 1 = 3.
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            r[column * 4 + row] = sum;
        }
    return r;
}

Matrix4 TranslationMatrix(float x, float y, float z)
{
    Matrix4 m = IdentityMatrix();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

Matrix4 RotationMatrix(float degrees, float x, float y, float z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    // A zero axis has no direction, and dividing by its length would fill the matrix with NaN.
    if (length == 0.0f)
        return IdentityMatrix();
    x /= length;
    y /= length;
    z /= length;
    const double radians = static_cast<double>(degrees) * (3.14159265358979323846 / 180.0);
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    const float t = 1.0f - c;
    // Each source row here is one column: 90 degrees about z gives a first column of about (0, 1,
    // 0), turning x into y.
    return {t * x * x + c,     t * x * y + s * z, t * x * z - s * y, 0,
            t * x * y - s * z, t * y * y + c,     t * y * z + s * x, 0,
            t * x * z + s * y, t * y * z - s * x, t * z * z + c,     0,
            0,                 0,                 0,                 1};
}

Matrix4 PerspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar)
{
    // Dividing by 360 halves the angle as well as converting it: 90 degrees gives tan(45) = 1, so
    // f = 1.
    const double f = 1.0 / std::tan(fovyDegrees * (3.14159265358979323846 / 360.0));
    const double depth = zNear - zFar;
    Matrix4 m{};
    m[0] = static_cast<float>(f / aspect);
    m[5] = static_cast<float>(f);
    m[10] = static_cast<float>((zFar + zNear) / depth);
    m[11] = -1.0f;
    // Makes w = -z, so after the divide depth runs from -1 at zNear to 1 at zFar.
    m[14] = static_cast<float>(2.0 * zFar * zNear / depth);
    return m;
}

std::array<float, 4> Transform(const Matrix4& m, const float v[4])
{
    std::array<float, 4> r{};
    for (int row = 0; row < 4; ++row)
        r[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    return r;
}

}  // namespace render
