# The record of what vantrel asks of the X server through a session of
# gestures and idle time (record.sh), with no manager and under openbox, and
# its recorder over the RECORD extension (x11-record).
add_executable(x11-record record.cpp)
target_compile_options(x11-record PRIVATE ${vantrel_warnings})
target_link_libraries(x11-record PRIVATE X11::X11 X11::Xtst)
if(XVFB_PROGRAM AND XDOTOOL_PROGRAM)
	foreach(wm none openbox)
		if(wm STREQUAL none OR openbox_PROGRAM)
			add_test(NAME x11_record_${wm}
				COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/record.sh $<TARGET_FILE:vantrel> $<TARGET_FILE:x11-target> ${wm})
		endif()
	endforeach()
endif()
