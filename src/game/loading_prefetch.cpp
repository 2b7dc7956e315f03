// loading_prefetch.cpp: the loading prefetch's worker and the main thread's side of it.
#include "game/loading_prefetch.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "image/image.h"
#include "image/texture_table.h"
#include "model/model.h"
#include "model/tds_reader.h"

LoadingPrefetchOptions PrefetchOptions;

namespace {

struct ModelEntry {
    std::string path;
    int usesLeft = 0;  // Loads still to come; the last one takes the parse over
    bool done = false;
    // Set by the worker before `done`, read by the main thread after it.
    std::unique_ptr<ParsedModel> parsed;
    std::vector<std::string> textureNames;  // the materials' names, in registration order
    int maskLoads = 0;
};

struct ImageEntry {
    std::string name;
    bool done = false;
    bool taken = false;
    Image image;
    TextureRead outcome = TextureRead::Unreadable;
    std::size_t bytes = 0;
};

// Everything one loading's prefetch knows; FinishLoadingPrefetch resets it whole.
struct PrefetchWork {
    bool active = false;
    bool stop = false;
    bool workerEnded = false;  // finished or gave up: nothing more will arrive
    bool mainWaiting = false;  // the main thread waits for a picture; the budget yields

    std::vector<std::string> modelLoads;   // the plan's model files, one per Load
    std::vector<ModelEntry> models;        // one per distinct file, in first-use order
    std::vector<std::string> registered;   // the registry as it stood at the start
    std::vector<std::string> textureFiles;
    bool imagesListed = false;
    std::vector<ImageEntry> images;  // in the order loading takes them
    std::size_t heldBytes = 0;
    std::size_t budget = 0;
};

struct LoadingPrefetchState : PrefetchWork {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread worker;
};
LoadingPrefetchState Prefetch;

std::size_t PixelBytesOf(const Image& image)
{
    return image.pixels.capacity();
}

ModelEntry* FindModel(const std::string& path)
{
    for (ModelEntry& entry : Prefetch.models)
        if (entry.path == path)
            return &entry;
    return nullptr;
}

// The pictures loading will ask for, in its order: every registered name (those there
// at the start, then each model's new names, as registration will add them), one mask
// image per "MSK" object of every Load, then the plan's named files.
std::vector<ImageEntry> ListImages()
{
    std::vector<std::string> names = Prefetch.registered;
    int maskLoads = 0;
    for (const std::string& path : Prefetch.modelLoads) {
        const ModelEntry* entry = FindModel(path);
        maskLoads += entry->maskLoads;
        for (const std::string& name : entry->textureNames) {
            if (names.size() < static_cast<std::size_t>(kTextureSlots) &&
                std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    }
    names.insert(names.end(), static_cast<std::size_t>(maskLoads), kMaskImageName);
    names.insert(names.end(), Prefetch.textureFiles.begin(), Prefetch.textureFiles.end());

    std::vector<ImageEntry> images(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        images[i].name = std::move(names[i]);
    return images;
}

// Only builds records and reads files: the Models it makes are handed over, not moved or
// destroyed here, since that would touch the queue of mask loads.
void RunWorker()
{
    for (std::size_t i = 0; i < Prefetch.models.size(); ++i) {
        std::unique_ptr<ParsedModel> parsed = ParseModelFile(Prefetch.models[i].path.c_str());
        std::vector<std::string> names;
        if (parsed->result == 1) {
            for (const Material& material : parsed->model.materials)
                if (material.textureFile[0] != '\0')
                    names.emplace_back(material.textureFile);
        }
        const int maskLoads = CountMaskLoads(*parsed);
        std::lock_guard<std::mutex> lock(Prefetch.mutex);
        ModelEntry& entry = Prefetch.models[i];
        entry.parsed = std::move(parsed);
        entry.textureNames = std::move(names);
        entry.maskLoads = maskLoads;
        entry.done = true;
        Prefetch.changed.notify_all();
        if (Prefetch.stop)
            return;
    }

    std::vector<ImageEntry> listed = ListImages();
    {
        std::lock_guard<std::mutex> lock(Prefetch.mutex);
        Prefetch.images = std::move(listed);
        Prefetch.imagesListed = true;
        Prefetch.changed.notify_all();
    }

    for (std::size_t i = 0;; ++i) {
        std::string name;
        {
            std::unique_lock<std::mutex> lock(Prefetch.mutex);
            Prefetch.changed.wait(lock, [] {
                return Prefetch.stop || Prefetch.mainWaiting || Prefetch.heldBytes < Prefetch.budget;
            });
            if (Prefetch.stop || i >= Prefetch.images.size())
                return;
            if (Prefetch.images[i].taken)
                continue;
            name = Prefetch.images[i].name;
        }
        Image image;
        const TextureRead outcome = ReadTextureFile(name.c_str(), image);
        std::lock_guard<std::mutex> lock(Prefetch.mutex);
        ImageEntry& entry = Prefetch.images[i];
        entry.image = std::move(image);
        entry.outcome = outcome;
        entry.bytes = PixelBytesOf(entry.image);
        entry.done = true;
        Prefetch.heldBytes += entry.bytes;
        Prefetch.changed.notify_all();
    }
}

void WorkerMain()
{
    try {
        RunWorker();
    } catch (...) {
        // Out of memory, most likely: whatever was not prefetched is read on the main
        // thread, which will meet the same trouble where loading always did.
    }
    std::lock_guard<std::mutex> lock(Prefetch.mutex);
    Prefetch.workerEnded = true;
    Prefetch.changed.notify_all();
}

// The image source LoadTexture asks: the first picture of that name nobody has taken.
bool TakePrefetchedImage(const char* fileName, Image& image, TextureRead& outcome)
{
    std::unique_lock<std::mutex> lock(Prefetch.mutex);
    Prefetch.changed.wait(lock, [] { return Prefetch.imagesListed || Prefetch.workerEnded; });
    auto entry = std::find_if(Prefetch.images.begin(), Prefetch.images.end(), [&](const ImageEntry& e) {
        return !e.taken && e.name == fileName;
    });
    if (entry == Prefetch.images.end())
        return false;
    Prefetch.mainWaiting = true;
    Prefetch.changed.notify_all();
    Prefetch.changed.wait(lock, [&] { return entry->done || Prefetch.workerEnded; });
    Prefetch.mainWaiting = false;
    entry->taken = true;
    if (!entry->done)
        return false;
    image = std::move(entry->image);
    outcome = entry->outcome;
    Prefetch.heldBytes -= entry->bytes;
    Prefetch.changed.notify_all();
    return true;
}

}  // namespace

bool StartLoadingPrefetch(const LoadingPlan& plan)
{
    FinishLoadingPrefetch();
    Prefetch.modelLoads = plan.modelFiles;
    for (const std::string& path : plan.modelFiles) {
        if (ModelEntry* entry = FindModel(path)) {
            ++entry->usesLeft;
        } else {
            Prefetch.models.emplace_back();
            Prefetch.models.back().path = path;
            Prefetch.models.back().usesLeft = 1;
        }
    }
    for (std::int32_t i = 0; i < TextureNameRegistry.count; ++i)
        Prefetch.registered.emplace_back(TextureNameRegistry.names[static_cast<std::size_t>(i)].data());
    Prefetch.textureFiles = plan.textureFiles;
    Prefetch.budget = PrefetchOptions.heldPixelBudget;

    // Decided before any thread is asked for: builds without exception handling (the
    // browser's) could not catch the refusal.
    if (!PrefetchOptions.threadAllowed) {
        FinishLoadingPrefetch();
        return false;
    }
    try {
        Prefetch.worker = std::thread(WorkerMain);
    } catch (const std::system_error&) {
        FinishLoadingPrefetch();
        return false;
    }
    Prefetch.active = true;
    TextureTable.imageSource = TakePrefetchedImage;
    return true;
}

void LoadModelPrefetched(Model& model, const char* path)
{
    ModelEntry* entry = Prefetch.active && path ? FindModel(path) : nullptr;
    if (!entry || entry->usesLeft == 0) {
        model.Load(path);
        return;
    }
    {
        std::unique_lock<std::mutex> lock(Prefetch.mutex);
        Prefetch.changed.wait(lock, [&] { return entry->done || Prefetch.workerEnded; });
        if (!entry->done) {
            lock.unlock();
            model.Load(path);
            return;
        }
    }
    // The worker is done with this entry: what follows needs no lock.
    if (--entry->usesLeft > 0) {
        LoadParsedModel(*entry->parsed, model);
    } else {
        LoadParsedModel(std::move(*entry->parsed), model);
        entry->parsed.reset();
    }
}

void FinishLoadingPrefetch()
{
    if (Prefetch.worker.joinable()) {
        {
            std::lock_guard<std::mutex> lock(Prefetch.mutex);
            Prefetch.stop = true;
            Prefetch.changed.notify_all();
        }
        Prefetch.worker.join();
    }
    if (TextureTable.imageSource == TakePrefetchedImage)
        TextureTable.imageSource = nullptr;
    static_cast<PrefetchWork&>(Prefetch) = PrefetchWork{};
}
