# The front door: every target installs what it needs, configures and builds first.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZHQ_WERROR=ON

.PHONY: all setup build run test test-fresh bench fuzz fuzz-build clean aarch64
FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz
FUZZERS = key_script_fuzzer questionnaire_fuzzer

all: build

setup:
	@bash scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/zhqapp $(ARGS)

test: build
	cmake -S . -B $(SANITIZE_BUILD) $(CMAKE_FLAGS) -DZHQ_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=10
	$(MAKE) --no-print-directory aarch64
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS) -LE web

# make test on a bare Debian 12 root made with debootstrap, from the committed HEAD: long, so not part of test.
# Needs root; skipped (exit 77) where no root can be made.
FRESH_JOBS ?= 4
test-fresh:
	@JOBS=$(FRESH_JOBS) bash scripts/test-fresh.sh

fuzz-build: setup
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DZHQ_FUZZ=ON -DZHQ_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Each fuzzer for FUZZ_SECONDS, from its corpus under fuzz/corpus (new finds kept in the build directory).
fuzz: fuzz-build
	@for f in $(FUZZERS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$f; \
	  echo "fuzzing $$f for $(FUZZ_SECONDS) s"; \
	  ./$(FUZZ_BUILD)/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    $(CURDIR)/$(FUZZ_BUILD)/corpus/$$f $(CURDIR)/fuzz/corpus/$$f || exit 1; \
	done

bench: setup
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZHQ_BENCHMARKS=ON -DZHQ_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	./build-bench/bench/zhq_bench

# The aarch64 port: a headless-only cross build, its unit tests under qemu, and one long run compared byte for
# byte with the native build's.
AARCH64_BUILD ?= build-aarch64
aarch64: build
	cmake -S . -B $(AARCH64_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DZHQ_WINDOW=OFF \
	  -DZHQ_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(AARCH64_BUILD) -j $(JOBS) --target zhqapp zhq_unit_tests
	cd $(AARCH64_BUILD) && ctest --output-on-failure -j $(JOBS) -L unit
	scripts/compare-runs.sh "$(CURDIR)/$(BUILD)/zhqapp" "qemu-aarch64-static $(CURDIR)/$(AARCH64_BUILD)/zhqapp"

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) build-bench $(AARCH64_BUILD) $(WEB_BUILD)

# Installs under PREFIX (default /usr/local); DESTDIR stages it elsewhere, as packagers expect.
PREFIX ?= /usr/local
.PHONY: install
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
# The WebAssembly build with emscripten: WEB_BUILD/site, the page for any static file server, and
# WEB_BUILD/zhqapp-node, the command line under Node.
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
.PHONY: web serve-web
web: setup
	bash scripts/build-web.sh $(WEB_BUILD) $(JOBS)

# The page on http://127.0.0.1:WEB_PORT/ until interrupted.
serve-web: web
	node scripts/serve-web.mjs $(WEB_BUILD)/site $(WEB_PORT)
