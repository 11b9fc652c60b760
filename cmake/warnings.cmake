# Warnings are errors in our own code; library headers are included as system headers.
function(fg_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 at -O3 reports std::string concatenations as overlapping copies (a known
    # false positive of its -Wrestrict, GCC bug 105329).
    target_compile_options(${target} PRIVATE -Wno-restrict)
    if(FG_SANITIZE)
      fg_quiet_regex_under_sanitizers(${target})
    endif()
  endif()
endfunction()

# Under the sanitizers GCC 12 reports std::function members inside <regex>'s own state
# copies as maybe-uninitialized, a false positive in the library. Only the sources that
# include <regex> lose that warning, and only in that build.
function(fg_quiet_regex_under_sanitizers target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(src ${sources})
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir} OUTPUT_VARIABLE path)
    if(EXISTS ${path})
      file(STRINGS ${path} uses REGEX "^#include <regex>")
      if(uses)
        set_property(SOURCE ${path} TARGET_DIRECTORY ${target} APPEND PROPERTY
          COMPILE_OPTIONS -Wno-maybe-uninitialized)
      endif()
    endif()
  endforeach()
endfunction()
