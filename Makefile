# make        build build/varnok
# make run    set up, build and start varnok in this terminal
# make test   set up, build and run every test (also under ASan/UBSan)
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all setup configure run test test-main test-asan bench clean

all: configure
	cmake --build $(BUILD) -j$(JOBS) --target varnok

setup:
	@./scripts/setup

configure:
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

run: setup configure
	cmake --build $(BUILD) -j$(JOBS) --target varnok
	./$(BUILD)/varnok

test: setup
	$(MAKE) test-main BUILD=$(BUILD) CMAKE_FLAGS="-DVARNOK_WERROR=ON"
	$(MAKE) test-asan

test-main: configure
	cmake --build $(BUILD) -j$(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

test-asan:
	@test -f $(ASAN_BUILD)/build.ninja || cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DVARNOK_SANITIZE=ON -DVARNOK_WERROR=ON -DVARNOK_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j$(JOBS)

bench: configure
	cmake --build $(BUILD) -j$(JOBS) --target varnok_bench
	./$(BUILD)/varnok_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
