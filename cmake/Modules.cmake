# add_module_folders(dir): adds every folder below dir that has a CMakeLists.txt
# (shallowest first), so a new module or test folder needs no edit elsewhere.
function(add_module_folders dir)
  file(GLOB_RECURSE lists RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list_file ${lists})
    get_filename_component(folder ${list_file} DIRECTORY)
    add_subdirectory(${PROJECT_SOURCE_DIR}/${folder} ${PROJECT_BINARY_DIR}/${folder})
  endforeach()
endfunction()

# add_module(NAME DEPENDS libs...): a static library of every .cpp in the current
# folder. Modules register reflection tables from static initialisers, so binaries
# link every module they use whole (see link_modules); between modules the links are
# ordinary, and each module remembers which modules it depends on.
function(add_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC project_options ${ARG_DEPENDS})
  set(module_deps "")
  foreach(dep ${ARG_DEPENDS})
    if(dep MATCHES "^(platform|framework|game)_")
      list(APPEND module_deps ${dep})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY ROPEFIELD_DEPS_${name} ${module_deps})
  set_property(GLOBAL APPEND PROPERTY ROPEFIELD_MODULES ${name})
endfunction()

# The modules named and every module they depend on, each once.
function(module_closure out)
  set(result "")
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue module)
    if(NOT module IN_LIST result)
      list(APPEND result ${module})
      get_property(deps GLOBAL PROPERTY ROPEFIELD_DEPS_${module})
      list(APPEND queue ${deps})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# link_modules(target modules...): links the modules and, whole, every module they
# depend on (each archive exactly once), so that self-registration survives the linker.
# Every archive of the closure is also linked as a library: archives named only in link
# options would be neither built before the link nor a reason to relink.
# Called from tests, benches, fuzz targets and apps, which come after every module.
function(link_modules target)
  module_closure(closure ${ARGN})
  target_link_libraries(${target} PRIVATE ${closure})
  set(archives "")
  foreach(module ${closure})
    list(APPEND archives "$<TARGET_FILE:${module}>")
  endforeach()
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives}
                      "LINKER:--no-whole-archive")
endfunction()

# add_module_test(NAME SOURCES files... LIBS modules... [TIMEOUT s] [LABELS l...]): one GoogleTest binary
# registered with CTest, test by test.
function(add_module_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE project_options GTest::gtest GTest::gtest_main
                        GTest::gmock)
  link_modules(${name} ${ARG_LIBS})
  set(properties TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LABELS)
    list(APPEND properties LABELS ${ARG_LABELS})
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                       DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# add_module_bench(NAME SOURCES files... LIBS modules...)
function(add_module_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE project_options benchmark::benchmark)
  link_modules(${name} ${ARG_LIBS})
endfunction()

# add_fuzz_target(NAME SOURCES files... LIBS modules...): a libFuzzer binary. The
# libraries it calls are instrumented too (see ROPEFIELD_BUILD_FUZZ).
function(add_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE project_options)
  link_modules(${name} ${ARG_LIBS})
endfunction()
