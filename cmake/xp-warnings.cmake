# The warnings asked of the project's own code, in every build (the fuzz
# targets' own project too). XP_WERROR, which the test command turns on,
# makes them errors; code not ours (GoogleTest) is built without it.
# A request is built with only the fields it needs; the rest keep their defaults.
add_compile_options(-Wall -Wextra -Wpedantic -Wconversion -Wshadow -Wno-missing-field-initializers)
option(XP_WERROR "Warnings in the project's own code fail the build" OFF)
set(CMAKE_COMPILE_WARNING_AS_ERROR ${XP_WERROR})
