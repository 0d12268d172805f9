# Unity builds: a library's or a test binary's sources compiled a few at a time as one translation
# unit, so the Qt, standard and GoogleTest headers are parsed once per batch instead of once per file.
# Off by default, so that a developer's rebuild after touching one file compiles only that file; CI
# turns it on. A source that cannot share a unit with others is marked SKIP_UNITY_BUILD_INCLUSION.
option(QUILLET_UNITY "Compile the libraries and tests as unity batches" OFF)
function(quillet_unity_build target)
  if(QUILLET_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # A batch includes the sources after the first: GCC would warn of every test fixture in an
    # anonymous namespace as if it were a header's.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# quillet_add_library(NAME DIR LIBS...): a static library of every source below DIR.
# Sources are globbed so that new files join without editing the list.
function(quillet_add_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE quillet_warnings)
  quillet_unity_build(${name})
endfunction()

# quillet_add_test_binary(NAME [GUI] LIBS...): one GoogleTest binary of every .cpp in the folder.
function(quillet_add_test_binary name)
  cmake_parse_arguments(ARG "GUI" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE test_main_core)
  endif()
  # Libraries not built yet (their folder has no CMakeLists.txt) are skipped.
  foreach(lib ${ARG_LIBS})
    if(TARGET ${lib} OR lib MATCHES "::")
      target_link_libraries(${name} PRIVATE ${lib})
    endif()
  endforeach()
  target_link_libraries(${name} PRIVATE quillet_test_support quillet_warnings GTest::gtest GTest::gmock)
  # .xls workbooks are read by the client's reader program; tests name the built one.
  if("platform_sheet" IN_LIST ARG_LIBS AND TARGET XlsReader)
    add_dependencies(${name} XlsReader)
    target_compile_definitions(${name} PRIVATE QUILLET_XLS_READER="$<TARGET_FILE:XlsReader>")
  endif()
  quillet_unity_build(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 1200
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUILLET_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
