# Run by cpack after it made the packages (CPACK_POST_BUILD_SCRIPTS): mends
# the debug-symbols package CPack 3.25 writes. Its md5sums list the files by
# their absolute paths in the build folder instead of relative to the root,
# it has no documentation folder, and its symbol files are executable (they
# are data for the debugger: 0644); Debian's debug packages link theirs to
# the main package's (/usr/share/doc/oxa-remote-dbgsym -> oxa-remote), whose
# copyright and changelog then cover both.
find_program(OXA_DPKG_DEB dpkg-deb REQUIRED)
foreach(package ${CPACK_PACKAGE_FILES})
  if(NOT package MATCHES "-dbgsym_[^/]*\\.ddeb$")
    continue()
  endif()
  get_filename_component(name ${package} NAME)
  string(REGEX REPLACE "_.*" "" debug_name ${name})
  string(REGEX REPLACE "-dbgsym$" "" main_name ${debug_name})
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/dbgsym-repair)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${OXA_DPKG_DEB} -R ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/usr/*)
  list(SORT files)
  set(sums "")
  foreach(f ${files})
    file(CHMOD ${tree}/${f} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(MD5 ${tree}/${f} sum)
    string(APPEND sums "${sum}  ${f}\n")
  endforeach()
  file(WRITE ${tree}/DEBIAN/md5sums "${sums}")
  file(MAKE_DIRECTORY ${tree}/usr/share/doc)
  file(CREATE_LINK ${main_name} ${tree}/usr/share/doc/${debug_name} SYMBOLIC)
  execute_process(COMMAND ${OXA_DPKG_DEB} --root-owner-group -Zxz -b ${tree} ${package}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
  message(STATUS "Mended the debug package ${name}")
endforeach()
