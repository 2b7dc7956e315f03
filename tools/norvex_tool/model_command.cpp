// model_command.cpp: `norvex-tool model FILE`, a 3DS file as the game loads it, as JSON.
//
// Prints one JSON document: the objects (name, counts, material, flags, bounding box),
// the materials (name, texture file, diffuse colour, registry index, mask flag) and the
// texture names the load registered. Names are bytes in the file; bytes outside ASCII
// come out as \u00XX. Exit status 0 when the file had the main chunk, 1 when it did not
// (or could not be read), 2 for bad arguments.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "image/texture_table.h"
#include "model/model.h"

namespace {

std::string Quoted(const char* text)
{
    std::string out = "\"";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p == '"' || *p == '\\') {
            out += '\\';
            out += static_cast<char>(*p);
        } else if (*p < 0x20 || *p >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", *p);
            out += escaped;
        } else {
            out += static_cast<char>(*p);
        }
    }
    return out + "\"";
}

std::string Number(float v)
{
    if (!std::isfinite(v))
        return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

std::string Triple(const float v[3])
{
    return "[" + Number(v[0]) + "," + Number(v[1]) + "," + Number(v[2]) + "]";
}

const char* Bool(bool b) { return b ? "true" : "false"; }

std::string BoundingBox(const MeshObject& o)
{
    if (o.vertexCount <= 0)
        return "null";
    float lo[3] = {o.vertices[0], o.vertices[1], o.vertices[2]};
    float hi[3] = {lo[0], lo[1], lo[2]};
    for (std::size_t i = 0; i < o.vertices.size(); ++i) {
        lo[i % 3] = std::fmin(lo[i % 3], o.vertices[i]);
        hi[i % 3] = std::fmax(hi[i % 3], o.vertices[i]);
    }
    return "{\"min\":" + Triple(lo) + ",\"max\":" + Triple(hi) + "}";
}

int Run(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: norvex-tool model FILE\n");
        return 2;
    }
    Model model;
    const bool mainChunk = model.Load(args[0].c_str());

    std::string json = "{\"file\":" + Quoted(args[0].c_str()) + ",\"mainChunk\":" + Bool(mainChunk) +
                       ",\n\"objects\":[";
    for (std::size_t i = 0; i < model.objects.size(); ++i) {
        const MeshObject& o = model.objects[i];
        json += std::string(i ? ",\n" : "\n") + " {\"name\":" + Quoted(o.name) +
                ",\"vertexCount\":" + std::to_string(o.vertexCount) +
                ",\"faceCount\":" + std::to_string(o.faceCount) +
                ",\"texCoordCount\":" + std::to_string(o.texCoordCount) +
                ",\"materialIndex\":" + std::to_string(o.materialIndex) + ",\"blended\":" + Bool(o.blended) +
                ",\"textured\":" + Bool(o.textured) + ",\"envMapped\":" + Bool(o.envMapped) +
                ",\"boundingBox\":" + BoundingBox(o) + "}";
    }
    json += "],\n\"materials\":[";
    for (std::size_t i = 0; i < model.materials.size(); ++i) {
        const Material& m = model.materials[i];
        json += std::string(i ? ",\n" : "\n") + " {\"name\":" + Quoted(m.name) +
                ",\"textureFile\":" + Quoted(m.textureFile) + ",\"diffuse\":[" + Number(m.diffuse[0]) + "," +
                Number(m.diffuse[1]) + "," + Number(m.diffuse[2]) + "," + Number(m.diffuse[3]) +
                "],\"textureIndex\":" + std::to_string(m.textureIndex) + ",\"isMask\":" + Bool(m.isMask) + "}";
    }
    json += "],\n\"textureNames\":[";
    for (std::int32_t i = 0; i < TextureNameRegistry.count; ++i)
        json += std::string(i ? "," : "") + Quoted(TextureNameRegistry.names[static_cast<std::size_t>(i)].data());
    json += "]}\n";
    std::fputs(json.c_str(), stdout);
    return mainChunk ? 0 : 1;
}

NorvexCommand cmd("model", "FILE", Run);

}  // namespace
