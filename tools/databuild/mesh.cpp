// mesh.cpp: triangle meshes and the shapes our models are made of.
#include "mesh.h"

#include <cmath>
#include <stdexcept>

namespace {
// Builds indexed triangle meshes for the 3DS models. Shape builders compute positions and texture
// coordinates, store them through Mesh::Add, and join the returned indices with Quad, which splits
// into two Triangle calls. Each builder that stores vertices itself notes the vertex count first,
// so it can add to a mesh that already holds other shapes. Corner order decides which side is the
// front, and SignedVolume exposes a closed mesh that was wound inside out.
constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = kPi / 180.0f;
}  // namespace

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
Vec3 Normalised(Vec3 a)
{
    const float l = Length(a);
    // A zero vector comes back unchanged, which avoids dividing by zero.
    return l > 0 ? a * (1.0f / l) : a;
}
// Positive angles follow the right-hand rule: 90 degrees about x takes +y to +z, about y takes +z
// to +x, and about z takes +x to +y.
Vec3 RotateX(Vec3 p, float degrees)
{
    const float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
    return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
}
Vec3 RotateY(Vec3 p, float degrees)
{
    const float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
    return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}
Vec3 RotateZ(Vec3 p, float degrees)
{
    const float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

int Mesh::Add(Vec3 p, Vec2 uv)
{
    // Indices are stored in 16 bits, so the last one handed out is 65534 and the casts in Triangle
    // and Append lose nothing.
    if (positions.size() >= 65535) throw std::runtime_error("mesh " + name + " has too many vertices");
    positions.push_back(p);
    uvs.push_back(uv);
    return static_cast<int>(positions.size() - 1);
}

void Mesh::Triangle(int a, int b, int c)
{
    triangles.push_back(static_cast<std::uint16_t>(a));
    triangles.push_back(static_cast<std::uint16_t>(b));
    triangles.push_back(static_cast<std::uint16_t>(c));
}

void Mesh::Quad(int a, int b, int c, int d)
{
    // Both halves share the diagonal a-c and keep the quad's winding, so they face the same way.
    Triangle(a, b, c);
    Triangle(a, c, d);
}

void Mesh::Append(const Mesh& other)
{
    // Taken before the loop, because Add moves the end of the list that the appended indices are
    // offset from.
    const int base = static_cast<int>(positions.size());
    for (std::size_t i = 0; i < other.positions.size(); ++i) Add(other.positions[i], other.uvs[i]);
    for (std::uint16_t index : other.triangles) triangles.push_back(static_cast<std::uint16_t>(base + index));
}

void Mesh::Transform(const std::function<Vec3(Vec3)>& f)
{
    // Only positions change, not corner order, so a function that mirrors the shape also turns its
    // fronts inwards.
    for (Vec3& p : positions) p = f(p);
}

void Mesh::Translate(Vec3 d)
{
    for (Vec3& p : positions) p = p + d;
}

void AddSurface(Mesh& mesh, int columns, int rows, const SurfaceFunction& surface, const UvFunction& uv, bool flip)
{
    const int base = static_cast<int>(mesh.positions.size());
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            // Both ends are included: 4 columns give s = 0, 0.25, 0.5, 0.75 and 1. Columns and
            // rows must be at least 1, or this divides zero by zero.
            const float s = static_cast<float>(i) / columns, t = static_cast<float>(j) / rows;
            mesh.Add(surface(s, t), uv(s, t));
        }
    // Vertices lie row by row; with 4 columns a row holds 5, so at(1, 2) is base + 11.
    auto at = [&](int i, int j) { return base + j * (columns + 1) + i; };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // (i, j) -> (i+1, j) -> (i+1, j+1) runs counter-clockwise seen from the side
            // of ds x dt.
            if (flip)
                mesh.Quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
            else
                mesh.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        }
}

void AddLathe(Mesh& mesh, const std::vector<ProfilePoint>& profile, int segments, Vec2 uv0, Vec2 uv1)
{
    // Arc length along the profile, so the texture is not squeezed on steep parts.
    std::vector<float> along(profile.size(), 0.0f);
    // For points (0, 0), (3, 4), (3, 10) the lengths are 0, 5 and 11, so the middle ring lies 5/11
    // of the way from v0 to v1.
    for (std::size_t k = 1; k < profile.size(); ++k)
        along[k] = along[k - 1] + std::hypot(profile[k].radius - profile[k - 1].radius,
                                             profile[k].height - profile[k - 1].height);
    // The profile needs at least one point for back(); if all points coincide, 1 stands in to
    // avoid dividing by zero.
    const float total = along.back() > 0 ? along.back() : 1.0f;
    const int base = static_cast<int>(mesh.positions.size());
    for (std::size_t k = 0; k < profile.size(); ++k)
        for (int i = 0; i <= segments; ++i) {
            // The last column repeats the first one's position with u1 instead of u0, so the
            // texture closes without running backwards across the final segment.
            const float a = 2.0f * kPi * i / segments;
            const Vec3 p{profile[k].radius * std::sin(a), profile[k].height, profile[k].radius * std::cos(a)};
            mesh.Add(p, {uv0.u + (uv1.u - uv0.u) * i / segments, uv0.v + (uv1.v - uv0.v) * along[k] / total});
        }
    auto at = [&](int i, std::size_t k) { return base + static_cast<int>(k) * (segments + 1) + i; };
    for (std::size_t k = 0; k + 1 < profile.size(); ++k)
        for (int i = 0; i < segments; ++i) mesh.Quad(at(i, k), at(i + 1, k), at(i + 1, k + 1), at(i, k + 1));
}

void AddBox(Mesh& mesh, Vec3 lo, Vec3 hi, Vec2 uv0, Vec2 uv1)
{
    // Each face: a corner and two edge vectors whose cross product points outwards.
    struct Face {
        Vec3 origin, du, dv;
    };
    // lo must be below hi on each axis; swapping them on one axis turns all the fronts inwards.
    const Vec3 size = hi - lo;
    const Face faces[6] = {
        {{lo.x, lo.y, hi.z}, {size.x, 0, 0}, {0, size.y, 0}},   // +z
        {{hi.x, lo.y, lo.z}, {-size.x, 0, 0}, {0, size.y, 0}},  // -z
        {{hi.x, lo.y, hi.z}, {0, 0, -size.z}, {0, size.y, 0}},  // +x
        {{lo.x, lo.y, lo.z}, {0, 0, size.z}, {0, size.y, 0}},   // -x
        {{lo.x, hi.y, hi.z}, {size.x, 0, 0}, {0, 0, -size.z}},  // +y
        {{lo.x, lo.y, lo.z}, {size.x, 0, 0}, {0, 0, size.z}},   // -y
    };
    for (const Face& f : faces) {
        // The face's origin takes v1, the picture's lower edge, so pictures stand upright on the
        // four sides.
        const int a = mesh.Add(f.origin, {uv0.u, uv1.v});
        const int b = mesh.Add(f.origin + f.du, {uv1.u, uv1.v});
        const int c = mesh.Add(f.origin + f.du + f.dv, {uv1.u, uv0.v});
        const int d = mesh.Add(f.origin + f.dv, {uv0.u, uv0.v});
        mesh.Quad(a, b, c, d);
    }
}

void AddFloorGrid(Mesh& mesh, float x0, float z0, float x1, float z1, float height, int columns, int rows,
                  float uvPerUnit)
{
    // s runs along +x and t along -z, so ds x dt points up.
    AddSurface(
        mesh, columns, rows,
        [&](float s, float t) { return Vec3{x0 + (x1 - x0) * s, height, z1 + (z0 - z1) * t}; },
        [&](float s, float t) {
            // Coordinates come from world x and z, not s and t, so neighbouring grids with the
            // same scale continue the texture across their shared edge.
            return Vec2{(x0 + (x1 - x0) * s) * uvPerUnit, (z1 + (z0 - z1) * t) * uvPerUnit};
        });
}

float SignedVolume(const Mesh& mesh)
{
    double volume = 0;
    for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        const Vec3 a = mesh.positions[mesh.triangles[i]];
        const Vec3 b = mesh.positions[mesh.triangles[i + 1]];
        const Vec3 c = mesh.positions[mesh.triangles[i + 2]];
        // Each triangle forms a signed tetrahedron with the origin; the parts outside the mesh
        // cancel, so a closed mesh may lie anywhere.
        volume += Dot(a, Cross(b, c)) / 6.0;
    }
    return static_cast<float>(volume);
}
