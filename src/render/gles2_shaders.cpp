// gles2_shaders.cpp: GLSL ES 1.00 sources of the shader family, one per feature set.
#include "render/gles2_shaders.h"

namespace render {

namespace {

std::string Defines(unsigned features)
{
    std::string text;
    if (features & kLit)
        text += "#define LIT\n";
    if (features & kTextured)
        text += "#define TEXTURED\n";
    if (features & kSphereMap)
        text += "#define SPHERE_MAP\n";
    if (features & kFogged)
        text += "#define FOGGED\n";
    return text;
}

// Lighting follows the fixed-function formula for one positional light without
// attenuation, with colour tracking folded into the terms on the CPU side:
//   colour = ambientTerm + max(N.L, 0) * diffuseTerm, clamped; alpha from the material.
// Normals are not renormalised, as GL_NORMALIZE is off in the classic pipeline. The fog
// depth is the eye-space |z|, the distance classic GL uses for fog.
const char kVertexBody[] = R"(
attribute vec3 aPosition;
attribute vec3 aNormal;
attribute vec2 aTexCoord;
uniform mat4 uModelview;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uColour;
uniform vec3 uAmbientTerm;
uniform vec3 uDiffuseTerm;
uniform vec4 uLightPosition;
varying vec4 vColour;
varying vec2 vTexCoord;
varying float vFogDepth;
void main()
{
    vec4 eye = uModelview * vec4(aPosition, 1.0);
    gl_Position = uProjection * eye;
    vec3 normal = uNormalMatrix * aNormal;
#ifdef LIT
    vec3 toLight = normalize(uLightPosition.xyz - eye.xyz * uLightPosition.w);
    float diffuse = max(dot(normal, toLight), 0.0);
    vColour = vec4(clamp(uAmbientTerm + diffuse * uDiffuseTerm, 0.0, 1.0), uColour.a);
#else
    vColour = uColour;
#endif
#ifdef SPHERE_MAP
    vec3 u = normalize(eye.xyz);
    vec3 r = u - 2.0 * normal * dot(normal, u);
    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
    vTexCoord = r.xy / m + vec2(0.5);
#else
    vTexCoord = aTexCoord;
#endif
    vFogDepth = abs(eye.z);
}
)";

const char kFragmentBody[] = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D uTexture;
uniform vec4 uFogColour;
uniform float uFogDensity;
varying vec4 vColour;
varying vec2 vTexCoord;
varying float vFogDepth;
void main()
{
    vec4 colour = vColour;
#ifdef TEXTURED
    colour *= texture2D(uTexture, vTexCoord);
#endif
#ifdef FOGGED
    float f = clamp(exp(-uFogDensity * vFogDepth), 0.0, 1.0);
    colour.rgb = mix(uFogColour.rgb, colour.rgb, f);
#endif
    gl_FragColor = colour;
}
)";

}  // namespace

std::string VertexShaderSource(unsigned features)
{
    return Defines(features) + kVertexBody;
}

std::string FragmentShaderSource(unsigned features)
{
    return Defines(features) + kFragmentBody;
}

}  // namespace render
