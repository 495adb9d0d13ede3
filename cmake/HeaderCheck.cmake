# Every public header compiles on its own: one generated source per header, each including only
# that header, compiled against the library that owns it. A header that leans on an include it does
# not make, or that reaches a library its owner does not link, fails here. The headers are globbed
# (only for this check; the libraries list their sources) so that a new header is checked at once.
#
#   vlt_check_headers(<library> <include dir> [MATCHING <regex>] [EXCLUDING <regex>])
#
# checks the headers under the include dir, by their paths from it; MATCHING keeps only the paths
# that match, EXCLUDING drops those that match (the designer's headers stand beside its sources and
# tests, and its model and widget headers belong to two libraries).
function(vlt_check_headers library include_dir)
  # Each header is checked once, in the dev build: the fuzz builds (and CI's compile with clang)
  # and the ThreadSanitizer build leave it to that one.
  if(VLT_FUZZ OR VLT_SANITIZE_THREAD)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 check "" "MATCHING;EXCLUDING" "")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${include_dir} ${include_dir}/*.h)
  if(check_MATCHING)
    list(FILTER headers INCLUDE REGEX "${check_MATCHING}")
  endif()
  if(check_EXCLUDING)
    list(FILTER headers EXCLUDE REGEX "${check_EXCLUDING}")
  endif()
  set(sources)
  foreach(header IN LISTS headers)
    set(source ${CMAKE_BINARY_DIR}/headerCheck/${library}/${header}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n" @ONLY)
    list(APPEND sources ${source})
  endforeach()
  add_library(${library}HeaderCheck OBJECT ${sources})
  target_link_libraries(${library}HeaderCheck PRIVATE ${library} vlt_warnings)
  # The objects are never linked or run: neither debug information nor sanitizers serve them.
  target_compile_options(${library}HeaderCheck PRIVATE -g0 -fno-sanitize=all)
endfunction()
