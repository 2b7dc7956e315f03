// model_data.cpp: placing, turning, morphing and restoring models; pending mask loads.
#include <algorithm>
#include <cstring>
#include <utility>

#include "image/texture_table.h"
#include "model/model.h"
#include "model/tds_reader.h"
#include "render/render.h"

namespace {

// Morphing here can be undone: MorphToward saves an object's positions before overwriting them and
// flags the object, and RestoreVertices copies them back. Separately, one shared list holds the
// addresses of models whose materials still wait for a mask texture. QueueMaskLoads adds a model,
// the move, assignment and destruction code keeps those addresses current, and
// LoadPendingMaskTextures loads the textures and empties the list.
constexpr int kLinearFilter = render::kLinearFilter;

// Models whose "MSK" objects wait for LoadPendingMaskTextures, in load order.
struct ModelLoadingState {
    std::vector<Model*> awaitingMasks;
};
// Models held by other files' static objects are destroyed at exit, possibly after this
// file's statics: the list therefore lives until the process ends.
ModelLoadingState& ModelLoading = *new ModelLoadingState;

// Compares addresses without reading the model, and does nothing when the model is not queued.
void Forget(Model* model)
{
    auto& list = ModelLoading.awaitingMasks;
    list.erase(std::remove(list.begin(), list.end(), model), list.end());
}

// Swaps the address in place, so the load order stays as it was and nothing is allocated, which
// suits the noexcept moves that call it.
void TakeOver(Model* from, Model* to)
{
    std::replace(ModelLoading.awaitingMasks.begin(), ModelLoading.awaitingMasks.end(), from, to);
}

}  // namespace

void Material::SetDiffuse(float r, float g, float b, float a)
{
    diffuse[0] = r;
    diffuse[1] = g;
    diffuse[2] = b;
    diffuse[3] = a;
}

void MeshObject::RestoreVertices()
{
    if (!morphed)
        return;
    morphed = false;
    // The shorter length bounds the copy if the two arrays differ in size.
    const std::size_t n = std::min(vertices.size(), savedVertices.size());
    std::copy(savedVertices.begin(), savedVertices.begin() + static_cast<std::ptrdiff_t>(n),
              vertices.begin());
}

// A copy is a separate model: it does not inherit the original's place in the queue of
// pending mask loads (only the model that was loaded gets its masks).
Model::Model(const Model& other)
    : objects(other.objects),
      materials(other.materials),
      position(other.position),
      objectCount(other.objectCount),
      materialCount(other.materialCount)
{
}

// Being noexcept lets a growing std::vector<Model> move its elements; copying them instead would
// lose their places in the queue.
Model::Model(Model&& other) noexcept
    : objects(std::move(other.objects)),
      materials(std::move(other.materials)),
      position(other.position),
      objectCount(other.objectCount),
      materialCount(other.materialCount),
      pendingMaskMaterials(std::move(other.pendingMaskMaterials))
{
    // Moving the vectors leaves these plain integers unchanged, so they are zeroed to match the
    // emptied source.
    other.objectCount = 0;
    other.materialCount = 0;
    other.pendingMaskMaterials.clear();
    TakeOver(&other, this);
}

Model& Model::operator=(const Model& other)
{
    if (this != &other) {
        // The queued material indices belong to the materials about to be replaced, so the old
        // place in the queue goes too.
        Forget(this);
        objects = other.objects;
        materials = other.materials;
        position = other.position;
        objectCount = other.objectCount;
        materialCount = other.materialCount;
        pendingMaskMaterials.clear();
    }
    return *this;
}

Model& Model::operator=(Model&& other) noexcept
{
    if (this != &other) {
        // Must come before TakeOver, or a target that was already queued would end up in the list
        // twice.
        Forget(this);
        objects = std::move(other.objects);
        materials = std::move(other.materials);
        position = other.position;
        objectCount = other.objectCount;
        materialCount = other.materialCount;
        pendingMaskMaterials = std::move(other.pendingMaskMaterials);
        other.objectCount = 0;
        other.materialCount = 0;
        other.pendingMaskMaterials.clear();
        TakeOver(&other, this);
    }
    return *this;
}

// Without this the list would keep a dangling pointer for LoadPendingMaskTextures to follow.
Model::~Model() { Forget(this); }

void Model::SetRotation(float rx, float ry, float rz)
{
    for (MeshObject& object : objects) {
        object.rotation[0] = rx;
        object.rotation[1] = ry;
        object.rotation[2] = rz;
    }
}

Vector3 Model::GetPosition() const { return position; }

// Each call saves the positions it starts from, so call RestoreVertices between calls to blend
// from the unmorphed shape again.
void Model::MorphToward(const Model& other, float t)
{
    for (std::size_t i = 0; i < objects.size(); ++i) {
        MeshObject& object = objects[i];
        const std::size_t floats = std::min(object.vertices.size(),
                                            static_cast<std::size_t>(std::max(object.vertexCount, 0)) * 3);
        object.savedVertices.resize(std::max(object.savedVertices.size(), floats));
        // Vertices the other model does not have stay where they are.
        const std::vector<float>* target = i < other.objects.size() ? &other.objects[i].vertices : nullptr;
        // With 4 vertices here and 3 in the other object, 9 of the 12 floats are blended.
        const std::size_t blended = target ? std::min(floats, target->size()) : 0;
        for (std::size_t k = 0; k < floats; ++k) {
            const float p = object.vertices[k];
            object.savedVertices[k] = p;
            if (k < blended) {
                const double q = (*target)[k];
                // Linear blend: p = 2, q = 6 and t = 0.25 give 3; t = 0 keeps p and t = 1 gives q.
                object.vertices[k] = static_cast<float>((q - p) * t + p);
            }
        }
        object.morphed = true;
    }
}

void Model::RestoreVertices()
{
    for (MeshObject& object : objects)
        object.RestoreVertices();
}

// The search keeps a model from being listed twice.
void QueueMaskLoads(Model& model)
{
    if (!model.pendingMaskMaterials.empty() &&
        std::find(ModelLoading.awaitingMasks.begin(), ModelLoading.awaitingMasks.end(), &model) ==
            ModelLoading.awaitingMasks.end())
        ModelLoading.awaitingMasks.push_back(&model);
}

void LoadPendingMaskTextures()
{
    for (Model* model : ModelLoading.awaitingMasks) {
        for (std::int32_t index : model->pendingMaskMaterials) {
            // Loaded before the index is checked, so an entry without a valid material still takes
            // its texture.
            const std::int32_t texture = LoadTexture(kMaskImageName, kLinearFilter);
            if (index >= 0 && static_cast<std::size_t>(index) < model->materials.size())
                model->materials[static_cast<std::size_t>(index)].maskTexture = texture;
        }
        model->pendingMaskMaterials.clear();
    }
    ModelLoading.awaitingMasks.clear();
}

void ResetModelLoading()
{
    // Cleared through the list while it still names the models; otherwise a later QueueMaskLoads
    // could queue their old entries again.
    for (Model* model : ModelLoading.awaitingMasks)
        model->pendingMaskMaterials.clear();
    ModelLoading = {};
}
