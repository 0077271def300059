# The two entry points of the project:
#   make test   installs what is missing, builds, and runs every test (plain, then sanitized)
#   make run    installs what is missing, builds, and runs the main program
JOBS     ?= $(shell nproc)
BUILD    ?= build
SANBUILD ?= build-sanitize
CONFIG   ?= RelWithDebInfo
CLANGBUILD ?= build-clang
# WERROR=ON makes warnings in the project's own code errors (CI builds so); third-party
# code keeps its own flags. A build folder configured before is brought to the setting.
WERROR   ?= OFF

.PHONY: all setup build build-game build-sanitize build-clang test test-plain test-sanitize fuzz run screenshot clean check-declarations

all: build

setup:
	@bash tools/setup.sh

# Configuring needs the third-party sources, so setup always comes first.
$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(CONFIG) -DQO_WERROR=$(WERROR)

$(SANBUILD)/build.ninja: | setup
	cmake -S . -B $(SANBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQO_SANITIZE=ON -DQO_BUILD_BENCHMARKS=OFF \
	  -DQO_WERROR=$(WERROR)

# The clang build: libraries instrumented for the fuzzer, the fuzz targets, and the tests
# compiled for clang's warnings (never run from it).
$(CLANGBUILD)/build.ninja: | setup
	CC=clang CXX=clang++ cmake -S . -B $(CLANGBUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQO_FUZZ=ON \
	  -DQO_BUILD_BENCHMARKS=OFF -DQO_WERROR=$(WERROR)

# Reconfigures the build folder $(1) when its QO_WERROR differs from WERROR.
sync-werror = grep -qx 'QO_WERROR:BOOL=$(WERROR)' $(1)/CMakeCache.txt || cmake -S . -B $(1) -DQO_WERROR=$(WERROR)

build: setup $(BUILD)/build.ninja
	@$(call sync-werror,$(BUILD))
	cmake --build $(BUILD) -j $(JOBS)

build-game: setup $(BUILD)/build.ninja
	@$(call sync-werror,$(BUILD))
	cmake --build $(BUILD) -j $(JOBS) --target qo-game game-content

build-sanitize: setup $(SANBUILD)/build.ninja
	@$(call sync-werror,$(SANBUILD))
	cmake --build $(SANBUILD) -j $(JOBS)

# Everything but the benchmarks (which the GCC build compiles), built with clang: its
# warnings differ from GCC's. Only the fuzz targets are run from it (make fuzz).
build-clang: setup $(CLANGBUILD)/build.ninja
	@$(call sync-werror,$(CLANGBUILD))
	cmake --build $(CLANGBUILD) -j $(JOBS)

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The leak checker stops the process's threads to read them, which ptrace restrictions
# (a sandbox, a debugger or tracer) forbid; it then aborts every program at exit. One test
# program is run first to find out, and leaks are checked wherever that works.
# Libraries opened at run time (Mesa's driver, the browser engine) bring dynamic thread-local
# memory, whose blocks GCC 12's checker sizes by a guess that can read garbage and crash it
# at exit; so thread-local memory is left out of its roots, and tools/lsan.supp names what
# only thread-local pointers hold.
LEAK_PROBE = $(firstword $(wildcard $(SANBUILD)/tests/*_test))

test-sanitize: build-sanitize
	@leaks=1; \
	if ASAN_OPTIONS=detect_leaks=1 $(LEAK_PROBE) --gtest_list_tests 2>&1 >/dev/null | \
	    grep -q 'LeakSanitizer has encountered a fatal error'; then \
	  leaks=0; \
	  echo "test-sanitize: the leak checker cannot trace processes here; running without leak detection"; \
	else \
	  echo "test-sanitize: leak detection on"; \
	fi; \
	ASAN_OPTIONS=detect_leaks=$$leaks:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=use_tls=0:suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	  ctest --test-dir $(SANBUILD) --output-on-failure -j $(JOBS)

# One after the other, even under make -j: the sanitized run only starts once the plain
# one has passed.
test:
	$(MAKE) test-plain
	$(MAKE) test-sanitize

# Declarations that name their parameters differently from the definition fail.
check-declarations: build
	JOBS=$(JOBS) bash tools/check-declarations.sh $(BUILD)

# Every fuzz target for FUZZ_SECONDS (default 30) each, or the whole run for FUZZ_BUDGET
# seconds, built in the clang build.
fuzz: setup $(CLANGBUILD)/build.ninja
	FUZZ_BUILD=$(CLANGBUILD) FUZZ_JOBS=$(JOBS) FUZZ_BUDGET=$(FUZZ_BUDGET) WERROR=$(WERROR) bash tools/fuzz.sh

run: build-game
	bash tools/run-game.sh $(BUILD)

# The README's picture: level 1 in play, made headless from the demo replay, with saves
# of its own so that the player's high scores do not show in it.
screenshot: build-game
	saves=$$(mktemp -d) && trap 'rm -rf "$$saves"' EXIT && \
	XDG_DATA_HOME=$$saves ALSOFT_DRIVERS=null $(BUILD)/source/qo-game --headless --replay content/replays/level1.replay \
	  --frames 250 --screenshot docs/screenshot.png

clean:
	rm -rf $(BUILD) $(SANBUILD) $(CLANGBUILD)
