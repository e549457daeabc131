/*
 * Derives a terminal's colour depth and picture protocol from environment variables and the answer
 * to the device-attributes query. That answer is first cut out of the incoming bytes by
 * take_device_attributes, then passed as text to terminal_looks, which searches it for sixel
 * support. An empty answer is acceptable and simply rules sixel out. No state is kept between
 * calls.
 */
#include "platform/terminal/terminal_looks.h"

namespace {

bool says_sixel(std::string_view attributes) {
    // "\x1b[?" then numbers separated by ';', then 'c': 4 is sixel graphics.
    if (attributes.size() < 4) return false;
    // Drops the three bytes of the prefix and the final 'c': "\x1b[?62;4;22c" leaves "62;4;22".
    // Whole numbers are compared, so 14 or 42 does not pass for 4.
    std::string_view parameters = attributes.substr(3, attributes.size() - 4);
    while (!parameters.empty()) {
        std::size_t const end = parameters.find(';');
        if (parameters.substr(0, end) == "4") return true;
        if (end == std::string_view::npos) break;
        parameters.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace

TerminalLooks terminal_looks(EnvironmentLookup const& environment, std::string_view device_attributes,
                             TerminalGraphics asked) {
    std::string const term = environment("TERM").value_or("");
    std::string const colour_term = environment("COLORTERM").value_or("");
    TerminalLooks looks;
    if (colour_term == "truecolor" || colour_term == "24bit") {
        looks.depth = ColourDepth::direct;
    } else if (term.find("256color") != std::string::npos || term == "xterm-kitty") {
        looks.depth = ColourDepth::indexed_256;
    }
    looks.block_symbols_only = term == "linux";
    // Inside a multiplexer the outer terminal's variables are not its own: only its answer counts.
    bool const multiplexed = environment("TMUX").has_value() || term.starts_with("screen") || term.starts_with("tmux");
    // The order decides: an explicit choice wins even inside a multiplexer, then come the
    // variables, then the sixel answer. If none matches, graphics keeps its default, symbols.
    if (asked != TerminalGraphics::automatic) {
        looks.graphics = asked;
    } else if (!multiplexed && (term == "xterm-kitty" || environment("KITTY_WINDOW_ID"))) {
        looks.graphics = TerminalGraphics::kitty;
    } else if (!multiplexed && environment("TERM_PROGRAM").value_or("") == "iTerm.app") {
        looks.graphics = TerminalGraphics::iterm2;
    } else if (says_sixel(device_attributes)) {
        looks.graphics = TerminalGraphics::sixel;
    }
    return looks;
}

std::string take_device_attributes(std::string& bytes) {
    std::size_t const start = bytes.find("\x1b[?");
    if (start == std::string::npos) return {};
    std::size_t end = start + 3;
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
    // An answer still without its 'c' leaves bytes untouched, so the caller can append more and
    // try again.
    if (end == bytes.size() || bytes[end] != 'c') return {};
    std::string answer = bytes.substr(start, end + 1 - start);
    bytes.erase(start, end + 1 - start);
    return answer;
}
