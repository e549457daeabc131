/*
 * Keys sit in a ring: with m_first at 13 and 4 held, the next push lands in slot 2.
 */
#include "platform/key_buffer.h"

bool KeyBuffer::push(std::uint8_t code) {
    if (m_count == capacity) return false;
    m_codes[(m_first + m_count) % capacity] = code;
    ++m_count;
    return true;
}

std::uint8_t KeyBuffer::pop() {
    std::uint8_t const code = m_codes[m_first];
    m_first = (m_first + 1) % capacity;
    --m_count;
    return code;
}
