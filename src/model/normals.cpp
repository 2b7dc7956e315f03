// normals.cpp: per-vertex normals as the area-weighted sum of the face vectors around a vertex.
#include <algorithm>
#include <cmath>

#include "model/model.h"

namespace {

Vector3 VertexAt(const std::vector<float>& v, std::int32_t i)
{
    const std::size_t k = static_cast<std::size_t>(i) * 3;
    return Vector3(v[k], v[k + 1], v[k + 2]);
}

}  // namespace

// One pass over the triangles: each adds its face vector to the running sum of each
// distinct corner. A vertex therefore sees its triangles in list order, exactly as a
// scan of all triangles per vertex would, so the rounded sums are the same bit for bit.
void MeshObject::ComputeNormals()
{
    const std::size_t count = vertexCount > 0 ? static_cast<std::size_t>(vertexCount) : 0;
    normals.assign(count * 3, 0.0f);
    const std::int32_t usable = static_cast<std::int32_t>(std::min(count, vertices.size() / 3));

    std::vector<Vector3> sums(count, Vector3(0, 0, 0));
    std::vector<std::int32_t> uses(count, 0);
    const std::size_t triangles = std::min(faces.size() / 3, static_cast<std::size_t>(std::max(faceCount, 0)));
    for (std::size_t j = 0; j < triangles; ++j) {
        const std::int32_t a = faces[3 * j], b = faces[3 * j + 1], c = faces[3 * j + 2];
        if (a < 0 || b < 0 || c < 0 || a >= usable || b >= usable || c >= usable)
            continue;  // names a vertex the object does not have
        const Vector3 v0 = VertexAt(vertices, a), v1 = VertexAt(vertices, b), v2 = VertexAt(vertices, c);
        const Vector3 e1 = v0.Subtract(v2);
        const Vector3 e2 = v2.Subtract(v1);
        const Vector3 n = e1.Cross(e2);
        sums[a] = sums[a].Add(n);
        ++uses[a];
        if (b != a) {
            sums[b] = sums[b].Add(n);
            ++uses[b];
        }
        if (c != a && c != b) {
            sums[c] = sums[c].Add(n);
            ++uses[c];
        }
    }

    for (std::size_t v = 0; v < count; ++v) {
        if (uses[v] == 0)
            continue;
        Vector3 normal = sums[v];
        const float minusCount = -static_cast<float>(uses[v]);
        normal.DivideBy(minusCount);
        const float length = static_cast<float>(std::sqrt(normal.Dot(normal)));
        if (!(length > 0.0f))
            continue;  // face vectors that cancel out leave no direction
        normal.DivideBy(length);
        normals[3 * v] = normal.x;
        normals[3 * v + 1] = normal.y;
        normals[3 * v + 2] = normal.z;
    }
}
