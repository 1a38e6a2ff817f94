# sr_library(<name> DEPS <targets...> DEFINES <definitions...>): a static library from every
# .cpp in the calling folder (header-only while it has none). Headers are included as
# "platform/scene/Scene.h", "kit/core/Option.h" and so on.
function(sr_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;DEFINES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} ${scope} ${ARG_DEPS})
  if(ARG_DEFINES)
    target_compile_definitions(${name} ${scope} ${ARG_DEFINES})
  endif()
endfunction()

# sr_test(<name> DEPS <targets...>): one GoogleTest executable from every .cpp in the calling
# folder, registered with CTest test by test.
function(sr_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()  # a test folder being set up
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  if(EMSCRIPTEN)
    sr_web_test(${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SQUADRUSH_CONTENT=${PROJECT_SOURCE_DIR}/content")
endfunction()
