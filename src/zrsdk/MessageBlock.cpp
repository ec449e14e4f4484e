/*
 * Creates, duplicates and frees message blocks, pairing each reference a block holds on its data
 * with one release.
 */
#include "zrsdk/MessageBlock.h"

#include <new>

msgb* msgb::make() { return new (std::nothrow) msgb; }

msgb* msgb::dup(msgb* block)
{
    msgb* copy = make();
    if (!copy)
        return nullptr;
    copy->data = block->data;
    copy->readPos = block->readPos;
    copy->writePos = block->writePos;
    if (copy->data)
        copy->data->retain();
    return copy;
}

void msgb::freeBlock(msgb* block)
{
    if (!block)
        return;
    if (block->data)
        block->data->release();
    delete block;
}

void msgb::freeMessage(msgb* block)
{
    while (block) {
        // The link is read first, because freeBlock deletes the block that holds it.
        msgb* next = block->cont;
        freeBlock(block);
        block = next;
    }
}
