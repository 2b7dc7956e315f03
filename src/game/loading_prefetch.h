// loading_prefetch.h: reads the models and pictures of loading on a second thread while
// the main thread opens the window.
//
// The worker parses every model file once and decodes, in the order loading will upload
// them, the pictures those models name and the ones loading asks for by name. The main
// thread takes each result when its load step comes (waiting if the worker is not there
// yet) and does what touches shared state itself, at the moment it always did: texture
// name registration, mask queueing, notes, messages and every GL call. Whatever was not
// prefetched is read the ordinary way, so the prefetch changes timing and nothing else.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct Model;

// What loading reads, in its order.
struct LoadingPlan {
    std::vector<std::string> modelFiles;    // one entry per Load, repeats included
    std::vector<std::string> textureFiles;  // loaded by name after the registered ones and the masks
};

struct LoadingPrefetchOptions {
    bool threadAllowed = true;  // false: act as if no thread could be had
    // Decoded pictures the worker may hold before the main thread takes them. The real
    // data (about 6.5 MB decoded) fits several times over; a large mod makes the worker
    // wait rather than hold it all.
    std::size_t heldPixelBudget = std::size_t{24} << 20;
};
extern LoadingPrefetchOptions PrefetchOptions;  // tests change it

// Starts the worker. False when no thread could be had: then nothing is prefetched and
// every load reads its file itself.
bool StartLoadingPrefetch(const LoadingPlan& plan);

// Loads `path` into a freshly constructed `model` exactly as model.Load(path) would.
void LoadModelPrefetched(Model& model, const char* path);

// Waits for the worker, frees whatever nobody took, and stops handing out pictures.
// Loading calls it once its last picture is loaded; harmless when nothing was started.
void FinishLoadingPrefetch();
