// tds_reader.h: the 3DS reader's state, shared by Model::Load and the tests.
#pragma once

#include <cstddef>
#include <cstdint>

struct Model;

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
