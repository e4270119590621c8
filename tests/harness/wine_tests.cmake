# The Wine tests on CTest's own scheduling. The build writes a resource file
# of Wine slots (wine-slots.json), which ctest reads by itself; every Wine
# test asks for one slot and runs through wine-slot, which gives each slot
# a prefix copied from the template with its own wineserver, Xvfb display
# and stand-in helper driver. The fixture wine-slots starts a run (one at a
# time in a build tree) and stops every slot at its end.

# A Wine test is killed with its whole Wine session this long before
# CTest's own TIMEOUT would end the test alone.
set(KST_WINE_TEST_TIMEOUT 300)
math(EXPR KST_WINE_TEST_BOUND "${KST_WINE_TEST_TIMEOUT} - 30")
configure_file(${CMAKE_SOURCE_DIR}/tests/harness/wine-slot.in ${CMAKE_BINARY_DIR}/wine-slot
  @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
set(KST_WINE_SLOT ${CMAKE_BINARY_DIR}/wine-slot)
# A test of a Windows program declared as add_test(NAME ... COMMAND target)
# runs through wine-slot too, and so refuses to run outside a slot.
set(CMAKE_CROSSCOMPILING_EMULATOR ${KST_WINE_SLOT})

# As many slots as the machine takes: one per processor, as far as the free
# memory allows (a slot's Xvfb, wineserver, Wine's services and a test with
# Mesa's software renderer took 0.3 to 0.4 GiB at the peak; 0.75 GiB leaves
# room for the files tests write), at most 16. On 15 processors a run took
# 41-45 s in 12 slots, 33-36 s in 14, 32-34 s in 15 and 33-34 s in 16: a
# slot's test waits on its Wine server and display as much as it computes.
set(KST_WINE_SLOTS "" CACHE STRING "Wine slots side by side (empty: from the processors and the free memory)")
if(KST_WINE_SLOTS)
  set(slots ${KST_WINE_SLOTS})
elseif("$ENV{KESTRUNE_TEST_WORKERS}" MATCHES "^[1-9][0-9]*$")
  set(slots $ENV{KESTRUNE_TEST_WORKERS})
else()
  execute_process(COMMAND nproc OUTPUT_VARIABLE slots OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(STRINGS /proc/meminfo available REGEX "^MemAvailable:")
  string(REGEX MATCH "[0-9]+" available "${available}")
  math(EXPR by_memory "${available} / (768 * 1024)")
  foreach(bound ${by_memory} 16)
    if(slots GREATER bound)
      set(slots ${bound})
    endif()
  endforeach()
  if(slots LESS 1)
    set(slots 1)
  endif()
endif()
set(slot_list "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"wine\": [")
foreach(slot RANGE 1 ${slots})
  if(slot GREATER 1)
    string(APPEND slot_list ", ")
  endif()
  string(APPEND slot_list "{\"id\": \"${slot}\", \"slots\": 1}")
endforeach()
string(APPEND slot_list "]}]}\n")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wine-slots.json CONTENT "${slot_list}")
set(CTEST_RESOURCE_SPEC_FILE ${CMAKE_BINARY_DIR}/wine-slots.json)

add_test(NAME wine-slots.start COMMAND ${KST_WINE_SLOT} --start-run)
add_test(NAME wine-slots.stop COMMAND ${KST_WINE_SLOT} --end-run)
set_tests_properties(wine-slots.start PROPERTIES FIXTURES_SETUP wine-slots LABELS "wine;fixture" TIMEOUT 300)
set_tests_properties(wine-slots.stop PROPERTIES FIXTURES_CLEANUP wine-slots LABELS "wine;fixture" TIMEOUT 120)

# kst_wine_gtest(NAME name TARGET target PROGRAM exe [FILTER filter]
#                [SHARDS n] [CASE_COST cost] [SLOW_CASES filter]
#                [ENVIRONMENT name=value...])
# The cases of the GoogleTest program exe (built by target) that filter
# selects, as CTest tests: n shards (name/1 ... name/n; name alone for one),
# the cases dealt out in turn, or without SHARDS one test per case
# (name.Suite.Case). The build lists the cases whenever exe changes. Until
# CTest has recorded a time of a test (which it orders a run by, the
# longest first), the test's COST is cost for each of its cases, twice
# that for the cases that SLOW_CASES names.
function(kst_wine_gtest)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TARGET;PROGRAM;FILTER;SHARDS;CASE_COST;SLOW_CASES" "ENVIRONMENT")
  set(tests_file ${CMAKE_BINARY_DIR}/tests/cases/${arg_NAME}.cmake)
  set(options --name=${arg_NAME} --program=${arg_PROGRAM} --emulator=${KST_WINE_SLOT} --out=${tests_file}
    --reports=${CMAKE_BINARY_DIR}/test-reports --timeout=${KST_WINE_TEST_TIMEOUT}
    --costs=${CMAKE_BINARY_DIR}/Testing/Temporary/CTestCostData.txt)
  foreach(setting FILTER SHARDS CASE_COST SLOW_CASES)
    if(DEFINED arg_${setting})
      string(TOLOWER ${setting} name)
      string(REPLACE _ - name ${name})
      list(APPEND options --${name}=${arg_${setting}})
    endif()
  endforeach()
  foreach(setting IN LISTS arg_ENVIRONMENT)
    list(APPEND options --environment=${setting})
  endforeach()
  add_custom_command(OUTPUT ${tests_file}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/harness/gtest_cases.py discover ${options}
    DEPENDS ${arg_TARGET} ${CMAKE_SOURCE_DIR}/tests/harness/gtest_cases.py ${KST_WINE_SLOT}
    COMMENT "Listing the cases of ${arg_NAME}" VERBATIM)
  add_custom_target(${arg_NAME}_cases ALL DEPENDS ${tests_file})
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS \"${tests_file}\")\n  include(\"${tests_file}\")\nelse()\n"
    "  add_test(${arg_NAME}_NOT_BUILT ${arg_NAME}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# The native build's tests (the logic under the sanitizers, the fuzzers)
# run beside the Wine tests when that build is there.
set(KST_NATIVE_BUILD "${CMAKE_BINARY_DIR}-native" CACHE PATH "The native build whose tests ctest runs here too")
file(WRITE ${CMAKE_BINARY_DIR}/tests/native_tests.cmake
  "if(EXISTS \"${KST_NATIVE_BUILD}/CTestTestfile.cmake\")\n  subdirs(\"${KST_NATIVE_BUILD}\")\nendif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/tests/native_tests.cmake)

# The slots' prefixes over the template: what a test writes in place never
# reaches the template, the slot's check still finds it, a listing leaves
# nothing running, and a test on a full disk says so.
add_test(NAME harness.overlay COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/harness/overlay_test.py
  ${KST_WINE_SLOT})
set_tests_properties(harness.overlay PROPERTIES RESOURCE_GROUPS wine:1 FIXTURES_REQUIRED wine-slots
  LABELS wine TIMEOUT 120 COST 5)
