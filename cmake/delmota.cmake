# One library per folder: every .cpp of the folder (with ROOMS, of its subfolders too), public
# headers included as "platform/rt/x.h".
function(delmota_library target)
  cmake_parse_arguments(A "ROOMS" "" "DEPS;SYSLIBS" ${ARGN})
  if(A_ROOMS)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT srcs)  # a folder whose sources are still to come
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${A_DEPS} ${A_SYSLIBS})
    return()
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${A_DEPS} ${A_SYSLIBS})
endfunction()

# One test program per folder; CTest runs it as one test.
function(delmota_tests target)
  cmake_parse_arguments(A "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  add_dependencies(test_programs ${target})
  target_link_libraries(${target} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main)
  # Test bodies run once: optimising them took a quarter of the build's time. The code they
  # test keeps its flags.
  target_compile_options(${target} PRIVATE -O0)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE DELMOTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  # A key awaited while a unit of change is open stops the test program with its screen.
  set_tests_properties(${target} PROPERTIES TIMEOUT 1200
                       ENVIRONMENT "DELMOTA_WAIT_IN_UNIT=${DELMOTA_WAIT_IN_UNIT}")
  if(A_LABELS)
    set_tests_properties(${target} PROPERTIES LABELS "${A_LABELS}")
  endif()
endfunction()

# A test folder split by topic: every subfolder with a CMakeLists.txt is one test program.
function(delmota_test_subdirs)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
