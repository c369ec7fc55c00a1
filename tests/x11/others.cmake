# What other programs do to a window around vantrel's gestures: their moves,
# resizes and maximises after a gesture, their own moves through the manager,
# and the manager itself replaced (others.sh), without a manager and under
# each that the end-to-end tests run.
add_executable(x11-other other.cpp)
target_compile_options(x11-other PRIVATE ${vantrel_warnings})
target_link_libraries(x11-other PRIVATE X11::X11)
if(XVFB_PROGRAM AND XDOTOOL_PROGRAM)
	set(others_managers none openbox twm fluxbox icewm fvwm evilwm pekwm)
	# the desktops' managers, each with a D-Bus session bus of the test's own
	if(DBUS_DAEMON_PROGRAM)
		list(APPEND others_managers mutter kwin_x11 muffin marco xfwm4)
	endif()
	foreach(wm ${others_managers})
		if(wm STREQUAL none OR ${wm}_PROGRAM)
			add_test(NAME x11_others_${wm}
				COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/others.sh $<TARGET_FILE:vantrel> $<TARGET_FILE:x11-target> ${wm})
		endif()
	endforeach()
endif()
