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
# folder. Modules register reflection tables from static initialisers, so anything
# that links a module links it whole (see link_modules).
function(add_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC project_options)
  foreach(dep ${ARG_DEPENDS})
    # Modules are always linked whole, also transitively, so that a binary naming a
    # module and its dependency sees one consistent way of linking each.
    if(dep MATCHES "^(platform|framework|game)_")
      target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    else()
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY ROPEFIELD_MODULES ${name})
endfunction()

# link_modules(target libs...): links static modules whole so that their
# self-registration survives the linker.
function(link_modules target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
endfunction()

# add_module_test(NAME SOURCES files... LIBS modules...): one GoogleTest binary
# registered with CTest, test by test.
function(add_module_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE project_options GTest::gtest GTest::gtest_main
                        GTest::gmock)
  link_modules(${name} ${ARG_LIBS})
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                       DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# add_module_bench(NAME SOURCES files... LIBS modules...)
function(add_module_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE project_options benchmark::benchmark)
  link_modules(${name} ${ARG_LIBS})
endfunction()
