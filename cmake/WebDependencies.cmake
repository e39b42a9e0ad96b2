# The browser build (emscripten's toolchain): the same library targets as the native
# build, made from what the browser can run. Header-only libraries come from Debian's
# headers through a folder of links (not all of /usr/include, whose C library headers
# would shadow emscripten's); Bullet is compiled from Debian's source package; stb's
# implementation is compiled here; SQLite, the HTTP library, OpenSSL and SDL2 have no
# browser form and are replaced by the web variants of the modules that use them.
set(host_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${host_include})
foreach(dir glm nlohmann fmt CLI stb)
  if(NOT EXISTS ${host_include}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${host_include}/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(web_headers INTERFACE)
target_include_directories(web_headers SYSTEM INTERFACE ${host_include})
# Standard headers emscripten's C++ library lacks, under their standard names.
include_directories(SYSTEM ${CMAKE_CURRENT_LIST_DIR}/web-compat)
foreach(name glm::glm nlohmann_json::nlohmann_json CLI11::CLI11 Threads::Threads)
  add_library(${name} ALIAS web_headers)
endforeach()
add_library(web_fmt INTERFACE)
target_link_libraries(web_fmt INTERFACE web_headers)
target_compile_definitions(web_fmt INTERFACE FMT_HEADER_ONLY)
add_library(fmt::fmt ALIAS web_fmt)

# stb: the headers as the native build includes them, and their implementation once.
set(stb_source ${CMAKE_BINARY_DIR}/stb_implementation.c)
file(WRITE ${stb_source}.in
  "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n"
  "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n"
  "#define STB_RECT_PACK_IMPLEMENTATION\n#include <stb_rect_pack.h>\n"
  "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n")
configure_file(${stb_source}.in ${stb_source} COPYONLY)
add_library(web_stb STATIC ${stb_source})
target_include_directories(web_stb SYSTEM PUBLIC ${host_include}/stb)
add_library(PkgConfig::STB ALIAS web_stb)

# Bullet from Debian's source package (scripts/install-deps fetches it into the cache);
# unpacked once into the build folder and compiled as its three unity files.
set(ROPEFIELD_SOURCE_CACHE "$ENV{HOME}/.cache/ropefield/sources" CACHE PATH
    "Folder holding Debian source packages for the web build")
if(DEFINED ENV{ROPEFIELD_SOURCE_CACHE})
  set(ROPEFIELD_SOURCE_CACHE "$ENV{ROPEFIELD_SOURCE_CACHE}")
endif()
file(GLOB bullet_archive ${ROPEFIELD_SOURCE_CACHE}/bullet_*.orig.tar.*)
if(NOT bullet_archive)
  message(FATAL_ERROR "No Bullet source package in ${ROPEFIELD_SOURCE_CACHE}: run scripts/install-deps")
endif()
list(GET bullet_archive 0 bullet_archive)
set(bullet_root ${CMAKE_BINARY_DIR}/bullet-source)
if(NOT EXISTS ${bullet_root}/src/btBulletDynamicsAll.cpp)
  file(ARCHIVE_EXTRACT INPUT ${bullet_archive} DESTINATION ${bullet_root}-unpacked
       PATTERNS "*/src/LinearMath" "*/src/BulletCollision" "*/src/BulletDynamics"
                "*/src/btBulletCollisionAll.cpp" "*/src/btBulletDynamicsAll.cpp"
                "*/src/btLinearMathAll.cpp" "*/src/btBulletCollisionCommon.h"
                "*/src/btBulletDynamicsCommon.h")
  file(GLOB unpacked ${bullet_root}-unpacked/*)
  file(RENAME ${unpacked} ${bullet_root})
  file(REMOVE_RECURSE ${bullet_root}-unpacked)
endif()
add_library(web_bullet STATIC ${bullet_root}/src/btLinearMathAll.cpp
            ${bullet_root}/src/btBulletCollisionAll.cpp ${bullet_root}/src/btBulletDynamicsAll.cpp)
target_include_directories(web_bullet SYSTEM PUBLIC ${bullet_root}/src)
# Bullet's own code is not ours to warn about.
target_compile_options(web_bullet PRIVATE -w)
add_library(PkgConfig::BULLET ALIAS web_bullet)

# The content reader reports broken JSON by catching the parser's exceptions.
# Coroutines hand over to each other by tail calls, a feature wasm asks to be named.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)
