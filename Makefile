# Two commands set up and drive everything on a Debian machine.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=
BUILD_TYPE ?= RelWithDebInfo

FUZZ_BUILD ?= build-fuzz
SECONDS ?= 60

.PHONY: all bootstrap configure build test run asan fuzz fuzz-run clean

all: build

bootstrap:
	@bash scripts/bootstrap.sh

# Configures a build tree once, and again only when the flags for it change
# (so `make test` after `make test CMAKE_FLAGS=...` does not keep stale flags,
# and an unchanged tree is never reconfigured).
configure: bootstrap
	@flags='-DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)'; \
	if [ ! -f $(BUILD)/build.ninja ] || [ "$$(cat $(BUILD)/.qor-flags 2>/dev/null)" != "$$flags" ]; then \
	  cmake -S . -B $(BUILD) -G Ninja $$flags && echo "$$flags" > $(BUILD)/.qor-flags; \
	fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Under CI=true a skipped test fails the run.
test: build
	@bash scripts/run_tests.sh $(BUILD) $(JOBS)

# Builds only what running needs (the program and its libraries), then runs.
run: configure
	cmake --build $(BUILD) --target runtime -j $(JOBS)
	@bash scripts/run.sh $(BUILD)

# Same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	@$(MAKE) --no-print-directory test BUILD=build-asan BUILD_TYPE=Debug CMAKE_FLAGS="-DQOR_SANITIZE=ON $(CMAKE_FLAGS)"

# libFuzzer targets (fuzz/) in a tree of their own, built with clang: the
# ARJ library and the platform layer instrumented, nothing else.
fuzz: bootstrap
	@flags='-DCMAKE_BUILD_TYPE=Fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQOR_FUZZ=ON $(CMAKE_FLAGS)'; \
	if [ ! -f $(FUZZ_BUILD)/build.ninja ] || [ "$$(cat $(FUZZ_BUILD)/.qor-flags 2>/dev/null)" != "$$flags" ]; then \
	  cmake -S . -B $(FUZZ_BUILD) -G Ninja $$flags && echo "$$flags" > $(FUZZ_BUILD)/.qor-flags; \
	fi
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Every target for SECONDS seconds each; fails on any finding.
fuzz-run: fuzz
	@bash fuzz/run.sh $(FUZZ_BUILD) $(SECONDS)

clean:
	rm -rf build build-asan $(FUZZ_BUILD)
