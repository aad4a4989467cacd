# Web build: Debian's Emscripten, whose emcc runs node scripts that need
# Debian's node modules (acorn...). NODE_PATH goes into every compile and link
# command through launchers, so any build of a configured tree works, however
# it is started (cmake --build, ninja -C, a regeneration).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(XP_NODE_ENV env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_COMPILER_LAUNCHER ${XP_NODE_ENV})
set(CMAKE_CXX_COMPILER_LAUNCHER ${XP_NODE_ENV})
set(CMAKE_C_LINKER_LAUNCHER ${XP_NODE_ENV})
set(CMAKE_CXX_LINKER_LAUNCHER ${XP_NODE_ENV})
