# The browser build's toolchain file: Debian's emscripten, the libraries of tools/libs/build.sh web in WEB_BUILD_DIR/prefix, and the page browser/index.html.
# Used by tools/web-build.sh:
#   emcmake is not needed: this file reads emscripten's own platform file.
#   -DWEB_BUILD_DIR=build-web   the folder tools/libs/build.sh web filled
#   -DWEB_DATA_DIR=...          the data folder the page loads (the desktop's pictures)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(NOT WEB_BUILD_DIR OR NOT WEB_DATA_DIR)
  message(FATAL_ERROR "cmake/web.cmake needs -DWEB_BUILD_DIR and -DWEB_DATA_DIR (tools/web-build.sh gives both)")
endif()
set(WEB_PREFIX ${WEB_BUILD_DIR}/prefix)
list(PREPEND CMAKE_FIND_ROOT_PATH ${WEB_PREFIX})

# pkg-config reads the prefix's .pc files and nothing of the host's; --static
# brings each library's own dependencies (Libs.private) into the link.
set(ENV{PKG_CONFIG_DIR} "")
set(ENV{PKG_CONFIG_LIBDIR} "${WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_ARGN --static)

# The page itself is the program (shell/CMakeLists.txt names it noughts.html), with noughts.js, noughts.wasm
# and noughts.data (the pictures and the tune) beside it.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -fno-rtti")
# --shell-file: the project's page. -sMINIFY_HTML=0: Debian's emscripten 3.1.6
# stops in its HTML minifier with a Python TypeError otherwise.
# -sALLOW_MEMORY_GROWTH: the pictures and the tune's buffers need more than the
# default 16 MB at times. -sEXPORTED_RUNTIME_METHODS: the page sets the
# environment (ENV) before main.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${WEB_PREFIX}/lib --shell-file ${CMAKE_CURRENT_LIST_DIR}/../browser/index.html -sMINIFY_HTML=0 -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_RUNTIME_METHODS=ENV --preload-file ${WEB_DATA_DIR}@data")
