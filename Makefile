# The front door: every target installs what it needs, configures and builds first.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZHQ_WERROR=ON

.PHONY: all setup build run test bench fuzz fuzz-build clean aarch64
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
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) build-bench $(AARCH64_BUILD) $(WEB_BUILD) $(DEB_BUILD)

# Installs under PREFIX (default /usr/local); DESTDIR stages it elsewhere, as packagers expect. The binary is
# stripped; KEEP_SYMBOLS=1 installs it with its debug information.
PREFIX ?= /usr/local
KEEP_SYMBOLS ?=
.PHONY: install
install: build
	cmake --install $(BUILD) --prefix $(PREFIX) $(if $(KEEP_SYMBOLS),,--strip)

# The Debian packages: DEB_BUILD/ARCH/zhqapp_VERSION_ARCH.deb and its -dbgsym, for ARCH amd64 or arm64 (a
# cross build). deb-lint runs Debian's checker on them; deb-check builds twice and compares, checks the first
# build with lintian, installs it in a bare Debian root, and builds it once more in a bare root with only
# its Build-Depends. None of these is part of make test.
DEB_BUILD ?= build-deb
ARCH ?= $(shell dpkg --print-architecture)
DEB_JOBS ?= 4
.PHONY: setup-packaging deb deb-lint deb-check
setup-packaging:
	@bash scripts/setup.sh --packaging

deb: setup-packaging
	bash scripts/build-deb.sh $(ARCH) $(DEB_BUILD)/$(ARCH) $(DEB_JOBS)

deb-lint: setup-packaging
	bash scripts/deb-lint.sh $(DEB_BUILD)/$(ARCH)

deb-check: setup-packaging
	bash scripts/deb-check.sh $(DEB_BUILD)/check $(DEB_JOBS)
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
