# Run by "cmake --install": registers the component libraries that the programs reach by class tag
# in the installed tree, as the build registers them in its own. The installed regent loads each
# installed library, whose registration writes its files into classes/ beside the libkestrel.so it
# loads: the installed one. vlt_bindir, vlt_libdir and vlt_registered (the libraries' file names)
# are set by the install rules before this runs.
#
# Under a staging folder (DESTDIR, where a package is put together) a file names the library where
# the staging folder holds it; it is rewritten to name it where the package puts it.
set(vlt_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(vlt_libraries "${vlt_root}/${vlt_libdir}")
set(vlt_paths)
foreach(vlt_library IN LISTS vlt_registered)
  list(APPEND vlt_paths "${vlt_libraries}/${vlt_library}")
endforeach()
message(STATUS "Registering: ${vlt_paths}")
execute_process(COMMAND "${vlt_root}/${vlt_bindir}/regent" ${vlt_paths} RESULT_VARIABLE vlt_failures)
if(NOT vlt_failures EQUAL 0)
  message(FATAL_ERROR "regent could not register ${vlt_paths}: ${vlt_failures}")
endif()

file(GLOB vlt_files "${vlt_libraries}/classes/*.xml")
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  # The library paths in the files are canonical, so is the staging folder taken away from them.
  file(REAL_PATH "$ENV{DESTDIR}" vlt_staging)
  foreach(vlt_file IN LISTS vlt_files)
    file(READ "${vlt_file}" vlt_text)
    string(REPLACE ">${vlt_staging}/" ">/" vlt_text "${vlt_text}")
    file(WRITE "${vlt_file}" "${vlt_text}")
  endforeach()
endif()
list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${vlt_files})
