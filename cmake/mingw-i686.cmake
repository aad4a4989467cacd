# 32-bit Windows build: the program that ships.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_TRIPLET i686-w64-mingw32)
set(XP_WINE_RUN wine32-run.sh)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
