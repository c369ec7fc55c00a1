# The Windows program: a windowed-subsystem executable with its manifest,
# linked statically so that it needs no DLL beyond the system's own.
enable_language(RC)
set(vantrel_version_commas "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(vantrel_manifest ${CMAKE_CURRENT_BINARY_DIR}/win32.manifest)
configure_file(platform/win32.manifest.in ${vantrel_manifest} @ONLY)
configure_file(platform/win32.rc.in ${CMAKE_CURRENT_BINARY_DIR}/win32.rc @ONLY)
target_sources(vantrel PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/win32.rc)
target_compile_definitions(vantrel PRIVATE _WIN32_WINNT=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX _CRT_SECURE_NO_WARNINGS)
set_target_properties(vantrel PROPERTIES WIN32_EXECUTABLE TRUE)
if(MSVC)
	set_property(TARGET vantrel PROPERTY MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
	target_compile_options(vantrel PRIVATE /GR- /EHs-c-)
	# main() is the entry point; the manifest comes from the resource script
	target_link_options(vantrel PRIVATE /ENTRY:mainCRTStartup /MANIFEST:NO /Brepro)
else()
	target_compile_options(vantrel PRIVATE -Os -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables)
	# no link time in the header, so that a build can be reproduced byte for byte
	target_link_options(vantrel PRIVATE -static -s -Wl,--no-insert-timestamp)
endif()

# what Sleep really pauses; bench/run measures it under Wine
add_executable(win32_sleep bench/win32_sleep.cpp platform/win32.cpp)
target_include_directories(win32_sleep PRIVATE ${vantrel_includes})
target_compile_definitions(win32_sleep PRIVATE _WIN32_WINNT=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX _CRT_SECURE_NO_WARNINGS)
target_compile_options(win32_sleep PRIVATE ${vantrel_warnings})
if(NOT MSVC)
	target_link_options(win32_sleep PRIVATE -static)
endif()
