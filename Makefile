# Entry points: `make run` builds and starts the program, `make test` builds and runs every test.
JOBS ?= $(shell nproc)
BUILD ?= build

.PHONY: deps run test test-asan test-tsan test-release bench fuzz clean

deps:
	bash scripts/install-deps.sh

# Every build of these commands keeps line tables only (-g1): backtraces and
# the sanitizers' reports need no more, and full debug information costs a
# fifth of a unit's compile time. For a debugger, configure a folder of your
# own with the default -g.
LINE_TABLES = -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
RELEASE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_TESTS=OFF \
	"-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"

run: deps
	cmake -S . -B $(BUILD)/release $(RELEASE_FLAGS) -DVORN_CONTENT_FROM= >/dev/null
	cmake --build $(BUILD)/release -j $(JOBS) --target vorn content
	bash scripts/run.sh $(BUILD)/release/vorn $(ARGS)

# The test build: one configuration with AddressSanitizer and UBSan, plus a tiny
# ThreadSanitizer build of the threaded tests only, both with warnings as
# errors; then the optimised program that `make run` ships plays the example
# scripts against their golden transcripts. ctest fails when no test matches.
# The two sanitizer builds compile their sources in batches (VORN_UNITY),
# which cuts their compile time to some two fifths, and so does the test
# command's release build (test-release). The sanitizer
# build also runs each program's quick tests whole in one process, under the
# leak checker as a person runs the program, and in batches of one process
# when that run did not end cleanly (VORN_TEST_BATCHES,
# cmake/TestBatches.cmake): each case is still a test of its own, and runs
# alone when its batch did not end cleanly either.
test: deps test-asan test-tsan test-release

test-asan:
	cmake -S . -B $(BUILD)/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON -DVORN_WERROR=ON -DVORN_UNITY=ON \
		-DVORN_TEST_BATCHES=ON $(LINE_TABLES)
	cmake --build $(BUILD)/asan -j $(JOBS)
	# The sanitizer's own record of dynamic TLS goes stale under Mesa's
	# drivers, and its leak check then dies scanning it ("Tracer caught
	# signal 11") in a run that had no leak; static TLS is still scanned.
	cd $(BUILD)/asan && ASAN_OPTIONS="$${ASAN_OPTIONS:+$$ASAN_OPTIONS:}intercept_tls_get_addr=0" ctest --output-on-failure --no-tests=error -j $(JOBS) -LE optimised

test-tsan:
	cmake -S . -B $(BUILD)/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORN_TSAN=ON -DVORN_WERROR=ON -DVORN_UNITY=ON $(LINE_TABLES)
	cmake --build $(BUILD)/tsan -j $(JOBS) --target test_tsan
	cd $(BUILD)/tsan && ctest --output-on-failure --no-tests=error -R '^tsan_'

# The release build of the test command takes the sanitizer build's content
# where that build exists (the same checkout makes the same bytes) rather
# than making it again. It is the program `make run` ships, compiled in
# batches like the sanitizer builds and so in a folder of its own: on a
# fresh machine that halves the longest build of the run, while `make run`
# keeps the unbatched build a developer recompiles one source of at a time.
# The held-memory checks run this program too: the sanitizer's allocator
# grows its own holdings frame by frame where the program's stay flat, and
# keeps what the program frees when a screen goes. Beside them the first
# hour's walk is played again with every frame stretched to 0.3 s
# (scripts/check-slow-walk.sh), as a slow device draws it, and the screens
# only a finger opens are laid out in a window at the four device sizes
# (scripts/check-window-layouts.sh; the ctest "vorn_window_layouts", which
# the sanitizer build's run leaves to this one by its label "optimised").
test-release:
	cmake -S . -B $(BUILD)/release-test $(RELEASE_FLAGS) -DVORN_UNITY=ON \
		-DVORN_CONTENT_FROM=$$(test -f $(BUILD)/asan/build.ninja && realpath $(BUILD)/asan)
	cmake --build $(BUILD)/release-test -j $(JOBS) --target vorn content
	bash scripts/check-slow-walk.sh $(BUILD)/release-test & walk=$$!; \
	bash scripts/check-examples.sh $(BUILD)/release-test && \
	python3 tests/shell/check_held_memory.py $(BUILD)/release-test/vorn && \
	python3 tests/shell/check_screen_memory.py $(BUILD)/release-test/vorn && \
	bash scripts/check-window-layouts.sh $(BUILD)/release-test; code=$$?; \
	wait $$walk || code=1; exit $$code

bench:
	bash scripts/install-deps.sh --bench
	cmake -S . -B $(BUILD)/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF -DVORN_BENCH=ON
	cmake --build $(BUILD)/bench -j $(JOBS)

fuzz:
	bash scripts/install-deps.sh --fuzz
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(BUILD)/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_TESTS=OFF -DVORN_FUZZ=ON \
		"-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
	cmake --build $(BUILD)/fuzz -j $(JOBS)

clean:
	rm -rf $(BUILD)
