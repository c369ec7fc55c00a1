# The Windows program: a windowed-subsystem executable with its manifest,
# linked statically so that it needs no DLL beyond the system's own.
enable_language(RC)
target_sources(vantrel PRIVATE platform/win32.rc)
target_compile_definitions(vantrel PRIVATE _WIN32_WINNT=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX _CRT_SECURE_NO_WARNINGS)
set_target_properties(vantrel PROPERTIES WIN32_EXECUTABLE TRUE)
if(MSVC)
	set_property(TARGET vantrel PROPERTY MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
	target_compile_options(vantrel PRIVATE /GR- /EHs-c-)
	# main() is the entry point; the manifest comes from the resource script
	target_link_options(vantrel PRIVATE /ENTRY:mainCRTStartup /MANIFEST:NO)
else()
	target_compile_options(vantrel PRIVATE -Os -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables)
	target_link_options(vantrel PRIVATE -static -s)
endif()

# what Sleep really pauses; bench/run measures it under Wine
add_executable(win32_sleep bench/win32_sleep.cpp platform/win32.cpp)
target_include_directories(win32_sleep PRIVATE ${vantrel_includes})
target_compile_definitions(win32_sleep PRIVATE _WIN32_WINNT=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX _CRT_SECURE_NO_WARNINGS)
target_compile_options(win32_sleep PRIVATE ${vantrel_warnings})
if(NOT MSVC)
	target_link_options(win32_sleep PRIVATE -static)
endif()
