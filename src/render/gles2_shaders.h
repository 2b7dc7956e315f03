// gles2_shaders.h: the shader family that stands in for the fixed-function pipeline.
#pragma once

#include <string>

namespace render {

// One program per combination of these features.
enum ShaderFeature : unsigned {
    kLit = 1,        // per-vertex light 1 (ambient and diffuse), as fixed-function GL lights
    kTextured = 2,   // modulated by the bound texture
    kSphereMap = 4,  // texture coordinates generated as a sphere map
    kFogged = 8,     // exponential fog on the eye depth
};
constexpr unsigned kShaderVariants = 16;

// Vertex attribute locations every program is linked with.
enum ShaderAttribute : unsigned { kPositionAttribute = 0, kNormalAttribute = 1, kTexCoordAttribute = 2 };

std::string VertexShaderSource(unsigned features);
std::string FragmentShaderSource(unsigned features);

}  // namespace render
