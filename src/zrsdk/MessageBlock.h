#pragma once

#include "zrsdk/DataBlock.h"

#include <cstdint>

// The media layer's message block: a window (read to write position) on a shared data block.
// Blocks chain through `cont` into one message and link through prev/next into queues.
struct msgb {
    msgb* prev = nullptr;
    msgb* next = nullptr;
    msgb* cont = nullptr;
    datab* data = nullptr;
    uint8_t* readPos = nullptr;
    uint8_t* writePos = nullptr;

    // A zeroed block with no data. None when memory runs out.
    static msgb* make();
    // A second block on the same data with the same positions; the data's count goes up.
    static msgb* dup(msgb* block);
    // Frees one block, letting go of its data.
    static void freeBlock(msgb* block);
    // Frees a block with every block chained after it.
    static void freeMessage(msgb* block);
};
