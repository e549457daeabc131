#pragma once
// The three blocks the program works in, obtained at start and released at the normal end.

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t screen_save_bytes = 4000;
inline constexpr std::size_t frame_buffer_bytes = 64000;
inline constexpr std::size_t texture_bytes = 65536;

extern std::uint8_t* g_screen_save;   // the saved 80x25 text screen
extern std::uint8_t* g_frame_buffer;  // the off-screen 320x200 picture
extern std::uint8_t* g_texture;       // the 256x256 background texture, read as signed bytes

// Where the blocks come from: the heap, unless a test puts another source in (nullptr means "not obtained").
using BlockSource = std::uint8_t* (*)(std::size_t bytes);
void set_block_source_for_tests(BlockSource source);  // nullptr restores the heap

std::uint8_t* obtain_block(std::size_t bytes);
void release_block(std::uint8_t*& block);

// Releases the blocks an early exit left obtained; those the program released itself are not touched again.
void release_blocks_left();
