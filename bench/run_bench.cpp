/*
 * Times complete headless runs, each with a new back-end, inside a temporary directory that is
 * made current so that the files the program writes land there and go away with it.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "control/host/run.h"
#include "platform/headless/headless_backend.h"

namespace {

// 300 intro frames, every question answered (with experience and details), the closing key.
constexpr std::string_view whole_application =
    "{wait 300}x"
    "Nick{Enter}a{Enter}b{Enter}John Q. Public{Enter}john@example.org{Enter}42{Enter}m{Enter}c{Enter}y{Enter}"
    "I ran a board for years{Enter}Because I know the scene and I stay.{Enter}k";

void whole_headless_run(benchmark::State& state) {
    char directory[] = "/tmp/zhq-bench-XXXXXX";
    if (!mkdtemp(directory)) {
        state.SkipWithError("no scratch directory");
        return;
    }
    // The current directory belongs to the whole process, so it is put back before the temporary
    // one is removed.
    std::filesystem::path const previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    // Parsed once, outside the timed loop; being const, it can serve each run's back-end
    // unchanged.
    std::vector<ScriptedKey> const script = parse_key_script(whole_application);
    for (auto _ : state) {
        std::ostringstream out, err;
        HeadlessBackend backend(script, out);
        if (run_program(backend, {nullptr, nullptr, &err}) != 0) state.SkipWithError("the run did not end normally");
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(directory);
}
BENCHMARK(whole_headless_run)->Unit(benchmark::kMillisecond);

}  // namespace
