// tds_writer.cpp: little-endian chunk output and the usual layout of a modeller's 3DS file.
#include "tds_writer.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace tds {

// Builds 3DS data in one growing byte buffer and writes it to disk in a single pass. Opening a
// chunk appends its id and a zero length and pushes its offset on a stack; closing pops the offset
// and patches the length, so sizes need not be known beforehand and chunks must close in reverse
// order of opening. The functions for materials, objects and scenes are nested sequences of such
// calls. Counts are stored in 16 bits, and larger ones throw.
std::size_t Writer::Begin(std::uint16_t id)
{
    const std::size_t at = bytes_.size();
    U16(id);
    U32(0);
    open_.push_back(at);
    return at;
}

void Writer::End()
{
    if (open_.empty())
        throw std::logic_error("tds::Writer::End without Begin");
    const std::size_t at = open_.back();
    // The length counts the chunk's own 6-byte header and all nested chunks: one holding a single
    // 16-bit value gets 8.
    EndWithLength(static_cast<std::uint32_t>(bytes_.size() - at));
}

void Writer::EndWithLength(std::uint32_t length)
{
    if (open_.empty())
        throw std::logic_error("tds::Writer::EndWithLength without Begin");
    const std::size_t at = open_.back();
    open_.pop_back();
    // The length field follows the two-byte id.
    PatchU32(at + 2, length);
}

void Writer::RawHeader(std::uint16_t id, std::uint32_t length)
{
    U16(id);
    U32(length);
}

void Writer::Chunk(std::uint16_t id, const std::vector<std::uint8_t>& payload)
{
    RawHeader(id, static_cast<std::uint32_t>(payload.size() + 6));
    Bytes(payload.data(), payload.size());
}

void Writer::U8(std::uint8_t v) { bytes_.push_back(v); }

void Writer::U16(std::uint16_t v)
{
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Shifting puts the lowest byte first whatever the host's byte order.
void Writer::U32(std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes_.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Writer::F32(float v)
{
    std::uint32_t bits;
    // Copies the bit pattern rather than converting the value: 1.0f becomes 0x3F800000.
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
}

// `data` must not point into this writer's own buffer, which may move as it grows.
void Writer::Bytes(const void* data, std::size_t size)
{
    if (size == 0)
        return;
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
}

void Writer::Name(const std::string& s)
{
    Bytes(s.data(), s.size());
    U8(0);
}

// Overwrites in place and never extends the buffer; when it throws, nothing has been changed.
void Writer::PatchU32(std::size_t offset, std::uint32_t v)
{
    if (offset + 4 > bytes_.size())
        throw std::out_of_range("tds::Writer::PatchU32 past the end");
    for (int i = 0; i < 4; ++i)
        bytes_[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Chunks still open stay on the stack, so closing one whose length field is still cut off makes
// PatchU32 throw.
void Writer::Truncate(std::size_t size)
{
    if (size < bytes_.size())
        bytes_.resize(size);
}

bool Writer::Save(const std::string& path) const
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = bytes_.empty() || std::fwrite(bytes_.data(), 1, bytes_.size(), f) == bytes_.size();
    // fclose comes first so that the file is closed even after a failed write. Its result counts
    // because buffered data may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

// Numbers the triangles present at the time of the call, so fill `faces` first; triangles added
// later are not in the group. Each call appends another group.
void Object::UseMaterial(const std::string& material)
{
    FaceGroup group{material, {}};
    const std::size_t triangles = faces.size() / 3;
    for (std::size_t i = 0; i < triangles; ++i)
        group.faces.push_back(static_cast<std::uint16_t>(i));
    groups.push_back(std::move(group));
}

namespace {

// The strength and the file name are chunks inside the map chunk. For "A.BMP" they take 8 and 12
// bytes, so the outer length is 26.
void WriteMap(Writer& w, std::uint16_t id, const std::string& file)
{
    w.Begin(id);
    w.Begin(kPercentI);  // map strength 100%
    w.U16(100);
    w.End();
    w.Begin(kMapFileName);
    w.Name(file);
    w.End();
    w.End();
}

void WriteColour24(Writer& w, std::uint16_t id, const std::uint8_t rgb[3])
{
    w.Begin(id);
    w.Begin(kColour24);
    w.Bytes(rgb, 3);
    w.End();
    w.End();
}

// Throws instead of letting a count wrap: 65536 would be stored as 0. The caller's chunks are
// still open at that point, so the writer's contents are incomplete afterwards.
std::uint16_t Count16(std::size_t n, const char* what)
{
    if (n > 0xFFFF)
        throw std::length_error(std::string("3DS objects hold at most 65535 ") + what);
    return static_cast<std::uint16_t>(n);
}

}  // namespace

void WriteMaterial(Writer& w, const Material& m)
{
    w.Begin(kMaterial);
    w.Begin(kMatName);
    w.Name(m.name);
    w.End();
    const std::uint8_t ambient[3] = {0, 0, 0};
    WriteColour24(w, kMatAmbient, ambient);
    WriteColour24(w, kMatDiffuse, m.diffuse);
    const std::uint8_t specular[3] = {229, 229, 229};
    WriteColour24(w, kMatSpecular, specular);
    if (!m.textureFile.empty())
        WriteMap(w, kMatTexMap, m.textureFile);
    if (!m.reflectionFile.empty())
        WriteMap(w, kMatReflectionMap, m.reflectionFile);
    w.End();
}

void WriteObject(Writer& w, const Object& o)
{
    // Checked before the first byte is written, so this failure leaves the writer as it was.
    if (o.vertices.size() % 3 || o.faces.size() % 3 || o.texCoords.size() % 2)
        throw std::invalid_argument("tds::Object arrays must hold whole triples / pairs");
    w.Begin(kNamedObject);
    // The name stands directly after the header, without a chunk of its own; the mesh chunk starts
    // after its terminating zero.
    w.Name(o.name);
    w.Begin(kTriMesh);

    w.Begin(kVertexList);
    w.U16(Count16(o.vertices.size() / 3, "vertices"));
    for (float v : o.vertices)
        w.F32(v);
    w.End();

    if (!o.texCoords.empty()) {
        w.Begin(kTexCoords);
        w.U16(Count16(o.texCoords.size() / 2, "texture coordinates"));
        for (float v : o.texCoords)
            w.F32(v);
        w.End();
    }

    w.Begin(kLocalAxes);  // identity axes, origin at 0
    // Rows 0 to 2 form the identity; row 3 never equals a column, so the origin comes out as
    // zeros.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            w.F32(row == col ? 1.0f : 0.0f);
    w.End();

    w.Begin(kFaceList);
    const std::size_t triangles = o.faces.size() / 3;
    w.U16(Count16(triangles, "triangles"));
    for (std::size_t i = 0; i < triangles; ++i) {
        w.U16(o.faces[3 * i]);
        w.U16(o.faces[3 * i + 1]);
        w.U16(o.faces[3 * i + 2]);
        w.U16(7);  // all three edges visible
    }
    // The groups and smoothing masks are nested in the face list, after its triangles, so that
    // chunk stays open until both are written.
    for (const FaceGroup& g : o.groups) {
        w.Begin(kFaceMaterial);
        w.Name(g.material);
        w.U16(Count16(g.faces.size(), "triangles"));
        for (std::uint16_t f : g.faces)
            w.U16(f);
        w.End();
    }
    if (!o.smoothing.empty()) {
        w.Begin(kSmoothGroup);
        // The chunk stores no count, so it must hold exactly one mask per triangle: missing masks
        // become 0 and surplus ones are dropped.
        for (std::size_t i = 0; i < triangles; ++i)
            w.U32(i < o.smoothing.size() ? o.smoothing[i] : 0);
        w.End();
    }
    w.End();  // face list

    w.End();  // triangle mesh
    w.End();  // named object
}

// Materials come before the objects that refer to them by name. An empty scene still yields 42
// bytes: two 6-byte headers and three 10-byte chunks.
std::vector<std::uint8_t> WriteScene(const Scene& scene)
{
    Writer w;
    w.Begin(kMain);
    w.Begin(kVersion);
    w.U32(scene.version);
    w.End();
    w.Begin(kEditor);
    w.Begin(kMeshVersion);
    w.U32(3);
    w.End();
    for (const Material& m : scene.materials)
        WriteMaterial(w, m);
    w.Begin(kMasterScale);
    w.F32(1.0f);
    w.End();
    for (const Object& o : scene.objects)
        WriteObject(w, o);
    w.End();  // editor
    w.End();  // main
    return w.Data();
}

bool SaveScene(const Scene& scene, const std::string& path)
{
    // The scene is laid out before the file is opened, so an exception from bad data leaves an
    // existing file untouched.
    const std::vector<std::uint8_t> bytes = WriteScene(scene);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace tds
