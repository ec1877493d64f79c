# Compiler flags for our own targets. Strokes must replay bit for bit, so no
# fast-math and no fused multiply-add contraction anywhere in the tree.
add_library(brenvik_flags INTERFACE)
target_compile_options(brenvik_flags INTERFACE
  -Wall -Wextra
  -ffp-contract=off
  -fno-fast-math
  # __FILE__ relative to the project root, never an absolute build path.
  -fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=
)
if(BRENVIK_WERROR)
  target_compile_options(brenvik_flags INTERFACE -Werror)
endif()

# A build that only checks that a second compiler accepts our code: every
# file is parsed and checked (templates instantiated, warnings given) but no
# code is generated.
option(BRENVIK_SYNTAX_ONLY "Check our files without generating code (nothing links)" OFF)
if(BRENVIK_SYNTAX_ONLY)
  target_compile_options(brenvik_flags INTERFACE -fsyntax-only)
endif()

# LLVM's linker links a test suite (static libraries, sanitizers, full debug
# information) in well under half the time of the default one.
find_program(BRENVIK_LLD ld.lld)
if(BRENVIK_LLD)
  target_link_options(brenvik_flags INTERFACE -fuse-ld=lld)
endif()

if(BRENVIK_SANITIZE)
  # GCC leaves out-of-range float to int conversions out of "undefined"; clang
  # has them in it.
  set(_san -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(brenvik_flags INTERFACE ${_san})
  target_link_options(brenvik_flags INTERFACE ${_san})
endif()

# The threaded parts under ThreadSanitizer (not together with the address
# sanitizer).
if(BRENVIK_TSAN)
  set(_tsan -fsanitize=thread -fno-omit-frame-pointer)
  target_compile_options(brenvik_flags INTERFACE ${_tsan})
  target_link_options(brenvik_flags INTERFACE ${_tsan})
endif()

# Coverage for libFuzzer in everything we build; the fuzz targets link the
# fuzzer's runtime themselves.
if(BRENVIK_FUZZ)
  target_compile_options(brenvik_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()
