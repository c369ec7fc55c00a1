# Read by CPack for each generator: which components each package holds.
if(CPACK_GENERATOR STREQUAL "DEB")
	set(CPACK_COMPONENTS_ALL program debian)
elseif(CPACK_GENERATOR STREQUAL "ZIP")
	set(CPACK_COMPONENTS_ALL program)
elseif(CPACK_GENERATOR STREQUAL "NSIS")
	# one set of files, which the template names one by one
	set(CPACK_COMPONENTS_ALL program)
	set(CPACK_MONOLITHIC_INSTALL ON)
	set(CPACK_PACKAGE_FILE_NAME "vantrel-${CPACK_PACKAGE_VERSION}-win64-setup")
else()
	set(CPACK_COMPONENTS_ALL program plain)
endif()
