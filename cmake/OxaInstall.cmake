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
#   share/man/man1/oxa-remote.1, oxa-sim.1, oxa-cli.1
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

install(TARGETS oxa-remote RUNTIME DESTINATION ${OXA_INSTALL_APPDIR}/bin COMPONENT program)
install(DIRECTORY ${OXA_RESOURCES_DIR}/ DESTINATION ${OXA_INSTALL_APPDIR}/Resources COMPONENT program)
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
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/oxa-remote.1 ${PROJECT_SOURCE_DIR}/docs/man/oxa-sim.1
              ${PROJECT_SOURCE_DIR}/docs/man/oxa-cli.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
# The wall panel's unit (disabled until the user enables it for a user).
install(FILES ${PROJECT_SOURCE_DIR}/resources/systemd/oxa-remote-kiosk@.service
        DESTINATION lib/systemd/system COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)

# cpack -G DEB (in the build folder), or: cmake --build <build> --target package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME oxa-remote)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "oxa remote team")
set(CPACK_PACKAGE_CONTACT "oxa remote team <oxa-remote@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Remote control for an Oxa home-automation server")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop client for an Oxa home server: switches, dimmers, shutters, thermostats and cameras of the home in one window, with a demo home to try it without a server. Includes oxa-sim, a simulated home server, and oxa-cli.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.example.org/oxa-remote/")
# The libraries the programs link come from dpkg-shlibdeps; the GL driver and
# libsecret (saved passwords) are loaded at run time and the browser opener is
# a program, so they are named here (and c-ares, the link's name resolver, so
# that the package says it even where shlibdeps is not run).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The video and sound libraries are loaded when a camera first plays
# (video/VAVLibs.h), so dpkg-shlibdeps does not see them either.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, libsecret-1-0, libc-ares2, xdg-utils")
if(OXA_VIDEO_PACKAGES)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${OXA_VIDEO_PACKAGES}")
endif()
include(CPack)
