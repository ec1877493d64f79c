# Every third-party dependency, found once for the whole tree.
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets OpenGL Network WebSockets Xml Test)
find_package(OpenMP REQUIRED COMPONENTS CXX)
find_package(Boost REQUIRED)
find_package(OpenGL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(AGG REQUIRED IMPORTED_TARGET libagg)
pkg_check_modules(MAGICKPP REQUIRED IMPORTED_TARGET Magick++-im6.q16)
pkg_check_modules(CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
# The document's picture coder.
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)

find_path(QUAZIP_INCLUDE_DIR quazip.h PATH_SUFFIXES quazip5 REQUIRED)
find_library(QUAZIP_LIBRARY NAMES quazip5 REQUIRED)
add_library(brenvik_quazip INTERFACE)
target_include_directories(brenvik_quazip SYSTEM INTERFACE ${QUAZIP_INCLUDE_DIR})
target_link_libraries(brenvik_quazip INTERFACE ${QUAZIP_LIBRARY} Qt5::Core)

# AGG's headers are not ours: include them as system headers so their
# warnings do not drown ours.
add_library(brenvik_agg INTERFACE)
target_include_directories(brenvik_agg SYSTEM INTERFACE ${AGG_INCLUDE_DIRS})
target_link_libraries(brenvik_agg INTERFACE ${AGG_LINK_LIBRARIES})

add_library(brenvik_magick INTERFACE)
target_include_directories(brenvik_magick SYSTEM INTERFACE ${MAGICKPP_INCLUDE_DIRS})
target_compile_options(brenvik_magick INTERFACE ${MAGICKPP_CFLAGS_OTHER})
target_link_libraries(brenvik_magick INTERFACE ${MAGICKPP_LINK_LIBRARIES})
