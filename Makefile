# Thin wrapper over CMake; every target installs what it needs first.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

.PHONY: all deps configure build test run finder clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

# Builds everything and runs every test.
test: build
	@ctest --test-dir $(BUILD) --output-on-failure

# Builds and starts the viewer.
run: build
	@scripts/run-viewer $(BUILD)/bin/lensview

# Builds and starts the distance finder.
finder: build
	@$(BUILD)/bin/lensfind

clean:
	@rm -rf $(BUILD)
