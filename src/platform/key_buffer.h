#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The BIOS keyboard buffer: 15 keys, oldest first; a key typed into a full buffer is lost.
class KeyBuffer {
public:
    static constexpr std::size_t capacity = 15;

    bool push(std::uint8_t code);  // false when the buffer was full and the key was dropped
    std::uint8_t pop();            // the oldest key; the buffer must not be empty
    bool empty() const { return m_count == 0; }
    std::size_t size() const { return m_count; }
    void clear() { m_count = 0; }

private:
    std::array<std::uint8_t, capacity> m_codes{};
    std::size_t m_first = 0;
    std::size_t m_count = 0;
};
