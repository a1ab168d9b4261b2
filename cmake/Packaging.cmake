# Installation layout, application-menu entry, icon and the Debian package.
#
# Layout under the prefix:
#   lib/tarnpost/tarnpost        the program
#   share/tarnpost/hilfe/        its help (index.html and pages): architecture-independent data
#   bin/tarnpost                 relative symbolic link to ../lib/tarnpost/tarnpost
#   share/applications/tarnpost.desktop, share/icons/hicolor/scalable/apps/tarnpost.svg
#   share/metainfo/example.tarnpost.tarnpost.metainfo.xml   AppStream data for software centres
#   share/doc/tarnpost/copyright, changelog.gz, share/man/man1/tarnpost.1.gz
#   share/lintian/overrides/tarnpost   lintian's one false alarm about the hardening (see the file)
#
# The program looks for its help in the folder that holds the executable (so a program started from the
# build finds the copy beside it), then in ../../share/tarnpost/ from there. The kernel resolves the link in
# bin/, so the running program sees lib/tarnpost/ as its folder however it was started, finds the help in
# share/tarnpost/hilfe/, and its autostart entry names lib/tarnpost/tarnpost, the installed program itself.

set(TARNPOST_PROGRAM_DIR lib/tarnpost)
set(TARNPOST_DATA_DIR share/tarnpost)

# The help next to the program in the build tree as well, so a program started from the build finds it.
file(GLOB_RECURSE tarnpost_help_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/help/*)
set(tarnpost_help_stamp ${CMAKE_BINARY_DIR}/packaging/help.stamp)
add_custom_command(OUTPUT ${tarnpost_help_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf $<TARGET_FILE_DIR:tarnpost>/hilfe
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/help $<TARGET_FILE_DIR:tarnpost>/hilfe
    COMMAND ${CMAKE_COMMAND} -E touch ${tarnpost_help_stamp}
    DEPENDS ${tarnpost_help_files}
    COMMENT "Copying the help next to the program")
add_custom_target(tarnpost_help DEPENDS ${tarnpost_help_stamp})
add_dependencies(tarnpost tarnpost_help)

install(TARGETS tarnpost RUNTIME DESTINATION ${TARNPOST_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/help/ DESTINATION ${TARNPOST_DATA_DIR}/hilfe)

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ../${TARNPOST_PROGRAM_DIR}/tarnpost ${CMAKE_BINARY_DIR}/packaging/tarnpost SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/tarnpost DESTINATION bin)

install(FILES ${CMAKE_SOURCE_DIR}/cmake/tarnpost.desktop DESTINATION share/applications)
# The window icon doubles as the application icon.
install(FILES ${CMAKE_SOURCE_DIR}/resources/icon.svg DESTINATION share/icons/hicolor/scalable/apps
    RENAME tarnpost.svg)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/copyright DESTINATION share/doc/tarnpost)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/lintian-overrides DESTINATION share/lintian/overrides RENAME tarnpost)
# The manual page and the AppStream data name the version of the project() line.
configure_file(${CMAKE_SOURCE_DIR}/cmake/tarnpost.1.in ${CMAKE_BINARY_DIR}/packaging/tarnpost.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/tarnpost.metainfo.xml.in ${CMAKE_BINARY_DIR}/packaging/tarnpost.metainfo.xml
    @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/tarnpost.metainfo.xml DESTINATION share/metainfo
    RENAME example.tarnpost.tarnpost.metainfo.xml)

# The change log and the manual page as Debian keeps them: compressed at the highest level, without a name
# or time stamp inside.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(tarnpost_gzipped)
foreach(input ${CMAKE_SOURCE_DIR}/cmake/changelog ${CMAKE_BINARY_DIR}/packaging/tarnpost.1)
    get_filename_component(file ${input} NAME)
    set(gz ${CMAKE_BINARY_DIR}/packaging/${file}.gz)
    add_custom_command(OUTPUT ${gz}
        COMMAND ${GZIP_PROGRAM} -9 -n -c ${input} > ${gz}
        DEPENDS ${input}
        COMMENT "Compressing ${file}")
    list(APPEND tarnpost_gzipped ${gz})
endforeach()
add_custom_target(tarnpost_gzipped ALL DEPENDS ${tarnpost_gzipped})
add_dependencies(tarnpost tarnpost_gzipped)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION share/doc/tarnpost)
install(FILES ${CMAKE_BINARY_DIR}/packaging/tarnpost.1.gz DESTINATION share/man/man1)

# Debian package: cpack -G DEB in the build folder (see scripts/package-check.sh). The build it packages is
# compiled and linked with Debian's hardening flags (cmake/DebianBuildFlags.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnpost)
set(CPACK_PACKAGE_VENDOR "Orvikon Software")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Orvikon Software <support@tarnpost.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client for spam-protection forwarding addresses")
set(CPACK_PACKAGE_DESCRIPTION "Tarnpost creates, lists, re-dates and deletes forwarding e-mail addresses on
the Tarnpost service and keeps them at hand in the notification area. German
user interface.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tarnpost.example")
# Library dependencies come from dpkg-shlibdeps; the X11 platform plugin is loaded at run time, so it is
# named here, and so are the CAs that HTTPS to the service is verified against, Qt's German texts
# (without them message boxes say "Yes", "No" and "Cancel"), and libsecret, which QtKeychain loads at run
# time to reach the desktop's keyring. xdg-open opens the help, links and mail; wl-copy puts an address made
# by a global key or "--new-address" on the Wayland clipboard while another program has the focus.
# GNOME shows a notification-area icon only with the AppIndicator extension.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, ca-certificates, libsecret-1-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, wl-clipboard")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-shell-extension-appindicator")
include(CPack)
