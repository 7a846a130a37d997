# Installation and the Debian package.
#
# Layout under the prefix (/usr for the package):
#   lib/oxa-remote/bin/oxa-remote     the program
#   lib/oxa-remote/Resources/         its skin, fonts, demo and window resource
#   bin/oxa-remote                    a start script that runs the program by
#                                     its real path
#   bin/oxa-sim, bin/oxa-cli          the tools
#   share/applications/oxa-remote.desktop
#   share/icons/hicolor/<N>x<N>/apps/oxa-remote.png, scalable/apps/oxa-remote.svg
#   share/metainfo/org.example.OxaRemote.metainfo.xml   the AppStream description
#   share/man/man1/oxa-remote.1.gz, oxa-sim.1.gz, oxa-cli.1.gz
#   share/doc/oxa-remote/             README.md, copyright, changelog.gz
#
# Why the extra folder: the program finds its resources in its own folder's
# parent + "/Resources/" (bin/ and Resources/ side by side, as in the build
# tree). Under /usr that would be /usr/Resources; inside lib/oxa-remote/ the
# same rule holds unchanged. A symbolic link in bin/ would not do, because the
# program resolves its folder from the path it was started by, not the link's
# target; the start script execs the real path.
#
# Installed, the program keeps settings and saved logins in
# $XDG_CONFIG_HOME/oxa-remote/ and its error log in $XDG_STATE_HOME/oxa-remote/
# (model/vglobe.h); it only writes beside itself inside a build tree.
include(GNUInstallDirs)

set(OXA_INSTALL_APPDIR lib/oxa-remote)
# Debian names the documentation folder after the package (the project's name
# has an underscore).
set(OXA_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/oxa-remote)

# The manual pages and the Debian changelog are installed compressed, as
# Debian wants them (-n: no name or time stamp, so the same sources give the
# same bytes).
find_program(OXA_GZIP gzip REQUIRED)
set(OXA_PACKAGE_DOC_DIR ${CMAKE_BINARY_DIR}/package-docs)
set(OXA_MAN_PAGES oxa-remote.1 oxa-sim.1 oxa-cli.1)
set(package_docs)
foreach(page ${OXA_MAN_PAGES})
  set(out ${OXA_PACKAGE_DOC_DIR}/${page}.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${OXA_PACKAGE_DOC_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/man/${page} ${OXA_PACKAGE_DOC_DIR}/${page}
    COMMAND ${OXA_GZIP} -9nf ${OXA_PACKAGE_DOC_DIR}/${page}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}
    VERBATIM)
  list(APPEND package_docs ${out})
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${OXA_PACKAGE_DOC_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${OXA_PACKAGE_DOC_DIR}/changelog.gz
  COMMAND ${OXA_GZIP} -9nkf ${OXA_PACKAGE_DOC_DIR}/changelog
  DEPENDS ${OXA_PACKAGE_DOC_DIR}/changelog
  VERBATIM)
list(APPEND package_docs ${OXA_PACKAGE_DOC_DIR}/changelog.gz)
add_custom_target(oxa_package_docs ALL DEPENDS ${package_docs})

# The interface fonts: the build tree holds copies (it runs without an
# install), an install links them to fonts-liberation2's files, which the
# package depends on. The link is relative when it stays inside the prefix's
# top folder (/usr/lib -> /usr/share), as Debian asks, absolute otherwise.
set(OXA_LINKED_FONTS Helvetica.ttf=LiberationSans-Regular.ttf HelveticaBold.ttf=LiberationSans-Bold.ttf)
set(font_excludes PATTERN Fonts-LICENSE.txt EXCLUDE)
foreach(pair ${OXA_LINKED_FONTS})
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 name)
  list(APPEND font_excludes PATTERN ${name} EXCLUDE)
endforeach()

install(TARGETS oxa-remote RUNTIME DESTINATION ${OXA_INSTALL_APPDIR}/bin COMPONENT program)
install(DIRECTORY ${OXA_RESOURCES_DIR}/ DESTINATION ${OXA_INSTALL_APPDIR}/Resources COMPONENT program
        ${font_excludes})
foreach(pair ${OXA_LINKED_FONTS})
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 name)
  list(GET pair 1 file)
  install(CODE "
    set(dir \"\${CMAKE_INSTALL_PREFIX}/${OXA_INSTALL_APPDIR}/Resources\")
    set(target \"${OXA_FONT_SRC_DIR}/${file}\")
    string(REGEX MATCH \"^/[^/]+\" dir_top \"\${dir}\")
    string(REGEX MATCH \"^/[^/]+\" target_top \"\${target}\")
    if(dir_top STREQUAL target_top)
      file(RELATIVE_PATH target \"\${dir}\" \"\${target}\")
    endif()
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${dir}\")
    message(STATUS \"Linking: \$ENV{DESTDIR}\${dir}/${name} -> \${target}\")
    file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${dir}/${name}\" SYMBOLIC)
    " COMPONENT program)
endforeach()
install(PROGRAMS ${PROJECT_SOURCE_DIR}/resources/desktop/oxa-remote.sh
        DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME oxa-remote COMPONENT program)
install(TARGETS oxa-sim oxa-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/oxa-remote.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/oxa-remote.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT program)
foreach(size ${OXA_ICON_SIZES})
  install(FILES ${OXA_ICON_DIR}/${size}x${size}/oxa-remote.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT program)
endforeach()
install(FILES ${OXA_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT program)
foreach(page ${OXA_MAN_PAGES})
  install(FILES ${OXA_PACKAGE_DOC_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${OXA_PACKAGE_DOC_DIR}/changelog.gz
        DESTINATION ${OXA_INSTALL_DOCDIR} COMPONENT program)
# The wall panel's unit (disabled until the user enables it for a user).
install(FILES ${PROJECT_SOURCE_DIR}/resources/systemd/oxa-remote-kiosk@.service
        DESTINATION lib/systemd/system COMPONENT program)

# cpack -G DEB (in the build folder), or: cmake --build <build> --target package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME oxa-remote)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "oxa remote team")
set(CPACK_PACKAGE_CONTACT "oxa remote team <oxa-remote@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Remote control for an Oxa home-automation server")
# Below the summary line; Debian's control file wants lines under 80 characters.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "A desktop client for an Oxa home server: the switches, dimmers, shutters,\n"
  "thermostats and cameras of the home in one window, drawn with OpenGL and\n"
  "laid out for a touch screen, a desk or a wall panel. It logs in to the\n"
  "server, builds its menus and windows from the interface description the\n"
  "server sends, and shows every change at once. A demo home lets you try it\n"
  "without a server.\n"
  "\n"
  "Includes oxa-sim, a simulated home server for trials and tests, and\n"
  "oxa-cli, a command-line client that reads, sets and watches values and\n"
  "checks interface description files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.example.org/oxa-remote/")
# Stripped programs; their symbols go to oxa-remote-dbgsym (a .ddeb beside the
# package), found by build id under /usr/lib/debug/.build-id/.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/OxaDebugPackage.cmake)
# The libraries the programs link come from dpkg-shlibdeps; the GL driver,
# libsecret (saved passwords) and HarfBuzz (text that needs shaping) are loaded
# at run time and the browser opener is a program, so they are named here; the
# fonts are links into fonts-liberation2.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, libsecret-1-0, libharfbuzz0b, xdg-utils, fonts-liberation2")
# The video and sound libraries are loaded when a camera first plays
# (video/VAVLibs.h), and the program works without them (the camera row shows
# the error): recommended, not required.
# The fonts fontconfig falls back to for the scripts Liberation Sans lacks
# (Chinese and Japanese, Arabic, emoji...): without them those characters
# draw as the missing-glyph box.
set(OXA_FALLBACK_FONT_PACKAGES "fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji")
if(OXA_VIDEO_PACKAGES)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${OXA_VIDEO_PACKAGES}, ${OXA_FALLBACK_FONT_PACKAGES}")
else()
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${OXA_FALLBACK_FONT_PACKAGES}")
endif()
# The wall panel's unit (oxa-remote-kiosk@.service) runs the program in cage.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cage")
include(CPack)
