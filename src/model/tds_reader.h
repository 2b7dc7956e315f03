// tds_reader.h: the 3DS reader's state, shared by Model::Load and the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/model.h"

struct ChunkHeader {
    std::uint16_t id = 0;
    std::uint32_t length = 0;    // the whole chunk, header included
    std::uint32_t consumed = 0;  // bytes of the chunk read so far
};

// One read of one file. The file is read into memory whole, so every chunk length can be
// held against what is really there.
struct ChunkReader {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    ChunkHeader current;
    ChunkHeader lookAhead;
    int depth = 0;  // chunks currently being walked
};

// Reads the file at `path` into `model`: 1 when it was read and finished, -1 when it does
// not begin with the main chunk (or cannot be opened).
int ReadModelFile(ChunkReader& reader, Model& model, const char* path);

// The same over bytes in memory.
int ReadModelData(ChunkReader& reader, Model& model, const std::uint8_t* data, std::size_t size);

// Puts a model with "MSK" objects in the queue of LoadPendingMaskTextures.
void QueueMaskLoads(Model& model);

// One file read and finished with nothing done outside the model yet: no texture name
// registered (every textureIndex is 0), no mask load queued, no note shown. Parsing
// touches no shared state, so it may run on any thread; the same parse can then stand in
// for any number of reads of that file. (Moving, assigning or destroying a Model does
// touch the queue of mask loads: hand the parse to the main thread before doing so.)
struct ParsedModel {
    int result = -1;       // as ReadModelFile
    int versionNotes = 0;  // version chunks newer than the reader knows: one note each
    Model model;
};
std::unique_ptr<ParsedModel> ParseModelFile(const char* path);

// What reading the parsed file into a freshly constructed `model` would leave and do, in
// the same order: the parse's records copied in, then its notes, its texture names
// registered, its "MSK" objects queued for their mask image. The rvalue form moves the
// records out of a parse that is not needed again.
void LoadParsedModel(const ParsedModel& parsed, Model& model);
void LoadParsedModel(ParsedModel&& parsed, Model& model);

// How many mask images a read of the parsed file queues (one per "MSK" object).
int CountMaskLoads(const ParsedModel& parsed);
