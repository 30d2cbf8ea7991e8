# Thin wrapper over CMake; every target installs what it needs first.
BUILD ?= build
SANITIZE_BUILD ?= build-asan
WINDOWS_BUILD ?= build-windows
WEB_BUILD ?= build-web
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

.PHONY: all deps configure build windows web test check sanitize run finder bench fuzz clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

# Cross-builds the Windows programs and their tests with mingw-w64. Their
# tests run under wine and compare with the Linux build in $(BUILD).
windows: deps
	@cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  $(CMAKE_FLAGS) -DLENS_REFERENCE_BUILD=$(abspath $(BUILD)) >/dev/null
	@cmake --build $(WINDOWS_BUILD)

# Builds the web edition with Debian's emscripten: the site in
# $(WEB_BUILD)/site, its zip in $(WEB_BUILD)/dist, and $(WEB_BUILD)/bin/lensfind,
# the same finder under node. Its tests compare with the Linux build in
# $(BUILD) and drive the pages in headless Chromium. The viewer's page and
# the benchmark driver are named on: a folder configured before the web build
# had them keeps them off in its cache otherwise.
web: deps
	@emcmake cmake -S . -B $(WEB_BUILD) -G Ninja $(CMAKE_FLAGS) -DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node) \
	  -DLENS_REFERENCE_BUILD=$(abspath $(BUILD)) -DLENS_BUILD_VIEWER=ON -DLENS_BUILD_BENCH=ON >/dev/null
	@cmake --build $(WEB_BUILD)

# Builds everything and runs every test (the Windows ones under wine, the web
# ones under node and in headless Chromium), then the unit tests once more
# under AddressSanitizer and UndefinedBehaviorSanitizer.
test: build windows web
	@ctest --test-dir $(BUILD) --output-on-failure
	@ctest --test-dir $(WINDOWS_BUILD) --output-on-failure
	@ctest --test-dir $(WEB_BUILD) --output-on-failure
	@$(MAKE) --no-print-directory sanitize

# The daily check: builds for Linux and runs its unit and end-to-end tests,
# without the Windows build under wine, the web build or the sanitizer build.
check: build
	@ctest --test-dir $(BUILD) --output-on-failure

sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLENS_SANITIZE=ON \
	  -DLENS_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(SANITIZE_BUILD)
	@ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -E '^viewer_'

# Builds and starts the viewer.
run: build
	@scripts/run-viewer $(BUILD)/bin/lensview

# Builds and starts the distance finder.
finder: build
	@$(BUILD)/bin/lensfind

# Builds and runs the benchmarks, then times the viewer's start-up.
bench: build
	@$(BUILD)/bin/lens_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	@bench/startup $(BUILD)/bin/lensview

# Fuzzes the finder's dialogue and search, the viewer's event loop, then the
# rules the Wayland backend translates through, for FUZZ_SECONDS each.
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DLENS_FUZZ=ON -DLENS_BUILD_TESTS=OFF -DLENS_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) --target finder_fuzz viewer_loop_fuzz wayland_rules_fuzz
	@mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/corpus-viewer $(FUZZ_BUILD)/corpus-wayland
	@cp -n fuzz/corpus/* $(FUZZ_BUILD)/corpus/ && cp -n fuzz/corpus-viewer/* $(FUZZ_BUILD)/corpus-viewer/
	@$(FUZZ_BUILD)/bin/finder_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=256 -timeout=10 \
	  -print_final_stats=1 $(FUZZ_BUILD)/corpus
	@$(FUZZ_BUILD)/bin/viewer_loop_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=128 -timeout=30 \
	  -print_final_stats=1 $(FUZZ_BUILD)/corpus-viewer
	@$(FUZZ_BUILD)/bin/wayland_rules_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=256 -timeout=10 \
	  -print_final_stats=1 $(FUZZ_BUILD)/corpus-wayland

clean:
	@if [ -x $(WINDOWS_BUILD)/wine-run ]; then $(WINDOWS_BUILD)/wine-run --stop; fi
	@rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD) $(WEB_BUILD)
