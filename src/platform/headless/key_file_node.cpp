#include "platform/headless/key_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/headless/host_turn.h"
#include "platform/headless/key_file_errors.h"
#include "platform/headless/key_script.h"

extern "C" int zhq_node_read_file(char const* path, std::size_t limit, char** bytes, std::size_t* size,
                                  double* file_size);

// Under Node the file is read by Node itself, without seeking (so pipes and FIFOs too) and while its event
// loop runs, so that a signal still gets through while a pipe has nothing to give.
std::optional<std::string> read_key_file(std::string const& path) {
    char* bytes = nullptr;
    std::size_t size = 0;
    double file_size = -1;
    int const status = zhq_node_read_file(path.c_str(), longest_key_script, &bytes, &size, &file_size);
    std::unique_ptr<char, void (*)(void*)> const owned(bytes, &std::free);
    switch (status) {
    case 0: return std::string(bytes, size);
    case 1: take_the_hosts_close_signals(); return std::nullopt;
    case 2:
        key_file_too_long(path, file_size >= 0 ? std::to_string(static_cast<std::uint64_t>(file_size))
                                               : "more than " + std::to_string(longest_key_script));
    case 3: key_file_is_a_directory(path);
    default: errno = -status; key_file_unreadable(path);
    }
}
