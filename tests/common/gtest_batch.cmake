# The tests of a GoogleTest program under Wine, from a few runs of it rather
# than one process a test (tests/common/gtest_batch.sh says how): makes
# `shards` CTest tests PREFIXrun_I_of_N that run it, and the program's
# emulator the script, so that gtest_discover_tests, called next with
# PROPERTIES ${out}, makes each test one that reads its result.
function(xp_gtest_batch target prefix shards out)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/gtest_batch.sh)
  set(logs ${CMAKE_CURRENT_BINARY_DIR}/${target}-runs-of-${shards})
  set(fixture ${target}_runs)
  foreach(i RANGE 1 ${shards})
    math(EXPR index "${i} - 1")
    set(name ${prefix}run_${i}_of_${shards})
    add_test(NAME ${name}
             COMMAND ${script} --run ${logs} ${index} ${shards}
                     ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${target}>)
    # The emulated runs of the slowest tests take minutes.
    set_tests_properties(${name} PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 1800)
  endforeach()
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
               ${script} ${logs} ${CMAKE_CROSSCOMPILING_EMULATOR})
  set(${out} FIXTURES_REQUIRED ${fixture} PARENT_SCOPE)
endfunction()
