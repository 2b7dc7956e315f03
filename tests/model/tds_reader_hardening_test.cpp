// tds_reader_hardening_test.cpp: damaged and hostile 3DS files read without overruns or hangs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "image/texture_table.h"
#include "model/model.h"
#include "model_fixtures.h"

namespace {

using fixtures::EditorFile;
using fixtures::Plain;
using fixtures::Read;
using fixtures::Triangle;

// Feeds the reader chunks with wrong lengths, counts and names, cut-off files and extreme nesting,
// and pins down what is kept. The tests build the bytes with the writer, read them from memory
// into a fresh Model and check its counts and arrays. Several put a sound object after the damaged
// part, which shows that the damage stays inside its own chunk. The fixture resets texture and
// loading state before each test, because registered names are shared between models.
class TdsHardening : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetTextureState();
        ResetModelLoading();
    }
};

// An object chunk whose mesh is written by `mesh` into an open 4100 chunk.
template <typename F>
void ObjectWith(tds::Writer& w, const char* name, F mesh)
{
    // The enclosing object and mesh are closed normally, so only what `mesh` writes is wrong and
    // the next object starts where these lengths say it does.
    w.Begin(tds::kNamedObject);
    w.Name(name);
    w.Begin(tds::kTriMesh);
    mesh(w);
    w.End();
    w.End();
}

TEST_F(TdsHardening, BadChunkLengthsEndTheirWalk)
{
    struct Case {
        const char* what;
        std::function<void(tds::Writer&)> broken;  // written as the first object's mesh
        // Vertices the first object must still have: those read before the damage are kept.
        std::int32_t firstVertices;
    };
    // A chunk header is six bytes, a 16-bit id and a 32-bit length that counts the header too.
    // Lengths 0 and 5 cannot even cover the header, and following a 0 would read the same header
    // forever. The last case has only four of the six bytes.
    const Case cases[] = {
        {"length 0 inside a mesh", [](tds::Writer& w) { w.RawHeader(0x4150, 0); }, 0},
        {"length 5 inside a mesh", [](tds::Writer& w) { w.RawHeader(0x1234, 5); w.U32(0); }, 0},
        {"length 0 after the vertices",
         [](tds::Writer& w) {
             w.Begin(tds::kVertexList);
             w.U16(1);
             w.F32(1); w.F32(2); w.F32(3);
             w.End();
             // The vertex before this header has been read in full, so the object keeps it
             // although the walk of the mesh stops here.
             w.RawHeader(0x4160, 0);
             w.U32(0xFFFFFFFF);
         },
         1},
        {"unknown chunk far longer than its parent",
         [](tds::Writer& w) {
             w.Begin(tds::kVertexList);
             w.U16(1);
             w.F32(1); w.F32(2); w.F32(3);
             w.End();
             // This length reaches far beyond the mesh, and adding it to a position in 32 bits
             // could wrap around to an earlier one.
             w.RawHeader(0x7777, 0xFFFFFFF0u);
             w.U32(0);
         },
         1},
        {"vertex list longer than its parent",
         [](tds::Writer& w) {
             w.Begin(tds::kVertexList);
             w.U16(2);
             w.F32(1); w.F32(2); w.F32(3);
             w.F32(4); w.F32(5); w.F32(6);
             // Only the claimed length is wrong: the count of 2 and the 24 bytes of coordinates
             // agree, so both vertices are read.
             w.EndWithLength(0x7FFFFFFF);
         },
         2},
        {"mesh header cut short", [](tds::Writer& w) { w.U16(0x4110); w.U16(0); }, 0},
    };
    for (const Case& c : cases) {
        const auto bytes = EditorFile([&](tds::Writer& w) {
            ObjectWith(w, "Broken", c.broken);
            tds::WriteObject(w, Triangle("Next"));
        });
        Model model;
        ASSERT_TRUE(Read(model, bytes)) << c.what;
        ASSERT_EQ(model.objectCount, 2) << c.what;
        EXPECT_EQ(model.objects[0].vertexCount, c.firstVertices) << c.what;
        // The sound object proves that the outer walk steps by the length of the object chunk, not
        // by the broken one inside it.
        EXPECT_STREQ(model.objects[1].name, "Next") << c.what << ": the enclosing walk goes on";
        EXPECT_EQ(model.objects[1].vertexCount, 3) << c.what;
    }
}

TEST_F(TdsHardening, ZeroLengthAtTheTopLevelEndsTheRead)
{
    tds::Writer w;
    w.Begin(tds::kMain);
    tds::WriteObject(w, Triangle("Before"));
    // With length 0 there is no telling where the next chunk starts, so After is not read although
    // its bytes are intact, while Before is kept.
    w.RawHeader(tds::kEditor, 0);
    tds::WriteObject(w, Triangle("After"));
    w.End();
    Model model;
    ASSERT_TRUE(Read(model, w.Data()));
    ASSERT_EQ(model.objectCount, 1);
    EXPECT_STREQ(model.objects[0].name, "Before");

    tds::Writer tiny;
    // A length of 3 is less than the header itself. The id alone makes this a main chunk, so the
    // read succeeds, but the object behind it lies outside.
    tiny.RawHeader(tds::kMain, 3);
    tds::WriteObject(tiny, Triangle("Outside"));
    Model empty;
    EXPECT_TRUE(Read(empty, tiny.Data())) << "the main chunk is there, it just holds nothing";
    EXPECT_EQ(empty.objectCount, 0);
}

TEST_F(TdsHardening, TruncatedFileYieldsWhatItHolds)
{
    tds::Scene scene;
    tds::Object big;
    big.name = "Big";
    for (int i = 0; i < 100; ++i) {
        big.vertices.insert(big.vertices.end(), {float(i), 0, 0});
    }
    // Consecutive triples give 98 triangles, the last one 97, 98, 99.
    for (int i = 0; i + 2 < 100; ++i)
        big.faces.insert(big.faces.end(), {std::uint16_t(i), std::uint16_t(i + 1), std::uint16_t(i + 2)});
    scene.objects = {Triangle("Whole"), big};
    const auto full = tds::WriteScene(scene);

    // Cut in the middle of the big object's vertex list, at every byte of one stretch.
    const auto whole = tds::WriteScene(tds::Scene{3, {}, {Triangle("Whole")}});
    // `whole` is the same scene without Big, so its size marks where Big begins, and the cuts
    // start a little further on, past the headers and the name.
    for (std::size_t cut = whole.size() + 30; cut < whole.size() + 60; ++cut) {
        std::vector<std::uint8_t> bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
        Model model;
        ASSERT_TRUE(Read(model, bytes)) << cut;
        ASSERT_GE(model.objectCount, 1) << cut;
        EXPECT_EQ(model.objects[0].vertexCount, 3) << cut;
        // Whether Big is listed at all is left open here; if it is, it holds only complete
        // vertices and no faces, since the face list comes after the cut.
        if (model.objectCount == 2) {
            EXPECT_LT(model.objects[1].vertexCount, 100) << cut;
            EXPECT_EQ(model.objects[1].vertices.size(), 3u * model.objects[1].vertexCount);
            EXPECT_EQ(model.objects[1].faceCount, 0) << cut;
        }
    }
    // Any cut at all: never a crash, and every object keeps its arrays consistent.
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        std::vector<std::uint8_t> bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
        Model model;
        // The result is not checked, because the shortest cuts do not even hold the main chunk's
        // header and fail to read.
        Read(model, bytes);
        for (const MeshObject& o : model.objects) {
            // What must hold for every object however little was read: three floats per vertex in
            // both arrays, three indices per face, and no face that names a vertex beyond the
            // count. A cut inside the vertex list must not leave faces pointing at the lost part.
            ASSERT_EQ(o.vertices.size(), 3u * o.vertexCount);
            ASSERT_EQ(o.normals.size(), 3u * o.vertexCount);
            ASSERT_EQ(o.indices.size(), 3u * o.faceCount);
            for (std::int32_t f : o.faces)
                ASSERT_LT(f, o.vertexCount);
        }
    }
}

TEST_F(TdsHardening, NamesAreCutToTheirFields)
{
    const std::string longName(300, 'N');
    const std::string longFile(400, 'f');
    const auto bytes = EditorFile([&](tds::Writer& w) {
        w.Begin(tds::kMaterial);
        w.Begin(tds::kMatName);
        // Without a terminator the name can only end with its chunk.
        w.Bytes(longName.data(), longName.size());  // no terminator either
        w.End();
        w.Begin(tds::kMatTexMap);
        w.Begin(tds::kMapFileName);
        w.Name(longFile);
        w.End();
        w.End();
        w.End();
        w.Begin(tds::kNamedObject);
        w.Bytes(longName.data(), longName.size());
        // An object's name is not a chunk of its own; the sub-chunks follow straight after its
        // terminator. The reader therefore has to pass over all 300 characters, not just those it
        // keeps, to find the mesh.
        w.U8(0);
        w.Begin(tds::kTriMesh);
        w.Begin(tds::kVertexList);
        w.U16(0);
        w.End();
        w.Begin(tds::kFaceList);
        w.U16(0);
        w.Begin(tds::kFaceMaterial);  // the group's name is cut the same way and still matches
        w.Name(longName);
        w.U16(0);
        w.End();
        w.End();
        w.End();
        w.End();
        // An object name that runs to the end of its chunk.
        w.Begin(tds::kNamedObject);
        w.Bytes("Unterminated", 12);
        w.End();
    });
    Model model;
    ASSERT_TRUE(Read(model, bytes));
    ASSERT_EQ(model.materialCount, 1);
    ASSERT_EQ(model.objectCount, 2);
    // Material and map file names keep 254 characters and object names 255, so the limits differ
    // by one.
    EXPECT_EQ(std::string(model.materials[0].name), longName.substr(0, 254));
    EXPECT_EQ(std::string(model.materials[0].textureFile), longFile.substr(0, 254));
    EXPECT_EQ(std::string(model.objects[0].name), longName.substr(0, 255));
    // Shows that the 300-character group name found the material stored under 254 characters, so
    // both are cut to the same length before they are compared.
    EXPECT_TRUE(model.objects[0].textured);
    EXPECT_STREQ(model.objects[1].name, "Unterminated");
}

TEST_F(TdsHardening, ShorterNameReplacesALongerOneWhole)
{
    const auto bytes = EditorFile([](tds::Writer& w) {
        w.Begin(tds::kMaterial);
        w.Chunk(tds::kMatName, {'L', 'o', 'n', 'g', 'N', 'a', 'm', 'e', 0});
        // Two characters and no terminator: the reader has to end the string itself, or the rest
        // of the first name would show through as "abngName".
        w.Chunk(tds::kMatName, {'a', 'b'});
        w.End();
    });
    Model model;
    ASSERT_TRUE(Read(model, bytes));
    EXPECT_STREQ(model.materials[0].name, "ab");
}

TEST_F(TdsHardening, CountsReadWhatTheChunkHolds)
{
    struct Case {
        const char* what;
        std::uint16_t vertexCount;
        int verticesWritten;
        std::uint16_t faceCount;
        int facesWritten;
        std::uint16_t pairCount;
        int pairsWritten;
        // What the reader must report after weighing the counts against the bytes that are there.
        std::int32_t vertices, faces, pairs;
    };
    // The smaller of the promised count and the complete records present wins: 65535 vertices
    // promised and 3 written give 3. In the third case the count admits only vertices 0 and 1, so
    // the face 0, 1, 2 is dropped as well.
    const Case cases[] = {
        {"exact", 3, 3, 1, 1, 3, 3, 3, 1, 3},
        {"counts promise more", 65535, 3, 65535, 1, 65535, 3, 3, 1, 3},
        {"payload beyond the count is ignored", 2, 3, 1, 1, 1, 3, 2, 0 /* names vertex 2 */, 1},
        {"zero counts", 0, 3, 0, 1, 0, 3, 0, 0, 0},
        {"partial records are dropped", 3, 2, 1, 0, 3, 2, 2, 0, 2},
    };
    for (const Case& c : cases) {
        const auto bytes = EditorFile([&](tds::Writer& w) {
            ObjectWith(w, "Obj", [&](tds::Writer& m) {
                m.Begin(tds::kVertexList);
                m.U16(c.vertexCount);
                for (int i = 0; i < c.verticesWritten; ++i) {
                    m.F32(float(i)); m.F32(float(i == 1)); m.F32(float(i == 2));
                }
                // Four of the twelve bytes a vertex needs, so the promised third vertex must not
                // appear.
                if (c.verticesWritten < 3)
                    m.F32(9.0f);  // a stray partial vertex
                m.End();
                m.Begin(tds::kTexCoords);
                m.U16(c.pairCount);
                for (int i = 0; i < c.pairsWritten; ++i) {
                    m.F32(0.5f); m.F32(0.25f);
                }
                m.End();
                m.Begin(tds::kFaceList);
                m.U16(c.faceCount);
                for (int i = 0; i < c.facesWritten; ++i) {
                    // A face record is four 16-bit values, three corners and a flags word. The 7
                    // is in the flags place and must not be taken for a vertex.
                    m.U16(0); m.U16(1); m.U16(2); m.U16(7);
                }
                if (c.facesWritten == 0)
                    m.U16(0);  // half a record
                m.End();
            });
            tds::WriteObject(w, Triangle("Next"));
        });
        Model model;
        ASSERT_TRUE(Read(model, bytes)) << c.what;
        ASSERT_EQ(model.objectCount, 2) << c.what;
        const MeshObject& o = model.objects[0];
        EXPECT_EQ(o.vertexCount, c.vertices) << c.what;
        EXPECT_EQ(o.vertices.size(), 3u * o.vertexCount) << c.what;
        EXPECT_EQ(o.faceCount, c.faces) << c.what;
        EXPECT_EQ(o.texCoordCount, c.pairs) << c.what;
        EXPECT_EQ(o.texCoords.size(), 2u * o.texCoordCount) << c.what;
        EXPECT_EQ(model.objects[1].vertexCount, 3) << c.what;
    }
}

TEST_F(TdsHardening, TrianglesNamingMissingVerticesAreDropped)
{
    tds::Scene scene;
    tds::Object o = Triangle("Obj");
    // With three vertices, 0, 1, 3 and 65535, 0, 1 name missing ones. The other two triangles stay
    // in file order, and faceCount, faces and indices must all leave out the same ones.
    o.faces = {0, 1, 2, 0, 1, 3, 2, 1, 0, 65535, 0, 1};
    scene.objects = {o};
    Model model;
    ASSERT_TRUE(Read(model, tds::WriteScene(scene)));
    const MeshObject& m = model.objects[0];
    EXPECT_EQ(m.faceCount, 2);
    EXPECT_EQ(m.faces, (std::vector<std::int32_t>{0, 1, 2, 2, 1, 0}));
    EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 0}));
}

TEST_F(TdsHardening, LargeSkippedChunksAreSkipped)
{
    const auto bytes = EditorFile([](tds::Writer& w) {
        w.Chunk(0x2200, std::vector<std::uint8_t>(300000, 0x41));  // fog settings, say
        tds::WriteMaterial(w, Plain("M"));
        w.Begin(tds::kMaterial);
        w.Chunk(tds::kMatName, {'Q', 0});
        w.Chunk(0xA040, std::vector<std::uint8_t>(250000, 0x40));  // a huge shininess chunk
        // The payload is a colour sub-chunk written by hand: id 0x0011, length 9, then the bytes
        // 1, 2, 3. Finding 3 in the last colour byte below shows that the walk resumed at exactly
        // the right place after the huge chunk.
        w.Chunk(tds::kMatDiffuse, {0x11, 0, 9, 0, 0, 0, 1, 2, 3});
        w.End();
        tds::WriteObject(w, Triangle("After"));
    });
    Model model;
    ASSERT_TRUE(Read(model, bytes));
    ASSERT_EQ(model.materialCount, 2);
    EXPECT_EQ(model.materials[1].colourBytes[2], 3);
    ASSERT_EQ(model.objectCount, 1);
    EXPECT_EQ(model.objects[0].vertexCount, 3);
}

TEST_F(TdsHardening, DeepNestingDoesNotExhaustTheStack)
{
    // Deep enough that a reader calling itself once per level would be likely to run out of stack.
    constexpr int kLevels = 100000;
    tds::Writer w;
    w.Begin(tds::kMain);
    w.Begin(tds::kNamedObject);
    w.Name("Deep");
    for (int i = 0; i < kLevels; ++i)
        w.Begin(tds::kTriMesh);
    for (int i = 0; i < kLevels; ++i)
        w.End();
    w.End();
    w.Begin(tds::kEditor);
    for (int i = 0; i < kLevels; ++i) {
        w.Begin(tds::kEditor);
        // Each level starts with a mesh version, the usual first sub-chunk of editor data.
        w.Chunk(tds::kMeshVersion, {3, 0, 0, 0});
    }
    for (int i = 0; i < kLevels; ++i)
        w.End();
    w.End();
    tds::WriteObject(w, Triangle("After"));
    w.End();
    Model model;
    ASSERT_TRUE(Read(model, w.Data()));
    // Deep and After: the nested meshes and editor data add no objects of their own.
    ASSERT_EQ(model.objectCount, 2);
    EXPECT_STREQ(model.objects[1].name, "After");
}

TEST_F(TdsHardening, MemoryFollowsTheFileNotItsCounts)
{
    // 20000 objects, each with a vertex list that claims 65535 vertices in 8 bytes.
    tds::Writer w;
    w.Begin(tds::kMain);
    for (int i = 0; i < 20000; ++i) {
        w.Begin(tds::kNamedObject);
        // An empty name, just its terminator.
        w.U8(0);
        // The two bytes are the count 65535 with no records behind it. Reserving by that count
        // would take 20000 * 65535 * 12 bytes, about 15.7 GB, for the vertices alone.
        w.Chunk(tds::kVertexList, {0xFF, 0xFF});
        w.Chunk(tds::kTexCoords, {0xFF, 0xFF});
        w.Chunk(tds::kFaceList, {0xFF, 0xFF});
        w.End();
    }
    w.End();
    Model model;
    ASSERT_TRUE(Read(model, w.Data()));
    ASSERT_EQ(model.objectCount, 20000);
    std::size_t floats = 0;
    // Capacity is summed rather than size, because memory reserved and then left unused would not
    // show in the sizes.
    for (const MeshObject& o : model.objects)
        floats += o.vertices.capacity() + o.normals.capacity() + o.texCoords.capacity() + o.faces.capacity();
    EXPECT_EQ(floats, 0u);
}

}  // namespace
