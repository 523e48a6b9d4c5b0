# Two commands set up and drive everything on a Debian machine.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=
BUILD_TYPE ?= RelWithDebInfo

.PHONY: all bootstrap configure build test run asan clean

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

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Builds only what running needs (the program and its libraries), then runs.
run: configure
	cmake --build $(BUILD) --target runtime -j $(JOBS)
	@bash scripts/run.sh $(BUILD)

# Same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	@$(MAKE) --no-print-directory test BUILD=build-asan BUILD_TYPE=Debug CMAKE_FLAGS="-DQOR_SANITIZE=ON $(CMAKE_FLAGS)"

clean:
	rm -rf build build-asan
