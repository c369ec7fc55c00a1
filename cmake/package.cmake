# Installation and packages, made with CPack: vantrel-VERSION-win64.zip and
# the installer vantrel-VERSION-win64-setup.exe (NSIS, from the template in
# cmake/nsis/) from a Windows build; a .deb and a .tar.gz from a Linux one.
# scripts/release builds them all into dist/.
#
# The components keep each package to what its users expect:
#   program  the program (and, on Linux, the autostart entry), in every package
#   plain    the manual page and the licence as they are; cmake --install and
#            the .tar.gz
#   debian   the manual page compressed, the licence as copyright and the
#            changelog, as Debian lays them out; only the .deb
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VENDOR "The vantrel developers")
set(CPACK_PACKAGE_CONTACT "The vantrel developers <vantrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "move and resize windows with left Alt and a mouse drag")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package-config.cmake)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

if(WIN32)
	install(TARGETS vantrel RUNTIME DESTINATION . COMPONENT program)
	# the zip's and the installed folder's own README.md, which stands alone:
	# the project's README links to pages and pictures that neither holds
	configure_file(cmake/windows/README.md ${PROJECT_BINARY_DIR}/README.md @ONLY NEWLINE_STYLE CRLF)
	install(FILES ${PROJECT_BINARY_DIR}/README.md LICENSE DESTINATION . COMPONENT program)
	# for users to import into Task Scheduler, to run vantrel elevated at sign-in
	install(FILES cmake/vantrel-task.xml DESTINATION . COMPONENT program)
	set(CPACK_GENERATOR ZIP NSIS)
	set(CPACK_SYSTEM_NAME win64)
	set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/nsis)
else()
	include(GNUInstallDirs)
	set(VERSION ${PROJECT_VERSION})
	configure_file(doc/vantrel.1.in ${PROJECT_BINARY_DIR}/vantrel.1 @ONLY)
	configure_file(doc/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
	# -n: no name or time in the gzip header
	add_custom_command(OUTPUT vantrel.1.gz changelog.gz
		COMMAND gzip -9nkf vantrel.1 changelog
		DEPENDS ${PROJECT_BINARY_DIR}/vantrel.1 ${PROJECT_BINARY_DIR}/changelog)
	add_custom_target(vantrel_docs ALL DEPENDS vantrel.1.gz changelog.gz)

	install(TARGETS vantrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
	# for users to copy to ~/.config/autostart; nothing starts it for everyone
	install(FILES doc/vantrel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/vantrel/autostart
		COMPONENT program)
	install(FILES ${PROJECT_BINARY_DIR}/vantrel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
		COMPONENT plain)
	install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT plain)
	install(FILES ${PROJECT_BINARY_DIR}/vantrel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
		COMPONENT debian EXCLUDE_FROM_ALL)
	install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright
		COMPONENT debian EXCLUDE_FROM_ALL)
	install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
		COMPONENT debian EXCLUDE_FROM_ALL)

	set(CPACK_STRIP_FILES ON)  # not on Windows: the link strips, and strip would stamp the time
	set(CPACK_GENERATOR DEB TGZ)
	set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
	set(CPACK_DEBIAN_PACKAGE_SECTION x11)
	set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
	set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
	set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"While the left Alt key is held, dragging with the left mouse button moves
the window under the pointer, and dragging with the right button resizes it
from the nearest corner, the opposite corner staying put. It samples the
pointer and keys every few milliseconds and intercepts no input. It works
with or without a window manager on X11.")
endif()

include(CPack)
