// matrix.h: 4x4 column-major matrices, built the way the classic GL calls build them.
#pragma once

#include <array>

namespace render {

using Matrix4 = std::array<float, 16>;

Matrix4 IdentityMatrix();
// a * b: b is applied to a vector first.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
Matrix4 TranslationMatrix(float x, float y, float z);
// A rotation by `degrees` about the axis (x, y, z), which need not be of unit length.
Matrix4 RotationMatrix(float degrees, float x, float y, float z);
Matrix4 PerspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar);
// (x, y, z, w) through m.
std::array<float, 4> Transform(const Matrix4& m, const float v[4]);

}  // namespace render
