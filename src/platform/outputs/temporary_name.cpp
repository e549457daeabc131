#include "platform/outputs/temporary_name.h"

#include <random>
#include <string>
#include <system_error>

namespace {

constexpr std::size_t longest_kept_name = 200;

std::string random_suffix() {
    static std::mt19937 generator{std::random_device{}()};
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string suffix;
    for (int i = 0; i < 6; ++i) suffix += letters[pick(generator)];
    return suffix;
}

}  // namespace

std::filesystem::path temporary_name_beside(std::filesystem::path const& name) {
    // Cut in the system's own units (bytes on POSIX, UTF-16 on Windows), where its limit on a name counts.
    std::filesystem::path hidden = ".";
    hidden += name.filename().native().substr(0, longest_kept_name);
    hidden += ".";
    hidden += random_suffix();
    return name.parent_path() / hidden;
}

void fail_with(int error) { throw std::system_error(error, std::generic_category()); }
