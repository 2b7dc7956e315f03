// tds_reader.cpp: reads the parts of a 3DS file the game draws into a Model.
//
// Three walks share one loop: the main walk (file version, editor data, objects,
// materials), the object walk (mesh, vertices, faces, face material groups, texture
// coordinates) and the material walk (name, diffuse colour, map file names). Every byte
// read counts toward the chunk it was read for, and a chunk handler that reads only the
// front of its payload leaves the rest to the enclosing loop: that is how the face
// material groups stored inside a face list reach the object walk, and how the second
// colour of a diffuse colour chunk is passed over.
//
// Files may be damaged or hostile. No read goes past the chunk it belongs to: a chunk
// longer than what is left of its parent is cut to it (a truncated file yields what it
// holds), a length below 6 ends the walk it was met in, and counts that promise more
// than their chunk holds get what is there.
#include "model/tds_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "app/platform.h"
#include "image/texture_table.h"
#include "model/model.h"

namespace {

enum : std::uint16_t {
    kMainChunk = 0x4D4D,
    kVersionChunk = 0x0002,
    kEditorChunk = 0x3D3D,
    kObjectChunk = 0x4000,
    kMeshChunk = 0x4100,
    kVertexChunk = 0x4110,
    kFaceChunk = 0x4120,
    kFaceMaterialChunk = 0x4130,
    kTexCoordChunk = 0x4140,
    kMaterialChunk = 0xAFFF,
    kMaterialNameChunk = 0xA000,
    kDiffuseChunk = 0xA020,
    kFloatColourChunk = 0x0010,
    kLinearFloatColourChunk = 0x0013,
    kTextureMapChunk = 0xA200,
    kReflectionMapChunk = 0xA220,
    kMapFileChunk = 0xA300,
};

constexpr std::uint16_t kNewestVersion = 3;
constexpr int kMaxDepth = 64;  // deeper nesting is not walked, so hostile files cannot exhaust the stack

constexpr std::size_t kObjectNameBytes = sizeof(MeshObject::name);
constexpr std::size_t kMaterialNameBytes = sizeof(Material::name);
static_assert(sizeof(Material::name) == 255 && sizeof(Material::textureFile) == 255 &&
                  sizeof(MeshObject::name) == 256,
              "name fields keep their file-format capacities");

std::uint32_t Le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

float LeFloat(const std::uint8_t* p)
{
    const std::uint32_t bits = Le32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

class Walker {
public:
    Walker(ChunkReader& reader, Model& model, int& versionNotes)
        : r_(reader), model_(model), versionNotes_(versionNotes)
    {
    }

    // The main chunk's header; false when the data does not begin with one.
    bool ReadMainHeader(ChunkHeader& main)
    {
        if (r_.size - r_.pos < 6)
            return false;
        main = RawHeader();
        if (main.id != kMainChunk)
            return false;
        // The main chunk can hold no more than the file does.
        const std::size_t available = r_.size - (r_.pos - 6);
        if (main.length > available)
            main.length = static_cast<std::uint32_t>(std::min<std::size_t>(available, UINT32_MAX));
        if (main.length < 6)
            main.length = 6;  // nothing to walk
        r_.current = main;
        return true;
    }

    void WalkMainChunks(ChunkHeader& parent)
    {
        ChunkHeader child;
        while (NextChunk(parent, child)) {
            HandleMainChunk(child);
            parent.consumed += child.consumed;
        }
    }

private:
    static bool MainWalkHandles(std::uint16_t id)
    {
        return id == kVersionChunk || id == kEditorChunk || id == kObjectChunk || id == kMaterialChunk;
    }

    void HandleMainChunk(ChunkHeader& child)
    {
        switch (child.id) {
        case kVersionChunk: ReadVersion(child); break;
        case kEditorChunk: ReadEditor(child); break;
        case kObjectChunk: ReadObject(child); break;
        case kMaterialChunk:
            model_.materials.emplace_back();
            model_.materialCount = static_cast<std::int32_t>(model_.materials.size());
            Descend(child, [&] { WalkMaterialChunks(child); });
            break;
        default: SkipRest(child); break;
        }
    }

    std::uint32_t Left(const ChunkHeader& h) const { return h.length > h.consumed ? h.length - h.consumed : 0; }

    // Up to n bytes of h's payload, copied to dst unless it is null; returns how many.
    std::size_t Read(ChunkHeader& h, void* dst, std::size_t n)
    {
        n = std::min({n, static_cast<std::size_t>(Left(h)), r_.size - r_.pos});
        if (dst && n)
            std::memcpy(dst, r_.data + r_.pos, n);
        r_.pos += n;
        h.consumed += static_cast<std::uint32_t>(n);
        return n;
    }

    void SkipRest(ChunkHeader& h) { Read(h, nullptr, Left(h)); }

    bool ReadU16(ChunkHeader& h, std::uint16_t& v)
    {
        std::uint8_t b[2];
        if (Read(h, b, 2) != 2)
            return false;
        v = static_cast<std::uint16_t>(b[0] | b[1] << 8);
        return true;
    }

    ChunkHeader RawHeader()
    {
        const std::uint8_t* p = r_.data + r_.pos;
        r_.pos += 6;
        ChunkHeader h;
        h.id = static_cast<std::uint16_t>(p[0] | p[1] << 8);
        h.length = Le32(p + 2);
        h.consumed = 6;
        return h;
    }

    // Reads the next sub-chunk header inside `parent` into `child`, its length cut to what
    // the parent has left. False, with the parent's remaining bytes passed over, when the
    // parent is done or holds no well-formed chunk any more.
    bool NextChunk(ChunkHeader& parent, ChunkHeader& child)
    {
        const std::uint32_t left = Left(parent);
        if (left == 0)
            return false;
        if (left < 6 || r_.size - r_.pos < 6) {
            SkipRest(parent);
            return false;
        }
        child = RawHeader();
        if (child.length < 6) {
            parent.consumed += 6;
            SkipRest(parent);
            return false;
        }
        child.length = std::min(child.length, left);
        r_.current = child;
        return true;
    }

    template <typename F>
    void Descend(ChunkHeader& chunk, F walk)
    {
        if (r_.depth >= kMaxDepth) {
            SkipRest(chunk);
            return;
        }
        ++r_.depth;
        walk();
        --r_.depth;
    }

    // Bytes up to and including the first zero, or to the chunk's end; the first
    // capacity - 1 of them are kept. Returns the number of bytes read.
    std::size_t ReadName(ChunkHeader& h, char* dst, std::size_t capacity)
    {
        const std::size_t avail = std::min(static_cast<std::size_t>(Left(h)), r_.size - r_.pos);
        const std::uint8_t* start = r_.data + r_.pos;
        const void* zero = std::memchr(start, 0, avail);
        const std::size_t length = zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - start) : avail;
        const std::size_t kept = std::min(length, capacity - 1);
        std::memset(dst, 0, capacity);
        std::memcpy(dst, start, kept);
        return Read(h, nullptr, zero ? length + 1 : length);
    }

    // The whole payload into a text field, cut to the field with its terminator kept.
    void ReadField(ChunkHeader& h, char* dst, std::size_t capacity)
    {
        std::memset(dst, 0, capacity);
        Read(h, dst, capacity - 1);
        SkipRest(h);
    }

    void ReadVersion(ChunkHeader& h)
    {
        std::uint16_t version = 0;
        // Shown once the read is over (ApplyReadEffects): the walk stays free of effects.
        if (ReadU16(h, version) && version > kNewestVersion)
            ++versionNotes_;
        SkipRest(h);
    }

    // The first sub-chunk of the editor data is the mesh version in a 3D Studio file,
    // and is passed over. Exporters that write no mesh version start with a material or
    // an object there, which would be lost (and every later material would shift onto
    // the wrong objects), so a chunk the main walk handles is read like the rest.
    void ReadEditor(ChunkHeader& h)
    {
        if (!NextChunk(h, r_.lookAhead))
            return;
        ChunkHeader first = r_.lookAhead;
        if (MainWalkHandles(first.id) && r_.depth < kMaxDepth)
            Descend(h, [&] { HandleMainChunk(first); });
        else
            SkipRest(first);
        h.consumed += first.consumed;
        Descend(h, [&] { WalkMainChunks(h); });
    }

    void ReadObject(ChunkHeader& h)
    {
        model_.objects.emplace_back();
        model_.objectCount = static_cast<std::int32_t>(model_.objects.size());
        const std::size_t index = model_.objects.size() - 1;
        ReadName(h, model_.objects[index].name, kObjectNameBytes);
        Descend(h, [&] { WalkObjectChunks(index, h); });
    }

    void WalkObjectChunks(std::size_t index, ChunkHeader& parent)
    {
        ChunkHeader child;
        while (NextChunk(parent, child)) {
            MeshObject& object = model_.objects[index];
            switch (child.id) {
            case kMeshChunk: Descend(child, [&] { WalkObjectChunks(index, child); }); break;
            case kVertexChunk: ReadVertexList(object, child); break;
            case kFaceChunk: ReadFaceList(object, child); break;
            case kFaceMaterialChunk: ReadMaterialGroup(object, child); break;
            case kTexCoordChunk: ReadTexCoords(object, child); break;
            default: SkipRest(child); break;
            }
            parent.consumed += child.consumed;
        }
    }

    // `per` floats per element, as many elements as the count says and the chunk holds.
    std::size_t ReadFloatRecords(ChunkHeader& h, std::vector<float>& out, std::size_t per)
    {
        std::uint16_t count = 0;
        if (!ReadU16(h, count)) {
            out.clear();
            return 0;
        }
        const std::size_t avail = std::min(static_cast<std::size_t>(Left(h)), r_.size - r_.pos);
        const std::size_t n = std::min<std::size_t>(count, avail / (4 * per));
        out.resize(n * per);
        const std::uint8_t* p = r_.data + r_.pos;
        for (std::size_t i = 0; i < n * per; ++i)
            out[i] = LeFloat(p + 4 * i);
        Read(h, nullptr, n * per * 4);
        SkipRest(h);  // anything beyond the announced count is not used
        return n;
    }

    void ReadVertexList(MeshObject& object, ChunkHeader& h)
    {
        object.vertexCount = static_cast<std::int32_t>(ReadFloatRecords(h, object.vertices, 3));
    }

    void ReadTexCoords(MeshObject& object, ChunkHeader& h)
    {
        object.texCoordCount = static_cast<std::int32_t>(ReadFloatRecords(h, object.texCoords, 2));
    }

    // Reads only the records; the face material groups that follow them inside the chunk
    // are left for the object walk.
    void ReadFaceList(MeshObject& object, ChunkHeader& h)
    {
        std::uint16_t count = 0;
        if (!ReadU16(h, count)) {
            object.faceCount = 0;
            object.faces.clear();
            object.indices.clear();
            return;
        }
        const std::size_t avail = std::min(static_cast<std::size_t>(Left(h)), r_.size - r_.pos);
        const std::size_t n = std::min<std::size_t>(count, avail / 8);
        object.faces.resize(n * 3);
        object.indices.resize(n * 3);
        const std::uint8_t* p = r_.data + r_.pos;
        for (std::size_t i = 0; i < n; ++i, p += 8) {
            for (std::size_t k = 0; k < 3; ++k) {
                const std::uint16_t v = static_cast<std::uint16_t>(p[2 * k] | p[2 * k + 1] << 8);
                object.faces[3 * i + k] = v;
                object.indices[3 * i + k] = v;
            }
        }
        Read(h, nullptr, n * 8);
        object.faceCount = static_cast<std::int32_t>(n);
    }

    // Every material of that name sets the object's material, so the last one decides;
    // any textured one leaves the object textured.
    void ReadMaterialGroup(MeshObject& object, ChunkHeader& h)
    {
        char name[kMaterialNameBytes];
        ReadName(h, name, sizeof name);
        for (std::size_t i = 0; i < model_.materials.size(); ++i) {
            const Material& material = model_.materials[i];
            if (std::strcmp(material.name, name) == 0) {
                object.materialIndex = static_cast<std::int32_t>(i);
                if (material.textureFile[0] != '\0')
                    object.textured = true;
            }
        }
        SkipRest(h);
    }

    void WalkMaterialChunks(ChunkHeader& parent)
    {
        ChunkHeader child;
        while (NextChunk(parent, child)) {
            Material& material = model_.materials.back();
            switch (child.id) {
            case kMaterialNameChunk: ReadField(child, material.name, sizeof material.name); break;
            case kDiffuseChunk: ReadColourChunk(material, child); break;
            case kTextureMapChunk:
            case kReflectionMapChunk: Descend(child, [&] { WalkMaterialChunks(child); }); break;
            case kMapFileChunk: ReadField(child, material.textureFile, sizeof material.textureFile); break;
            default: SkipRest(child); break;
            }
            parent.consumed += child.consumed;
        }
    }

    // Only the first colour inside the diffuse chunk is read; the chunks after it are left
    // to the material walk. 3D Studio writes byte colours (0011) first; exporters such as
    // assimp's write only float colours (0010, 0013), whose bytes read as bytes would give
    // a random colour, so those are turned into bytes.
    void ReadColourChunk(Material& material, ChunkHeader& h)
    {
        if (!NextChunk(h, r_.lookAhead))
            return;
        if (r_.lookAhead.id == kFloatColourChunk || r_.lookAhead.id == kLinearFloatColourChunk) {
            std::uint8_t floats[12];
            if (Read(r_.lookAhead, floats, sizeof floats) == sizeof floats)
                for (int c = 0; c < 3; ++c) {
                    const float f = LeFloat(floats + 4 * c);
                    // NaN fails both tests and becomes 0.
                    const float scaled = f >= 1.0f ? 255.0f : f > 0.0f ? f * 255.0f + 0.5f : 0.0f;
                    material.colourBytes[c] = static_cast<std::uint8_t>(scaled);
                }
        } else {
            std::uint8_t rgb[3];
            const std::size_t n = Read(r_.lookAhead, rgb, sizeof rgb);
            std::memcpy(material.colourBytes, rgb, n);
        }
        SkipRest(r_.lookAhead);
        h.consumed += r_.lookAhead.consumed;
    }

    ChunkReader& r_;
    Model& model_;
    int& versionNotes_;
};

// A triangle naming a vertex the object does not have can be neither lit nor drawn.
void DropBrokenTriangles(MeshObject& object)
{
    const std::int32_t vertices = object.vertexCount;
    const auto broken = [&](std::size_t j) {
        for (std::size_t k = 0; k < 3; ++k)
            if (object.faces[3 * j + k] >= vertices)
                return true;
        return false;
    };
    const std::size_t triangles = object.faces.size() / 3;
    std::size_t kept = 0;
    for (std::size_t j = 0; j < triangles; ++j) {
        if (broken(j))
            continue;
        for (std::size_t k = 0; k < 3; ++k) {
            object.faces[3 * kept + k] = object.faces[3 * j + k];
            object.indices[3 * kept + k] = object.indices[3 * j + k];
        }
        ++kept;
    }
    object.faces.resize(kept * 3);
    object.indices.resize(kept * 3);
    object.faceCount = static_cast<std::int32_t>(kept);
}

bool HasPrefix(const char* name, const char* prefix) { return std::strncmp(name, prefix, 3) == 0; }

bool HasMaterial(const Model& model, const MeshObject& object)
{
    return object.materialIndex >= 0 && static_cast<std::size_t>(object.materialIndex) < model.materials.size();
}

Material* MaterialOf(Model& model, const MeshObject& object)
{
    return HasMaterial(model, object) ? &model.materials[static_cast<std::size_t>(object.materialIndex)] : nullptr;
}

bool QueuesMask(const Model& model, const MeshObject& object)
{
    return HasMaterial(model, object) && HasPrefix(object.name, "MSK");
}

// Everything that finishing a read leaves in the model alone.
void FinishModel(Model& model)
{
    for (MeshObject& object : model.objects) {
        DropBrokenTriangles(object);
        object.ComputeNormals();
    }

    // The float nearest to 1/255 (bit pattern 0x3B808081), so that 255 gives exactly 1.
    constexpr float kByteScale = 0.003921569f;
    for (Material& material : model.materials)
        material.SetDiffuse(material.colourBytes[0] * kByteScale, material.colourBytes[1] * kByteScale,
                            material.colourBytes[2] * kByteScale, 1.0f);

    for (MeshObject& object : model.objects) {
        object.savedVertices = object.vertices;
        object.noDepthTest = true;
        if (Material* material = MaterialOf(model, object))
            material->isMask = HasPrefix(object.name, "MSK");
        if (HasPrefix(object.name, "BLE"))
            object.blended = true;
        if (HasPrefix(object.name, "ENV"))
            object.envMapped = true;
    }
}

// What a read does beyond the model, in the order a read does it: the version notes met
// during the walk, then the texture names, then the mask loads.
void ApplyReadEffects(Model& model, int versionNotes)
{
    for (int i = 0; i < versionNotes; ++i)
        ShowNote("Let's see will your model work...", "Note");
    for (Material& material : model.materials) {
        if (material.textureFile[0] != '\0')
            material.textureIndex = RegisterTextureName(material.textureFile);
    }
    for (const MeshObject& object : model.objects) {
        if (QueuesMask(model, object))
            model.pendingMaskMaterials.push_back(object.materialIndex);
    }
    QueueMaskLoads(model);
}

int ParseModelData(ChunkReader& reader, Model& model, const std::uint8_t* data, std::size_t size,
                   int& versionNotes)
{
    reader.data = data;
    reader.size = data ? size : 0;
    reader.pos = 0;
    reader.depth = 0;
    Walker walker(reader, model, versionNotes);
    ChunkHeader main;
    if (!walker.ReadMainHeader(main))
        return -1;
    walker.WalkMainChunks(main);
    FinishModel(model);
    return 1;
}

// The file's main chunk as far as the file holds it; empty when the file cannot be opened
// or does not begin with the main chunk.
std::vector<std::uint8_t> ReadMainChunkBytes(const char* path)
{
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file)
        return {};
    // Only the main chunk is ever walked, so nothing past its end is read; the buffer
    // grows with what arrives, not with what the length claims.
    std::vector<std::uint8_t> bytes(6);
    std::size_t wanted = 6;
    if (std::fread(bytes.data(), 1, 6, file) == 6 && (bytes[0] | bytes[1] << 8) == kMainChunk)
        wanted = std::max<std::size_t>(Le32(bytes.data() + 2), 6);
    else
        bytes.clear();
    std::uint8_t block[1 << 16];
    while (bytes.size() < wanted) {
        const std::size_t n = std::fread(block, 1, std::min(sizeof block, wanted - bytes.size()), file);
        if (n == 0)
            break;
        bytes.insert(bytes.end(), block, block + n);
    }
    std::fclose(file);
    return bytes;
}

}  // namespace

int ReadModelData(ChunkReader& reader, Model& model, const std::uint8_t* data, std::size_t size)
{
    int versionNotes = 0;
    const int result = ParseModelData(reader, model, data, size, versionNotes);
    if (result == 1)
        ApplyReadEffects(model, versionNotes);
    return result;
}

int ReadModelFile(ChunkReader& reader, Model& model, const char* path)
{
    const std::vector<std::uint8_t> bytes = ReadMainChunkBytes(path);
    if (bytes.empty())
        return -1;
    const int result = ReadModelData(reader, model, bytes.data(), bytes.size());
    reader.data = nullptr;
    reader.size = 0;
    return result;
}

std::unique_ptr<ParsedModel> ParseModelFile(const char* path)
{
    auto parsed = std::make_unique<ParsedModel>();
    const std::vector<std::uint8_t> bytes = ReadMainChunkBytes(path);
    if (!bytes.empty()) {
        ChunkReader reader;
        parsed->result = ParseModelData(reader, parsed->model, bytes.data(), bytes.size(), parsed->versionNotes);
    }
    return parsed;
}

namespace {

template <typename Parsed>
void LoadParsedInto(Parsed&& parsed, Model& model)
{
    if (parsed.result != 1)
        return;  // a read that failed left the model as it was and did nothing
    model.objects = std::forward<Parsed>(parsed).model.objects;
    model.materials = std::forward<Parsed>(parsed).model.materials;
    model.objectCount = parsed.model.objectCount;
    model.materialCount = parsed.model.materialCount;
    ApplyReadEffects(model, parsed.versionNotes);
}

}  // namespace

int CountMaskLoads(const ParsedModel& parsed)
{
    if (parsed.result != 1)
        return 0;
    int count = 0;
    for (const MeshObject& object : parsed.model.objects)
        count += QueuesMask(parsed.model, object) ? 1 : 0;
    return count;
}

void LoadParsedModel(const ParsedModel& parsed, Model& model) { LoadParsedInto(parsed, model); }

void LoadParsedModel(ParsedModel&& parsed, Model& model) { LoadParsedInto(std::move(parsed), model); }

bool Model::Load(const char* path)
{
    ChunkReader reader;
    return ReadModelFile(reader, *this, path) == 1;
}

bool Model::LoadFromMemory(const std::uint8_t* data, std::size_t size)
{
    ChunkReader reader;
    return ReadModelData(reader, *this, data, size) == 1;
}
