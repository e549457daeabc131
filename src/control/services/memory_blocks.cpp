/*
 * Blocks come from a replaceable source but go back through delete[], so a source must hand out
 * new[] memory or null.
 */
#include "control/services/memory_blocks.h"

#include <initializer_list>
#include <new>

std::uint8_t* g_screen_save = nullptr;
std::uint8_t* g_frame_buffer = nullptr;
std::uint8_t* g_texture = nullptr;

namespace {

std::uint8_t* from_heap(std::size_t bytes) { return new (std::nothrow) std::uint8_t[bytes]; }

BlockSource g_block_source = from_heap;

}  // namespace

void set_block_source_for_tests(BlockSource source) { g_block_source = source ? source : from_heap; }

std::uint8_t* obtain_block(std::size_t bytes) { return g_block_source(bytes); }

void release_block(std::uint8_t*& block) {
    delete[] block;
    // Null marks the block as released, so release_blocks_left skips it and a second delete[] does
    // nothing.
    block = nullptr;
}

void release_blocks_left() {
    for (std::uint8_t** block : {&g_screen_save, &g_frame_buffer, &g_texture}) {
        if (*block) release_block(*block);
    }
}
