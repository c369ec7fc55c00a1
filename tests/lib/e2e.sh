# Shell functions for the end-to-end tests: an X server of their own, the
# pointer through xdotool and keys through x11-keys (XTEST, exactly one keycode
# at a time; $X11_KEYS names it), bounded waits, and a tally. Source it; call
# start_xvfb, then stop_xvfb at the end. A target window reports itself in
# NAME.rect: "left top right bottom ileft itop iright ibottom", its rectangle
# and that of a child window inside it, in screen pixels; and in NAME.events:
# "presses releases keys", the button and key events it has received.
# What each window manager does is the table of tests/lib/managers.sh
# (wm_has), sourced here; the scenarios that the suites of the test's own
# client and of real programs both run are in tests/lib/scenarios.sh.

e2e_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$e2e_lib/managers.sh"
. "$e2e_lib/scenarios.sh"
xvfb_pid=
started_pids=
passed=0
failed=0

# own_home [DIR]: a home of the tests' own under DIR (the current directory
# unless given): HOME, the XDG directories in it and a private runtime
# directory, so that no manager or program reads or writes the user's; and no
# session of the user's (its bus, its X authority, its Wayland compositor, its
# desktop) that a program could find and join.
own_home()
{
	local dir=${1:-$PWD}
	export HOME=$dir/home
	export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share \
		XDG_CACHE_HOME=$HOME/.cache XDG_STATE_HOME=$HOME/.local/state XDG_RUNTIME_DIR=$dir/runtime
	mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
	chmod 0700 "$XDG_RUNTIME_DIR"
	unset DBUS_SESSION_BUS_ADDRESS XAUTHORITY SESSION_MANAGER WAYLAND_DISPLAY XDG_SESSION_TYPE \
		XDG_CURRENT_DESKTOP DESKTOP_SESSION
}

# start_server LOG COMMAND...: starts the X server COMMAND, its output into
# LOG, on a display number that the server itself finds free, and waits until
# it answers. Sets DISPLAY and server_pid; returns 1 when no display could be
# started.
start_server()
{
	local log=$1 fifo=$PWD/server-display n=
	shift
	# NOTE: the server writes its number when it is ready for clients; it
	# binds the display's socket itself, so two servers started at the same
	# moment never take the same number, as probing for a free one could.
	rm -f "$fifo"
	mkfifo "$fifo" || return 1
	"$@" -displayfd 3 3> "$fifo" > "$log" 2>&1 &
	server_pid=$!
	read -r -t 30 n < "$fifo"
	rm -f "$fifo"
	if [ -n "$n" ] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
		export DISPLAY=:$n
		return 0
	fi
	kill $server_pid 2>/dev/null
	wait $server_pid 2>/dev/null
	server_pid=
	return 1
}

# start_xvfb [ARGS...]: gives the current directory a home of its own
# (own_home), then starts Xvfb with one screen of $XVFB_SCREEN (1280x1024
# unless set) and ARGS (more screens, say), as start_server does. Sets DISPLAY
# and xvfb_pid; returns 1 when no display could be started.
# NOTE: a server resets when its last client goes, and a client that
# connects while it does has its connection reset (ECONNRESET on the setup
# reply: "cannot open display"); with nothing else connected, as where a test
# starts vantrel again and again under no manager, that was 2 starts in 300
# on two busy cores, and none in 400 with -noreset
start_xvfb()
{
	own_home
	start_server xvfb.log Xvfb -screen 0 "${XVFB_SCREEN:-1280x1024x24}" "$@" -noreset -nolisten tcp
	local status=$?
	xvfb_pid=$server_pid
	return $status
}

stop_xvfb()
{
	if [ -n "$xvfb_pid" ]; then
		kill $xvfb_pid 2>/dev/null
		wait $xvfb_pid 2>/dev/null
		xvfb_pid=
	fi
}

# start_wm NAME TARGET: starts that window manager on $DISPLAY with its own
# default configuration, as installed, less what would take the gestures
# away from vantrel and hide its faults: its bindings of Alt with a mouse
# button. (Its bindings of Alt with a key stay: they grab that key, never
# Alt alone.) Each keeps its title bar, its raise on a click there and its own
# drag of it. Waits until it manages the screen, as the x11-target TARGET
# tells; "none" starts nothing. The files go in the working directory and
# $HOME, and are passed by absolute path, since openbox, for one, falls back
# to its system configuration when the path is relative.
start_wm()
{
	local conf=$e2e_lib/../x11/wm
	[ "$1" == none ] && return 0
	wm_known "$1" || { echo "start_wm: no such manager in tests/lib/managers.sh: $1"; return 1; }
	if wm_has bus "$1"; then
		desktop_settings "$1" || return 1
	fi
	# (a manager not named here starts as installed)
	case $1 in
	openbox)
		sed '/<mousebind button="\([CSW]-\)*A-/,/<\/mousebind>/d' /etc/xdg/openbox/rc.xml > openbox-rc.xml
		openbox --config-file "$PWD/openbox-rc.xml" ;;
	twm)
		# (its default places a new window by hand, with a rubber band)
		{ sed '/^Button.*= *m *:/d' /etc/X11/twm/system.twmrc; echo RandomPlacement; } > twmrc
		twm -f "$PWD/twmrc" ;;
	icewm) icewm --config="$conf/icewm-preferences" ;;
	fvwm)
		# its bindings on a window's parts are for any modifiers, Alt's too;
		# they become bindings for none, and those of the same place and
		# button that it has built in (ConfigFvwmDefaults) go
		sed 's/^\(Mouse[ \t]\+[0-9][ \t]\+[^R \t]\+[ \t]\+\)A\([ \t].*\)$/\1A -\n\1N\2/' \
			/usr/share/fvwm2/default-config/config > fvwm-config
		fvwm -f "$PWD/fvwm-config" ;;
	evilwm) evilwm --mask2 mod4 ;;
	fluxbox)
		# NOTE: a first start, with no ~/.fluxbox, makes it and puts the
		# system's keys there, which then hold whatever the -rc file says
		mkdir -p "$HOME/.fluxbox"
		sed '/Mod1 Mouse/d' /etc/X11/fluxbox/keys > "$HOME/.fluxbox/keys"
		sed "s|^session.keyFile:.*|session.keyFile: $HOME/.fluxbox/keys|" /etc/X11/fluxbox/init \
			> "$HOME/.fluxbox/init"
		fluxbox -rc "$HOME/.fluxbox/init" ;;
	pekwm)
		sed '/"[^"]*Mod1[^"]*"/d' /etc/pekwm/mouse_system > pekwm-mouse-system
		sed "s|\$_PEKWM_ETC_PATH/mouse_system|$PWD/pekwm-mouse-system|" /etc/pekwm/mouse > pekwm-mouse
		sed "s|^    Mouse = .*|    Mouse = \"$PWD/pekwm-mouse\"|" /etc/pekwm/config_system > pekwm-config
		pekwm --config "$PWD/pekwm-config" ;;
	mutter) mutter --x11 --replace --sm-disable ;;
	kwin_x11) kwin_x11 --replace ;;
	muffin) muffin --x11 --replace --sm-disable ;;
	marco) marco --replace --sm-disable ;;
	xfwm4) xfwm4 --replace --compositor=on ;;
	*) "$1" ;;
	esac > "wm-$1.log" 2>&1 &
	track $!
	wait_until 30 "$2" -managed  # long, for a machine busy with suites beside this one
}

# desktop_settings NAME: the settings of a desktop's manager that move its
# own modifier drag from Alt to Super, in the private $XDG_CONFIG_HOME, read
# through a D-Bus session bus of the test's own (private_bus). The GNOME
# family reads GSettings, here from a key file; kwin its kwinrc; xfwm4 asks
# xfconfd, which the bus starts on demand and which reads its channel's file.
desktop_settings()
{
	local real
	real=$(getent passwd "$(id -u)" | cut -d: -f6)
	if [ -z "${XDG_CONFIG_HOME:-}" ] || [ "$HOME" == "$real" ]; then
		echo "start_wm: $1 needs a HOME and XDG_CONFIG_HOME of the test's own"
		return 1
	fi
	local keyfile=$XDG_CONFIG_HOME/glib-2.0/settings/keyfile
	local channels=$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml
	mkdir -p "${keyfile%/*}" "$channels" || return 1
	export GSETTINGS_BACKEND=keyfile
	case $1 in
	mutter) printf '%s\n' "[org/gnome/desktop/wm/preferences]" "mouse-button-modifier='<Super>'" > "$keyfile" ;;
	muffin) printf '%s\n' "[org/cinnamon/desktop/wm/preferences]" "mouse-button-modifier='<Super>'" > "$keyfile" ;;
	marco) printf '%s\n' "[org/mate/marco/general]" "mouse-button-modifier='<Super>'" > "$keyfile" ;;
	kwin_x11) printf '%s\n' "[MouseBindings]" "CommandAllKey=Meta" > "$XDG_CONFIG_HOME/kwinrc" ;;
	xfwm4)
		cat > "$channels/xfwm4.xml" <<-EOF
			<?xml version="1.0" encoding="UTF-8"?>
			<channel name="xfwm4" version="1.0">
			  <property name="general" type="empty">
			    <property name="easy_click" type="string" value="Super"/>
			    <property name="use_compositing" type="bool" value="true"/>
			  </property>
			</channel>
		EOF
		;;
	esac
	private_bus
}

# private_bus: starts a D-Bus session bus for the test and exports its address
# to what starts after; stop_started ends it, and with it what it started.
# (Not forked away: it stays a child of this shell, for stop_started to know.)
private_bus()
{
	local out=$PWD/bus-address
	rm -f "$out"
	dbus-daemon --session --nofork --print-address=3 3> "$out" > bus.log 2>&1 &
	track $!
	wait_until 5 test -s "$out" || { echo "no D-Bus session bus"; return 1; }
	export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$out")
}

# hold_display refuse|stall|relay [N]: a display number of our own, with no
# server behind it (display.py tells what each kind does), in $held_display;
# the process that holds it, in $held_pid, ends with the script.
hold_display()
{
	local out=$PWD/held-display
	rm -f "$out"
	python3 "$e2e_lib/display.py" "$@" > "$out" &
	held_pid=$!
	track $held_pid
	wait_until 5 test -s "$out" || return 1
	held_display=$(cat "$out")
}

# dejavu_fonts: a fontconfig in the current directory that knows only DejaVu
# Sans and DejaVu Sans Bold (fonts-dejavu-core), with Debian's usual
# settings, for the programs started after it.
# NOTE: the title bar's height and letters come from whichever font answers
# to openbox's "sans" on the machine; with these two files alone, every
# machine draws the same title bar, and the pictures of it are the same files
dejavu_fonts()
{
	local font
	mkdir -p fonts || return 1
	for font in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
		font=/usr/share/fonts/truetype/dejavu/$font
		[ -f "$font" ] || { echo "$font is missing: the pictures need fonts-dejavu-core"; return 1; }
		ln -sf "$font" fonts/
	done
	printf '<fontconfig><dir>%s</dir><cachedir>%s</cachedir>%s</fontconfig>\n' "$PWD/fonts" "$PWD/cache" \
		'<include ignore_missing="yes">/etc/fonts/conf.d</include>' > fonts.conf
	export FONTCONFIG_FILE=$PWD/fonts.conf
}

# track PID: a process of ours, for stop_started to end
track()
{
	started_pids="$started_pids $1"
}

# Ends the processes that were tracked, then the X server; for trap ... EXIT.
# NOTE: only those still children of this shell: the number of one that ended
# long ago may be another program's by now (process numbers come round again
# within minutes here), such as the X server of a test running beside this one.
stop_started()
{
	local p
	for p in $started_pids; do
		[ "$(ps -o ppid= -p "$p" 2>/dev/null | tr -d ' ')" == "$$" ] && kill "$p" 2>/dev/null
	done
	stop_xvfb
}

# in_loop PID: vantrel has opened its display and sleeps between steps, in
# ppoll, which it calls nowhere else (Xlib waits on the server in poll); a
# connection alone may still be in the middle of its opening
case $(uname -m) in
x86_64) ppoll=271 ;;
aarch64) ppoll=73 ;;
*) ppoll= ;;
esac
in_loop()
{
	[ -z "$ppoll" ] && { sleep 0.5; return 0; }
	[ "$(cut -d' ' -f1 /proc/"$1"/syscall 2>/dev/null)" == "$ppoll" ]
}

# stepping: vantrel sleeps between the steps of a gesture with its button
# and left Alt down, in ppoll on the connection with a timeout; with left Alt
# held and no gesture it sleeps on no descriptor, with Alt up or a key of the
# gesture found up on the connection with no timeout
stepping()
{
	local call
	read -r -a call 2>/dev/null < /proc/"$vantrel_pid"/syscall || return 1
	[ "${call[0]}" == "$ppoll" ] && [ "${call[2]:-}" == 0x1 ] && [ "${call[3]:-0x0}" != 0x0 ]
}

# gesture_taken: vantrel has begun the gesture that the press held now
# begins, seen twice 20 ms apart (the poll that ends a sleep at once, waiting
# for nothing, has a timeout too)
gesture_taken()
{
	[ -z "$ppoll" ] && { sleep 0.5; return 0; }
	stepping && sleep 0.02 && stepping
}

# connected PID: the process has a connection to the X server open
connected()
{
	ls -l /proc/"$1"/fd 2>/dev/null | grep -q 'socket:'
}

# wait_until SECONDS COMMAND...: polls COMMAND every 20 ms until it succeeds
# or the time is up.
wait_until()
{
	local limit=$1 i
	shift
	for i in $(seq $((limit * 50))); do
		"$@" && return 0
		sleep 0.02
	done
	"$@"
}

# await SECONDS WHAT COMMAND...: waits as wait_until does; when COMMAND still
# fails, fails the case with one line, "WHAT: not within SECONDS s", and
# returns 1. For what a case cannot go on without: a window, an id, a reply,
# a reading.
await()
{
	local limit=$1 what=$2
	shift 2
	wait_until "$limit" "$@" && return 0
	fail "$what: not within $limit s"
	return 1
}

# give_up WHAT: fails with one line for what the rest of the script needs,
# then ends it with the tally
give_up()
{
	fail "$1"
	finish
	exit 1
}

pass()
{
	passed=$((passed + 1))
	echo "ok - $*"
}

fail()
{
	failed=$((failed + 1))
	echo "FAILED - $*"
}

# check NAME EXPECTED ACTUAL
check()
{
	if [ "$2" == "$3" ]; then
		pass "$1"
	else
		fail "$1: expected [$2], got [$3]"
	fi
}

# glide DX: moves the pointer DX pixels right, one a millisecond, as a mouse
# moves it: by XTEST's motions, which are raw XInput2 events too, where
# xdotool's mousemove warps the pointer and makes none. vantrel, once a
# gesture's button or left Alt is up with the pointer still, sleeps until a
# raw event comes, and sees a warped pointer only at the next one.
glide()
{
	"$X11_KEYS" glide "$1" 1 0 1000 || fail "x11-keys glide $1 1 0 1000"
	sleep 0.05
}

# xdo ARGS...: one xdotool action, then the pause a poller needs to see it;
# xdo_now ARGS...: the action alone, for a case that times what follows it.
# An X error ends xdotool with status 1, and fails the case.
xdo()
{
	xdo_now "$@"
	sleep 0.05
}
xdo_now()
{
	xdotool "$@" || { fail "xdotool $*: status $?"; return 1; }
}

# key down|up KEY...: presses or releases exactly these keys (keysym names
# or keycodes), then pauses as xdo does
key()
{
	"$X11_KEYS" "$@" || fail "x11-keys $*"
	sleep 0.05
}

# gesture BUTTON KEY X Y DX DY [NAME "L T R B"]: holds KEY, drags BUTTON
# from (X, Y) by (DX, DY) in three steps. Given a window and the rectangle it
# should get, it waits (bounded) for that before letting go: a release that a
# poller sees together with the last motion rightly ends the drag without
# that motion. With first_rect set, the window must be there after the first
# step, checked as first_what. When the window is to go somewhere, the
# pointer moves only once vantrel has taken the press (bounded): a first
# sample that a busy machine delays past the motions begins the gesture where
# they end, leaving the window where it was.
gesture()
{
	local button=$1 key=$2 x=$3 y=$4 dx=$5 dy=$6
	xdo mousemove "$x" "$y"
	key down "$key"
	xdo mousedown "$button"
	if [ $# -ge 8 ] && [ -n "${vantrel_pid:-}" ] && [ "$(rect "$7")" != "$8" ]; then
		wait_until 5 gesture_taken
	fi
	sleep 0.1  # a manager that holds presses to replay them may be slow
	xdo mousemove $((x + dx / 3)) $((y + dy / 3))
	if [ -n "${first_rect:-}" ] && [ $# -ge 8 ]; then
		wait_until 5 rect_is "$7" "$first_rect"
		check "${first_what:-the first step}" "$first_rect" "$(rect "$7")"
	fi
	xdo mousemove $((x + 2 * dx / 3)) $((y + 2 * dy / 3))
	xdo mousemove $((x + dx)) $((y + dy))
	[ $# -ge 8 ] && wait_until 5 rect_is "$7" "$8"
	xdo mouseup "$button"
	key up "$key"
}

# drag NAME BUTTON X Y DX DY "L T R B" WHAT: a left-Alt drag that must leave
# the window there
drag()
{
	gesture "$2" Alt_L "$3" "$4" "$5" "$6" "$1" "$7"
	expect_rect "$1" "$7" "$8"
}

# rect NAME: the window's rectangle as its program last reported it
rect()
{
	cut -d' ' -f1-4 "$1.rect" 2>/dev/null
}

# inner_centre NAME: the middle of the window's inner child window
inner_centre()
{
	local l t r b cl ct cr cb
	read -r l t r b cl ct cr cb < "$1.rect"
	echo $(((cl + cr) / 2)) $(((ct + cb) / 2))
}

# shifted "L T R B" DL DT DR DB
shifted()
{
	local l t r b
	read -r l t r b <<< "$1"
	echo $((l + $2)) $((t + $3)) $((r + $4)) $((b + $5))
}

rect_is()
{
	[ "$(rect "$1")" == "$2" ]
}

# expect_rect NAME "L T R B" WHAT: waits (bounded) for the window to get there
expect_rect()
{
	wait_until 5 rect_is "$1" "$2"
	check "$3" "$2" "$(rect "$1")"
}

# move_by NAME DX DY WHAT: a left drag from the inner window, and its check
move_by()
{
	local before x y
	before=$(rect "$1")
	read -r x y <<< "$(inner_centre "$1")"
	drag "$1" 1 "$x" "$y" "$2" "$3" "$(shifted "$before" "$2" "$3" "$2" "$3")" "$4"
}

# gestures NAME: the gestures every backend must get right, on one window
gestures()
{
	local l t r b x y before
	move_by "$1" 60 40 "a left drag from the inner window moves the window by the pointer's travel"

	read -r l t r b <<< "$(rect "$1")"
	drag "$1" 3 $((l + 60)) $((t + 60)) -30 -20 "$((l - 30)) $((t - 20)) $r $b" \
		"a right drag near the top-left corner keeps the bottom-right"
	read -r l t r b <<< "$(rect "$1")"
	drag "$1" 3 $((r - 60)) $((t + 60)) 30 -20 "$l $((t - 20)) $((r + 30)) $b" \
		"a right drag near the top-right corner keeps the bottom-left"
	read -r l t r b <<< "$(rect "$1")"
	drag "$1" 3 $((l + 60)) $((b - 60)) -30 20 "$((l - 30)) $t $r $((b + 20))" \
		"a right drag near the bottom-left corner keeps the top-right"
	read -r l t r b <<< "$(rect "$1")"
	drag "$1" 3 $((r - 60)) $((b - 60)) 30 20 "$l $t $((r + 30)) $((b + 20))" \
		"a right drag near the bottom-right corner keeps the top-left"

	# Gestures that must do nothing, each checked against the rectangle from
	# before it, once the poller has had many steps to get it wrong. Both
	# buttons go down before the key, so that neither starts a move alone.
	local held button
	key down Alt_R
	held=$("$X11_KEYS" held)
	key up Alt_R
	check "holding right Alt holds its keycode alone" "$("$X11_KEYS" code Alt_R)" "$held"

	read -r x y <<< "$(inner_centre "$1")"
	before=$(rect "$1")
	xdo mousemove "$x" "$y"
	xdo mousedown 1
	xdo mousedown 3
	key down Alt_L
	xdo mousemove $((x + 50)) $((y + 50))
	xdo mousemove $((x + 80)) $((y + 60))
	sleep 0.3
	check "left Alt with both buttons moves nothing" "$before" "$(rect "$1")"
	key up Alt_L
	xdo mouseup 3
	xdo mouseup 1

	for button in 1 3; do
		read -r x y <<< "$(inner_centre "$1")"
		before=$(rect "$1")
		gesture $button Alt_R "$x" "$y" 50 50
		sleep 0.3
		check "the right Alt key with button $button moves nothing" "$before" "$(rect "$1")"
	done
	move_by "$1" 10 10 "a left-Alt drag after those still works"
}

# in_order NAME "P0|P1|...": the places "L T R B" in NAME.path that are none
# of these, or come after a later one: empty when the window went only
# through them, in their order
in_order()
{
	awk -v places="$2" 'BEGIN { n = split(places, a, "|"); for (i = 1; i <= n; i++) at[a[i]] = i }
		!($0 in at) { printf "[%s] ", $0; next } at[$0] < most { printf "back to [%s] ", $0 }
		at[$0] > most { most = at[$0] }' "$1.path"
}

# events NAME: the button presses, releases and key presses NAME has received
events()
{
	cat "$1.events" 2>/dev/null
}

# events_at_least NAME P R K: NAME has received at least P presses, R
# releases and K key presses
events_at_least()
{
	local p r k
	read -r p r k <<< "$(events "$1")"
	[ "${p:-0}" -ge "$2" ] && [ "${r:-0}" -ge "$3" ] && [ "${k:-0}" -ge "$4" ]
}

# delivered NAME [SECONDS]: what a left-Alt move and a left-Alt resize from
# the inner window deliver to it, "presses releases keys", read 0.3 s after
# them, or with SECONDS once the target has written down all that they sent
# (two presses, two releases, two key presses) or that long has passed: a
# target that writes them on a timer (Wine's) may be held back on a busy
# machine longer than any fixed pause
delivered()
{
	local p0 r0 k0 p1 r1 k1 x y
	read -r p0 r0 k0 <<< "$(events "$1")"
	read -r x y <<< "$(inner_centre "$1")"
	gesture 1 Alt_L "$x" "$y" 20 10
	read -r x y <<< "$(inner_centre "$1")"
	gesture 3 Alt_L "$x" "$y" 20 10
	if [ -n "${2:-}" ]; then
		wait_until "$2" events_at_least "$1" $((p0 + 2)) $((r0 + 2)) $((k0 + 2))
	else
		sleep 0.3
	fi
	read -r p1 r1 k1 <<< "$(events "$1")"
	echo $((p1 - p0)) $((r1 - r0)) $((k1 - k0))
}

# gone PID: the process has ended
gone()
{
	! kill -0 "$1" 2>/dev/null
}

# switches PID: the context switches of the process so far, one a wake-up
switches()
{
	awk '/ctxt_switches/ { n += $2 } END { print n }' /proc/"$1"/status
}

# win_rect XWININFO_ARGS...: "L T R B" of a window as the server has it (its
# program may be stopped), in root coordinates: "-id ID" (client_id finds
# the id of a window by its name)
win_rect()
{
	# (xwininfo -id with no id waits for a click on the window to tell)
	[ "$1" == -id ] && [ -z "${2:-}" ] && return 1
	xwininfo "$@" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF }
		/Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF } /Height:/ { h = $NF }
		END { if (w) print x, y, x + w, y + h }'
}

# client_at WINDOW "L T R B": the server has the window there
client_at()
{
	[ "$(win_rect -id "$1")" == "$2" ]
}

# corner_at CORNER L T R B: that corner (nw, ne, sw or se) of the rectangle,
# "X Y"; opposite CORNER L T R B: the one across from it
corner_at()
{
	case $1 in nw) echo "$2 $3" ;; ne) echo "$4 $3" ;; sw) echo "$2 $5" ;; se) echo "$4 $5" ;; esac
}
opposite()
{
	case $1 in nw) corner_at se "${@:2}" ;; ne) corner_at sw "${@:2}" ;;
	sw) corner_at ne "${@:2}" ;; se) corner_at nw "${@:2}" ;; esac
}

# grab_near CORNER L T R B: "X Y", 30 pixels inside that corner, where a
# resize from it begins
grab_near()
{
	case $1 in nw) echo "$(($2 + 30)) $(($3 + 30))" ;; ne) echo "$(($4 - 30)) $(($3 + 30))" ;;
	sw) echo "$(($2 + 30)) $(($5 - 30))" ;; se) echo "$(($4 - 30)) $(($5 - 30))" ;; esac
}

# placed_at CORNER L T R B "W H": the rectangle of that size whose corner
# opposite CORNER is where that of "L T R B" is, as a resize from CORNER
# leaves it
placed_at()
{
	local w h
	read -r w h <<< "$6"
	case $1 in
	nw) echo $(($4 - w)) $(($5 - h)) $4 $5 ;;
	ne) echo $2 $(($5 - h)) $(($2 + w)) $5 ;;
	sw) echo $(($4 - w)) $3 $4 $(($3 + h)) ;;
	se) echo $2 $3 $(($2 + w)) $(($3 + h)) ;;
	esac
}

# ---- the test's own client (x11-target, $target) and vantrel ($vantrel) ----

# start_target NAME ARGS...: an x11-target window, its process in
# $target_NAME; returns once the window has come to rest where the manager
# put it
start_target()
{
	"$target" "$@" &
	track $!
	eval "target_$1=$!"
	wait_until 30 test -s "$1.rect" || give_up "target $1: no window shown (no $1.rect) within 30 s"
	# a manager may place the window again once it shows (kwin, when busy):
	# the gestures start from where it has come to rest
	at_rest "$1"
	if wm_has late_frame; then
		await 5 "target $1: _NET_FRAME_EXTENTS set by $wm" has_frame_extents "$(window_id "$1")"
	fi
}

# window_id NAME: the id of the x11-target window NAME, as it tells it
# (NAME.id), in decimal as xdotool takes it; empty until it has started
window_id()
{
	cat "$1.id" 2>/dev/null
}

# target_errors NAME: fails the case once for the X errors that the x11-target
# window NAME's own requests met since the last look, with the first of them
target_errors()
{
	[ -s "$1.errors" ] || return 0
	fail "x11-target $1: $(wc -l < "$1.errors") X error(s) in its own requests, the first: $(head -n 1 "$1.errors")"
	rm -f "$1.errors"
}

# stop_target NAME: ends that window's program and forgets its files
stop_target()
{
	local pid
	eval "pid=\${target_$1:-}"
	[ -n "$pid" ] || return 0
	kill "$pid" 2>/dev/null
	wait "$pid" 2>/dev/null
	eval "target_$1="
	target_errors "$1"
	rm -f "$1.rect" "$1.hints" "$1.path" "$1.selfmove" "$1.id"
}

# need_target NAME ARGS...: that window, started as start_target does unless
# its program still runs (a subject's cases go on from where the last left it)
need_target()
{
	local pid
	eval "pid=\${target_$1:-}"
	[ -n "$pid" ] && ! gone "$pid" && return 0
	start_target "$@"
}

# at_rest NAME: waits (bounded) until the window's rectangle stays put for
# 0.3 s; fails the case when it never does
at_rest()
{
	local before= now i
	for i in $(seq 30); do
		now=$(cat "$1.rect")
		[ "$now" == "$before" ] && return 0
		before=$now
		sleep 0.3
	done
	fail "window $1: not at rest within 9 s (last at [$now])"
	return 1
}

has_frame_extents()
{
	[ -n "$1" ] && xprop -id "$1" _NET_FRAME_EXTENTS | grep -q ' = '
}

# start_popup NAME X Y WIDTH HEIGHT [ARGS...]: an override-redirect window
# there, as tooltips and menus are; sets popup_pid, and popup to its rectangle
start_popup()
{
	"$target" -popup "$@" &
	popup_pid=$!
	track $popup_pid
	await 10 "pop-up $1 shown ($1.rect)" test -s "$1.rect"
	popup=$(rect "$1")
}

# stop_popup NAME: ends the pop-up that start_popup started; its X errors
# fail the case
stop_popup()
{
	kill $popup_pid 2>/dev/null
	wait $popup_pid 2>/dev/null
	target_errors "$1"
}

# start_vantrel ARGS...: with $VANTREL_PRELOAD preloaded, if set, what it
# prints added to vantrel.out and vantrel.err; sets vantrel_pid and returns
# once it sleeps in its loop, since it reads the whole window tree before its
# first step (about 0.2 s under pekwm, whose menus are some 800 windows).
# Without raw key events, -p 0 never sleeps: there is no loop to see.
start_vantrel()
{
	LD_PRELOAD=${VANTREL_PRELOAD:-} "$vantrel" "$@" >> vantrel.out 2>> vantrel.err &
	vantrel_pid=$!
	track $vantrel_pid
	wait_until 10 connected $vantrel_pid || fail "vantrel $*: did not connect"
	[ -n "${VANTREL_PRELOAD:-}" ] && [ "$*" == "-p 0" ] && return 0
	wait_until 10 in_loop $vantrel_pid || fail "vantrel $*: did not reach its loop"
}

vantrel_gone()
{
	gone $vantrel_pid
}

# vantrel_running: the last vantrel started still runs
vantrel_running()
{
	[ -n "${vantrel_pid:-}" ] && ! vantrel_gone
}

# stop_vantrel SIGNAL STATUS WHAT: sends the signal and expects the status
stop_vantrel()
{
	kill -"$1" $vantrel_pid
	if ! wait_until 5 vantrel_gone; then
		fail "$3: vantrel did not end"
		kill -KILL $vantrel_pid
		vantrel_pid=
		return
	fi
	local status=0
	wait $vantrel_pid || status=$?
	vantrel_pid=
	check "$3" "$2" $status
}

# hold_drag NAME DX DY WHAT [X Y]: a left-Alt drag from the inner window (or
# from X, Y) by (DX, DY), checked, with the key and the button left held; sets
# x, y to where it began and before to the rectangle from before it
hold_drag()
{
	if [ $# -ge 6 ]; then
		x=$5 y=$6
	else
		read -r x y <<< "$(inner_centre "$1")"
	fi
	before=$(rect "$1")
	xdo mousemove "$x" "$y"
	key down Alt_L
	xdo mousedown 1
	xdo mousemove $((x + $2 / 2)) $((y + $3 / 2))
	xdo mousemove $((x + $2)) $((y + $3))
	expect_rect "$1" "$(shifted "$before" "$2" "$3" "$2" "$3")" "$4"
}

# top_levels: the number of the root's children
top_levels()
{
	xwininfo -root -children | awk '/ child(ren)?[.:]$/ { print $1 }'
}

# read_all TOPS: vantrel has read all that the server has told it, once it
# sleeps in its loop and stays asleep for 0.3 s: the server and the manager
# have nothing more to tell.
# NOTE: without raw key events vantrel wakes at every interval anyway; the
# server's top-level windows back to their count TOPS tell then that
# nothing more is coming (there is no manager then, which may add windows of
# its own meanwhile), and vantrel takes what came at its next step.
read_all()
{
	local s
	if [ -n "${VANTREL_PRELOAD:-}" ]; then
		[ "$(top_levels)" == "$1" ] && in_loop $vantrel_pid
		return
	fi
	in_loop $vantrel_pid || return 1
	s=$(switches $vantrel_pid)
	sleep 0.3
	in_loop $vantrel_pid && [ "$(switches $vantrel_pid)" == "$s" ]
}

# run_case NAME [ARGS...]: runs the case NAME, a function of the subject's
# file, with ARGS, unless $X11_CASES names others (doc/testing.md, "One
# case alone")
run_case()
{
	[ -n "${X11_CASES:-}" ] && [[ " $X11_CASES " != *" $1 "* ]] && return 0
	"$@"
}

# Ends the script with the tally line and a status that says whether all passed.
finish()
{
	echo "$passed passed, $failed failed"
	[ $failed -eq 0 ] && [ $passed -gt 0 ]
}

# client_id NAME: the id of the client window named NAME, never a frame's: of
# the windows with that name, the first that holds none of the others. Every
# lookup of a window by its name goes through it.
# NOTE: mutter 48 draws its frames in a client of its own (mutter-x11-frames),
# and names each frame window as the client inside it, which xdotool's
# search then may find first
client_id()
{
	local ids id below other
	ids=$(xdotool search --name "^$1\$" 2>/dev/null)
	for id in $ids; do
		below=$(xwininfo -tree -id "$id" 2>/dev/null | awk 'NR > 1 && $1 ~ /^0x/ { print $1 }')
		for other in $ids; do
			[ "$other" != "$id" ] && grep -qx "$(printf '0x%x' "$other")" <<< "$below" && continue 2
		done
		echo "$id"
		return 0
	done
	return 1
}

# popups: the number of the root's children that are mapped and
# override-redirect, as menus are
popups()
{
	local w n=0
	for w in $(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }'); do
		xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' &&
			xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && n=$((n + 1))
	done
	echo $n
}

popups_are()
{
	[ "$(popups)" == "$1" ]
}

popups_over()
{
	[ "$(popups)" -gt "$1" ]
}

# close_menu BEFORE WHAT: the manager's window menu, opened by the gesture
# WHAT (mapped popups beyond the count BEFORE), closed with Escape, which
# it takes while open; the case fails when no menu opened or it stays
# NOTE: marco opens its window menu on a right press on its title bar, Alt
# or not, and leaves it open after the release, holding the pointer: the next
# press and release land on it, and may pick an item (Debian 13's "Move to
# Workspace Right" sent the window to another desktop)
close_menu()
{
	wait_until 5 popups_over "$1" || { fail "$2: the manager's window menu did not open"; return; }
	key down Escape
	key up Escape
	wait_until 5 popups_are "$1"
	check "$2: Escape closes the manager's window menu" "$1" "$(popups)"
}

# pointer_at: "X Y", where the pointer is
pointer_at()
{
	xdotool getmouselocation --shell | awk -F= '/^X=/ { x = $2 } /^Y=/ { y = $2 } END { print x, y }'
}

# place_at NAME X Y: asks the manager, as another client would, to put the
# client window named NAME at (X, Y) (a manager may map a new window
# elsewhere than it asked), and waits (bounded) until it is at rest
place_at()
{
	local id
	id=$(client_id "$1") || { fail "place_at: no window named $1"; return 1; }
	xdotool windowmove "$id" "$2" "$3"
	at_rest "$1"
}
