# The warnings asked of the project's own code, in every build (the fuzz
# targets' own project too). XP_WERROR, which the test command turns on,
# makes them errors; code not ours (GoogleTest) is built without it.
# Requests and results name only the members they set (GCC 12 warns even for
# designated initializers that leave members to their defaults).
add_compile_options(-Wall -Wextra -Wpedantic -Wconversion -Wshadow -Wno-missing-field-initializers)
option(XP_WERROR "Warnings in the project's own code fail the build" OFF)
set(CMAKE_COMPILE_WARNING_AS_ERROR ${XP_WERROR})
# GCC 12 at -O2 (the package's build) warns -Wrestrict inside libstdc++'s own
# string copy once Boost's to-string is inlined into ours: GCC bug 105329, no
# fault of the code. Other compilers have no such option.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
