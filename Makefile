# The two commands of the README: `make play` and `make test` (plus `make bench`).
# Each one installs what is missing (as root), configures, builds and stages build/game/.

BUILD    ?= build
JOBS     ?= $(shell nproc)
CMAKE_FLAGS ?=

# Everything `make play`, `make test`, `make bench` and `make package` need on Debian 12,
# and no more (libgtest-dev brings googletest; xvfb's recommended fonts are left out on
# purpose, as SDL would wait on an X11 message box forever with them; dpkg-dev and file
# let cpack work out the package's dependencies, librsvg2-bin renders the icons, lintian,
# appstream and python3-debian check the package).
PACKAGES := cmake g++ make pkg-config \
	libsdl2-dev libxmp-dev libjpeg62-turbo-dev libglu1-mesa-dev libgl1-mesa-dri \
	libfreetype-dev fonts-dejavu-core libgtest-dev libbenchmark-dev \
	xvfb xauth xdotool imagemagick libjpeg-turbo-progs xmp openmpt123 sox \
	libstb-dev lib3ds-dev assimp-utils libpng-dev \
	dpkg-dev file librsvg2-bin lintian appstream python3-debian

# fuzz/run_fuzz.sh builds with clang and libFuzzer: `make fuzz-deps` first.
FUZZ_PACKAGES := clang libclang-rt-14-dev

.PHONY: all deps fuzz-deps configure build play test test-sanitize bench screenshots clean windows windows-deps web web-deps serve package

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
		if [ "$$(id -u)" = 0 ]; then \
			echo "Installing: $$missing"; \
			apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
				apt-get install -y -qq --no-install-recommends $$missing; \
		else \
			echo "Missing packages. Run:"; \
			echo "  sudo apt-get install --no-install-recommends" $$missing; \
			exit 1; \
		fi; \
	fi

fuzz-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(FUZZ_PACKAGES)"

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

play: build
	cd $(BUILD)/game && ./norvex

# The browser test plays the page `make web` writes, so the suite builds it too.
test: build windows web
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer in a
# build of its own; its end-to-end tests include a whole game replayed and the real game
# played under Xvfb. Leaks are not reported: the GL driver and X libraries keep theirs.
SANITIZE_BUILD := $(BUILD)/sanitize
test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVEX_SANITIZE=ON \
		-DNORVEX_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

bench: build
	@set -e; for b in $$(find $(BUILD)/bench -maxdepth 3 -type f -perm -u+x -name 'bench_*' | sort); do \
		echo "== $$b"; $$b; \
	done

# The Windows build: norvex.exe cross-compiled with mingw-w64 against static libxmp, zlib
# and libpng built from Debian's source packages, packaged with the data the native build staged.
# Wine and the X tools run its smoke test.
WINDOWS_BUILD := $(BUILD)/windows
# Wine only recommends the X and GL libraries its display driver loads; name them.
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth xdotool \
	libgl1 libxrandr2 libxi6 libxcursor1 libxinerama1 libxxf86vm1 libxrender1 \
	libxcomposite1 libxfixes3

windows-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(WINDOWS_PACKAGES)"

windows: build windows-deps
	JOBS=$(JOBS) cmake/mingw-libxmp.sh $(WINDOWS_BUILD)/libxmp
	JOBS=$(JOBS) cmake/mingw-libpng.sh $(WINDOWS_BUILD)/libpng
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
		-DNORVEX_XMP_PREFIX=$(abspath $(WINDOWS_BUILD))/libxmp/prefix \
		-DNORVEX_PNG_PREFIX=$(abspath $(WINDOWS_BUILD))/libpng/prefix \
		-DNORVEX_HOST_GAME_DIR=$(abspath $(BUILD))/game \
		-DNORVEX_PACKAGE_DIR=$(abspath $(BUILD))
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target norvex-windows-zip

# The Debian package, $(BUILD)/norvex_<version>_amd64.deb: `sudo apt install ./build/norvex_*.deb`.
package: build
	cmake --build $(BUILD) --target package

# The browser build: the game compiled with Debian's emscripten (no emscripten ports: they
# download) against libxmp, zlib and libpng built with emcc from Debian's source packages
# (once, kept in $(WEB_BUILD)/libs) and the data the native build staged, written to
# $(BUILD)/web (index.html, norvex.js, norvex.wasm, norvex.data). Chromium and node-ws
# serve the browser test.
WEB_BUILD := $(BUILD)/web-build
WEB_PACKAGES := emscripten chromium nodejs node-ws
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs

web-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(WEB_PACKAGES)"

web: build web-deps
	JOBS=$(JOBS) cmake/emscripten-libpng.sh $(WEB_BUILD)/libs
	JOBS=$(JOBS) cmake/emscripten-libxmp.sh $(WEB_BUILD)/libs
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
		-DNORVEX_HOST_GAME_DIR=$(abspath $(BUILD))/game -DNORVEX_WEB_DIR=$(abspath $(BUILD))/web \
		-DNORVEX_WEB_LIBS_PREFIX=$(abspath $(WEB_BUILD))/libs/prefix
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# Serves $(BUILD)/web on 127.0.0.1 and prints the address (PORT=0 takes any free one).
PORT ?= 8080
serve: web
	node tools/web/serve.mjs $(BUILD)/web $(PORT)

# Pictures of the menu, a game and the highscore table in $(BUILD)/screenshots/, and the
# real game full screen on a 1920x1080 display (under Xvfb).
screenshots: build
	tools/databuild/screenshots.sh $(BUILD)
	tools/databuild/wide_screenshot.sh $(BUILD)

clean:
	rm -rf $(BUILD)
