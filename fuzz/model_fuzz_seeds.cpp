// model_fuzz_seeds.cpp: writes the seed corpus of the 3DS reader's fuzz target: small files
// that reach every chunk the reader handles, and the damaged ones that once broke it.
#include <cstdio>
#include <string>
#include <vector>

#include "tds_writer.h"

namespace {

// Builds four 3DS byte streams in memory and saves each as its own .3ds file in the directory
// named on the command line. Two of them go through tds::WriteScene from scene records. The other
// two are laid out chunk by chunk with a tds::Writer, where each Begin needs its End so that the
// nesting comes out as intended. Quad supplies the mesh for the objects that have ordinary
// geometry, and main writes whatever Seeds returns.
tds::Object Quad(const std::string& name, const std::string& material, bool texCoords)
{
    tds::Object o;
    o.name = name;
    o.vertices = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    // Two triangles sharing the edge from corner 0 to corner 2, so every index stays within the
    // four vertices above.
    o.faces = {0, 1, 2, 0, 2, 3};
    if (texCoords)
        o.texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
    // One group per triangle, both naming the same material; an empty name leaves the object
    // without any group.
    if (!material.empty())
        o.groups = {{material, {0}}, {material, {1}}};
    o.smoothing = {1, 1};
    return o;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Seeds()
{
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;

    tds::Scene full;
    tds::Material wall{"Wall", {200, 100, 50}, "wall.jpg", ""};
    tds::Material chrome{"Chrome", {255, 255, 255}, "", "env.tga"};
    tds::Material plain{"Plain", {0, 128, 255}, "", ""};
    full.materials = {wall, chrome, plain};
    full.objects = {Quad("Floor", "Wall", true), Quad("BLEglow", "Plain", false), Quad("ENVball", "Chrome", false),
                    Quad("MSKwindow", "Plain", false), Quad("Bare", "", false)};
    seeds.push_back({"scene", tds::WriteScene(full)});

    tds::Scene newer;
    newer.version = 4;
    newer.objects = {Quad("Q", "", false)};
    seeds.push_back({"version4", tds::WriteScene(newer)});

    {
        tds::Writer w;  // objects and materials straight under the main chunk, a camera, a diffuse pair
        w.Begin(tds::kMain);
        w.Begin(tds::kMaterial);
        w.Chunk(tds::kMatName, {'M', 0});
        w.Begin(tds::kMatDiffuse);
        w.Chunk(tds::kColour24, {1, 2, 3});
        w.Chunk(tds::kLinColour24, {4, 5, 6});
        w.End();
        w.End();
        w.Begin(tds::kNamedObject);
        w.Name("Camera01");
        w.Begin(tds::kCamera);
        for (int i = 0; i < 8; ++i)
            w.F32(1.0f);
        w.End();
        w.End();
        // Names the material "M" defined above, so the reference resolves within the file.
        tds::WriteObject(w, Quad("Top", "M", true));
        w.End();
        seeds.push_back({"flat", w.Data()});
    }
    {
        tds::Writer w;  // lengths that lie
        w.Begin(tds::kMain);
        w.Begin(tds::kEditor);
        w.Chunk(tds::kMeshVersion, {3, 0, 0, 0});
        w.Begin(tds::kNamedObject);
        w.Name("Liar");
        w.Begin(tds::kTriMesh);
        w.Begin(tds::kVertexList);
        // Claims 1000 vertices, 12000 bytes of floats, but only the three floats of one vertex
        // follow.
        w.U16(1000);
        w.F32(1);
        w.F32(2);
        w.F32(3);
        w.End();
        w.Begin(tds::kFaceList);
        // Claims three faces and stores one, whose third corner, 5, lies beyond the single vertex
        // present.
        w.U16(3);
        w.U16(0); w.U16(0); w.U16(5); w.U16(0);
        w.EndWithLength(0x7FFFFFFF);
        // A length of 2 is shorter than the six bytes a 3DS chunk header itself takes.
        w.RawHeader(0x4150, 2);
        w.End();
        w.End();
        w.End();
        w.End();
        seeds.push_back({"lengths", w.Data()});
    }
    return seeds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    for (const auto& [name, bytes] : Seeds()) {
        tds::Writer w;
        w.Bytes(bytes.data(), bytes.size());
        if (!w.Save(std::string(argv[1]) + "/" + name + ".3ds")) {
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
