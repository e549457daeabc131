# The front door: every target installs what it needs, configures and builds first. `make help` lists them.

# Build trees, each inside the work tree.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
AARCH64_BUILD ?= build-aarch64
WEB_BUILD ?= build-web
DEB_BUILD ?= build-deb
DIST_DIR ?= build-dist
WINDOWS_BUILD ?= build-windows

JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZHQ_WERROR=ON
ARGS ?=
FUZZ_SECONDS ?= 60
FUZZERS = key_script_fuzzer questionnaire_fuzzer
WEB_PORT ?= 8000
FRESH_JOBS ?= 4
# Installs under PREFIX; DESTDIR stages it elsewhere, as packagers expect. The binary is stripped;
# KEEP_SYMBOLS=1 installs it with its debug information.
PREFIX ?= /usr/local
KEEP_SYMBOLS ?=
# The Debian package: its architecture (amd64, or arm64 cross-built) and the jobs of its build.
ARCH ?= $(shell dpkg --print-architecture)
DEB_JOBS ?= 4

.PHONY: all help setup configure build check run test test-fresh test-fresh-dist bench fuzz fuzz-build aarch64 install web serve-web clean
.PHONY: setup-packaging deb deb-lint deb-check dist
.PHONY: windows windows-dist

all: build

help:
	@echo 'make TARGET [VARIABLE=value ...]'
	@echo '  configure   configure BUILD ($(BUILD)) with CMAKE_FLAGS ($(CMAKE_FLAGS))'
	@echo '  build, all  configure and build everything in BUILD; takes JOBS ($(JOBS)), CMAKE_FLAGS'
	@echo '  run         the program in a window; ARGS are its options, passed through the shell, so a key'
	@echo '              script with spaces takes inner quotes: ARGS='"'"'--headless --keys "{wait 100}x{Esc}"'"'"

	@echo '  check       the house checks, then build everything in BUILD and run the unit tests; takes JOBS'
	@echo '  test        check, then the whole suite: sanitizers (in SANITIZE_BUILD, $(SANITIZE_BUILD)), fuzzing,'
	@echo '              aarch64, every label; takes JOBS'
	@echo '  test-fresh  make test on a bare Debian 12 root (debootstrap), from the committed HEAD; as root;'
	@echo '              takes FRESH_JOBS ($(FRESH_JOBS)); test-fresh-dist: from make dist'"'"'s tarball without git,'
	@echo '              make test, make deb and make web'
	@echo '  bench       the benchmarks in a Release build in BENCH_BUILD ($(BENCH_BUILD))'
	@echo '  fuzz        each fuzzer for FUZZ_SECONDS ($(FUZZ_SECONDS)) in FUZZ_BUILD ($(FUZZ_BUILD));'
	@echo '              fuzz-build builds them without running them'
	@echo '  aarch64     the aarch64 cross build in AARCH64_BUILD, its unit tests under qemu, a long run compared'
	@echo '  install     the program, man page, desktop entry, icons and AppStream metainfo under PREFIX ($(PREFIX)),'
	@echo '              stripped unless KEEP_SYMBOLS=1; DESTDIR stages'
	@echo '  deb         the Debian package for ARCH ($(ARCH); or arm64) in DEB_BUILD ($(DEB_BUILD)); takes DEB_JOBS'
	@echo '  deb-lint    lintian on what deb made; deb-check: two builds compared, lintian, a bare-root install'
	@echo '  setup-packaging  install what the package targets need (they do this first)'
	@echo '  dist        the release: DIST_DIR ($(DIST_DIR))/zhqapp-VERSION.tar.gz, the same bytes for the same tree,'
	@echo '              and its .sha256'
	@echo '  web         the page and zhqapp-node in WEB_BUILD ($(WEB_BUILD))'
	@echo '  windows     zhqapp.exe and SDL2.dll for 64-bit Windows (mingw-w64) in WINDOWS_BUILD ($(WINDOWS_BUILD))'
	@echo '  windows-dist  the zip and the per-user installer (NSIS) in WINDOWS_BUILD/dist'
	@echo '  serve-web   the page on http://127.0.0.1:WEB_PORT/ ($(WEB_PORT)) until interrupted'
	@echo '  setup       install what is missing from Debian'"'"'s packages (every target does this first)'
	@echo '  clean       remove every build tree'

setup:
	@bash scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/zhqapp $(ARGS)

# The contributor's loop: the walls, the test lists, the manual page as shown and the formatting of the whole
# tree (no build needed), then every native target built (the program with its window, the tools, every test
# executable) and the unit tests run.
check: configure
	bash scripts/check-includes.sh
	bash scripts/check-tests-listed.sh
	bash scripts/check-man-page.sh
	bash scripts/check-format.sh .
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS) -L unit -E '^house\.check-'

# check first, so that a failing unit test stops the run before the long steps.
test: check
	cmake --build $(BUILD) -j $(JOBS)
	cmake -S . -B $(SANITIZE_BUILD) $(CMAKE_FLAGS) -DZHQ_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=10
	$(MAKE) --no-print-directory aarch64
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS) -LE unit
	cd $(SANITIZE_BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS) -LE 'web|wine'

# make test on a bare Debian 12 root made with debootstrap, from the committed HEAD: long, so not part of test.
# Needs root; skipped (exit 77) where no root can be made.
test-fresh:
	@JOBS=$(FRESH_JOBS) bash scripts/test-fresh.sh

# The same from the release tarball (make dist) in a root without git: make test, make deb and make web.
test-fresh-dist:
	@JOBS=$(FRESH_JOBS) bash scripts/test-fresh.sh dist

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
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DZHQ_BENCHMARKS=ON -DZHQ_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	./$(BENCH_BUILD)/bench/zhq_bench

# The aarch64 port: a headless-only cross build, its unit tests under qemu, and one long run compared byte for
# byte with the native build's.
aarch64: build
	cmake -S . -B $(AARCH64_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DZHQ_WINDOW=OFF -DZHQ_TERMINAL=OFF \
	  -DZHQ_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(AARCH64_BUILD) -j $(JOBS) --target zhqapp zhq_unit_tests
	cd $(AARCH64_BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS) -L unit
	scripts/compare-runs.sh "$(CURDIR)/$(BUILD)/zhqapp" "qemu-aarch64-static $(CURDIR)/$(AARCH64_BUILD)/zhqapp"

install: build
	cmake --install $(BUILD) --prefix $(PREFIX) $(if $(KEEP_SYMBOLS),,--strip)

# The Debian packages: DEB_BUILD/ARCH/zhqapp_VERSION_ARCH.deb and its -dbgsym, for ARCH amd64 or arm64 (a
# cross build). deb-lint runs Debian's checker on them; deb-check builds twice and compares, checks the first
# build with lintian, installs it in a bare Debian root, and builds it once more in a bare root with only
# its Build-Depends. None of these is part of make test.
setup-packaging:
	@bash scripts/setup.sh --packaging

deb: setup-packaging
	bash scripts/build-deb.sh $(ARCH) $(DEB_BUILD)/$(ARCH) $(DEB_JOBS)

deb-lint: setup-packaging
	bash scripts/deb-lint.sh $(DEB_BUILD)/$(ARCH)

deb-check: setup-packaging
	bash scripts/deb-check.sh $(DEB_BUILD)/check $(DEB_JOBS)

# The release tarball, reproducible, with its SHA-256; from an unpacked one, make test, deb and web need no git.
dist:
	bash scripts/make-dist.sh $(DIST_DIR)

# The WebAssembly build with emscripten: WEB_BUILD/site, the page for any static file server, and
# WEB_BUILD/zhqapp-node, the command line under Node.
web: setup
	bash scripts/build-web.sh $(WEB_BUILD) $(JOBS)

serve-web: web
	node scripts/serve-web.mjs $(WEB_BUILD)/site $(WEB_PORT)

# The Windows port, cross-built with mingw-w64: SDL2, zlib and libpng first, from Debian's own sources, once.
windows: setup
	bash scripts/build-windows.sh $(WINDOWS_BUILD) $(JOBS)

# What a Windows user downloads: zhqapp-VERSION-windows-x64.zip and zhqapp-VERSION-setup.exe, the same bytes
# every time from the same sources.
windows-dist: windows
	bash scripts/windows-dist.sh $(WINDOWS_BUILD) $(WINDOWS_BUILD)/dist

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(AARCH64_BUILD) $(WEB_BUILD) $(DEB_BUILD) $(DIST_DIR) $(WINDOWS_BUILD)
