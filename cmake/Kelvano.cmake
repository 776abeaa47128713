# Helpers shared by the folders' build files.

# Warnings are errors for the project's own code, never for third-party headers.
function(kelvano_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # g++ 12, optimising, reports impossible copy and compare sizes inside the standard library's own
  # inlined string, vector and map code (its bugs 105651, 107138 and kin): those checks are off for
  # that compiler. The sanitizer builds check the real bounds at run time.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overread -Wno-array-bounds)
  endif()
endfunction()

# kelvano_library(<folder> [DEPENDS <libs>...] [EXCLUDE <files>...])
# One static library named kv_<folder> from every .cc file of the folder and of its rooms (the
# subfolders of a large folder, such as core/values or files/keys), except the EXCLUDEd ones
# (program entry points, which the folder's build file turns into executables).
function(kelvano_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE;SYSTEM" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(NOT sources)
    add_library(kv_${folder} INTERFACE)
    target_include_directories(kv_${folder} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(kv_${folder} INTERFACE ${ARG_DEPENDS} ${ARG_SYSTEM})
    return()
  endif()
  add_library(kv_${folder} STATIC ${sources})
  target_include_directories(kv_${folder} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(kv_${folder} PUBLIC ${ARG_DEPENDS} ${ARG_SYSTEM})
  kelvano_warnings(kv_${folder})
endfunction()

# kelvano_tests(<folder> LIBS <libs>... [LABELS <labels>...])
# One GoogleTest program per test folder from every *_test.cc in it and in its rooms (tests/core/values
# beside core/values, and so on); each test carries the folder's name as its CTest label, so that
# `ctest -L files` runs one subsystem with all its rooms, and the LABELS too (the folders that left
# screen/ keep its label, so that `ctest -L screen` still runs the whole screen side).
function(kelvano_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS;EXTRA_SOURCES;LABELS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cc)
  if(NOT sources)
    return()
  endif()
  add_executable(${folder}_tests ${sources} ${ARG_EXTRA_SOURCES})
  target_link_libraries(${folder}_tests PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${folder}_tests PRIVATE ${PROJECT_SOURCE_DIR})
  kelvano_warnings(${folder}_tests)
  gtest_discover_tests(${folder}_tests
    PROPERTIES LABELS ${folder} TIMEOUT 300
    DISCOVERY_TIMEOUT 60)
  # The further labels go on the test folder, which gives them to every test discovered in it.
  if(ARG_LABELS)
    set_property(DIRECTORY APPEND PROPERTY LABELS ${ARG_LABELS})
  endif()
endfunction()
