# FG_SANITIZE=ON builds everything, tests included, with GCC's AddressSanitizer and
# UndefinedBehaviorSanitizer, plus the check of float-to-integer conversions out of
# range (undefined behaviour that GCC leaves out of "undefined"). Any report ends the
# program with a failure, so a test that meets undefined behaviour fails instead of
# printing a warning and passing.
#
# The runtime's options are built into every executable (sanitizer_options.cpp.in), so
# `ctest`, a test binary run by hand and the games the tests start all use the same
# ones, leak suppressions included; ASAN_OPTIONS and friends still override them.
option(FG_SANITIZE "Build with GCC's address and undefined-behaviour sanitizers" OFF)

if(FG_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "FG_SANITIZE is set up for GCC; clang's sanitizers go with FG_FUZZ")
  endif()
  if(FG_FUZZ)
    message(FATAL_ERROR "FG_SANITIZE and FG_FUZZ are separate builds")
  endif()
  set(FG_SANITIZE_FLAGS
    -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${FG_SANITIZE_FLAGS})
  add_link_options(${FG_SANITIZE_FLAGS})
endif()

# Called once at the end of the top-level list: gives every executable the options.
function(fg_sanitize_executables)
  if(NOT FG_SANITIZE)
    return()
  endif()
  set(options ${PROJECT_BINARY_DIR}/sanitizer_options.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/sanitizer_options.cpp.in ${options} @ONLY)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        target_sources(${target} PRIVATE ${options})
        # The runtimes look these up dynamically; each also has a weak default of its own.
        target_link_options(${target} PRIVATE
          LINKER:--export-dynamic-symbol=__asan_default_options
          LINKER:--export-dynamic-symbol=__lsan_default_options
          LINKER:--export-dynamic-symbol=__ubsan_default_options
          LINKER:--export-dynamic-symbol=dlclose)
      endif()
    endforeach()
  endwhile()
endfunction()
