# Read by CPack for each generator: which components each package holds.
if(CPACK_GENERATOR STREQUAL "DEB")
	set(CPACK_COMPONENTS_ALL program debian)
elseif(CPACK_GENERATOR STREQUAL "ZIP")
	set(CPACK_COMPONENTS_ALL program)
else()
	set(CPACK_COMPONENTS_ALL program plain)
endif()
