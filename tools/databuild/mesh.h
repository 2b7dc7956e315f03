// mesh.h: triangle meshes as the game draws them, and the shapes our models are made of.
//
// Winding: a triangle's front is the side from which its corners run counter-clockwise,
// which is the side the game lights and does not cull. Every builder here makes the
// front face outwards (or, for open surfaces, towards the side the caller names).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, float k);
Vec3 Cross(Vec3 a, Vec3 b);
float Dot(Vec3 a, Vec3 b);
float Length(Vec3 a);
Vec3 Normalised(Vec3 a);
Vec3 RotateX(Vec3 p, float degrees);
Vec3 RotateY(Vec3 p, float degrees);
Vec3 RotateZ(Vec3 p, float degrees);

struct Vec2 {
    float u = 0, v = 0;
};

struct Mesh {
    std::string name;      // object name; "BLE", "ENV" and "MSK" prefixes mean something
    std::string material;  // the one material every triangle uses
    std::vector<Vec3> positions;
    std::vector<Vec2> uvs;  // one per position
    std::vector<std::uint16_t> triangles;  // a, b, c per triangle

    int Add(Vec3 p, Vec2 uv);
    void Triangle(int a, int b, int c);
    // Corners in counter-clockwise order seen from the front.
    void Quad(int a, int b, int c, int d);
    // Appends `other`, keeping its uvs.
    void Append(const Mesh& other);
    void Transform(const std::function<Vec3(Vec3)>& f);
    void Translate(Vec3 d);
    std::size_t TriangleCount() const { return triangles.size() / 3; }
};

// A grid of (columns + 1) x (rows + 1) vertices from surface(s, t) with s, t in 0..1.
// The front is the side of dP/ds x dP/dt; `flip` turns it round.
using SurfaceFunction = std::function<Vec3(float s, float t)>;
using UvFunction = std::function<Vec2(float s, float t)>;
void AddSurface(Mesh& mesh, int columns, int rows, const SurfaceFunction& surface, const UvFunction& uv,
                bool flip = false);

// A surface of revolution about the y axis through the profile points (radius, height),
// listed from bottom to top; the front faces away from the axis. u runs around the axis
// (u0..u1), v along the profile (v0 at the first point, v1 at the last).
struct ProfilePoint {
    float radius, height;
};
void AddLathe(Mesh& mesh, const std::vector<ProfilePoint>& profile, int segments, Vec2 uv0, Vec2 uv1);

// An axis-aligned box, each face with its own four corners (hard edges), front outwards;
// every face maps the whole uv rectangle.
void AddBox(Mesh& mesh, Vec3 min, Vec3 max, Vec2 uv0, Vec2 uv1);

// A flat rectangle in the plane y = height, facing up, split into a grid so that the
// per-vertex lighting varies across it; uv = (x, z) * uvPerUnit.
void AddFloorGrid(Mesh& mesh, float x0, float z0, float x1, float z1, float height, int columns, int rows,
                  float uvPerUnit);

// Volume enclosed by a closed mesh, positive when its fronts face outwards.
float SignedVolume(const Mesh& mesh);
