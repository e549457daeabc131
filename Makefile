# The front door: every target installs what it needs, configures and builds first.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all setup build run test bench clean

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
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: setup
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZHQ_BENCHMARKS=ON -DZHQ_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	./build-bench/bench/zhq_bench

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) build-bench

# Installs under PREFIX (default /usr/local); DESTDIR stages it elsewhere, as packagers expect.
PREFIX ?= /usr/local
.PHONY: install
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
