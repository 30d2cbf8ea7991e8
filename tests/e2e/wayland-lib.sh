# Wayland for the end-to-end scripts: a nested weston on the script's own
# Xvfb, and the X tools that drive it. weston's X11 backend shows its output
# in one X window; xdotool clicks and keys sent into that window reach the
# Wayland client that has the focus, and `import` of that window is a
# screenshot of the output. The pixman renderer needs no GPU.
#
# Source this file instead of lib.sh (it sources lib.sh, whose checks and
# helpers stay available), then:
#   begin_wayland_checks SCALE PROGRAM  the two below at SCALE, and expected_reports
#   start_xvfb_for_weston [SCALE [SCALE2]]  a private X server big enough for
#                                  the output (the two outputs side by side)
#   start_weston [SCALE [SCALE2]]  weston on it, with a second output of SCALE2
#                                  right of the first; sets weston_window and
#                                  weston_scale (the first output's), and the
#                                  arrays weston_windows, weston_scales and
#                                  weston_lefts (each output's left edge in
#                                  logical pixels)
#   start_wayland_client CMD...    CMD as a Wayland client (DISPLAY unset); sets
#                                  viewer_pid and its console files out, errors
#   wayland_geometry TITLE         "X Y WIDTH HEIGHT OUTPUT" of the window's
#                                  content, in the pixels of the (first) output
#                                  it shows on, once it is on screen
#   wayland_click X Y [BUTTON]     a click at pixel X, Y of that content
#   wayland_key KEY...             keys, as xdotool names them
#   wayland_screenshot FILE [TITLE [ABOVE]]  the output, or the window's
#                                  content and ABOVE more logical pixels over it
#   wayland_show_title_bar TITLE   passes the pointer over the title bar until
#                                  it is on screen (see below)
#   wayland_rgb FILE X Y           "R G B" of a pixel of a screenshot
#   viewer_sharp FILE SCALE [D]    whether the outlines of the picture of
#                                  distance D in the screenshot FILE are one
#                                  pixel wide
# Coordinates are output pixels: at scale 2 a window of 602 × 401 logical
# pixels covers 1204 × 802 of them. Everything started here ends with the
# script through lib.sh's cleanup, by process id: the client as the viewer,
# weston as a helper, both before the X server.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_tools weston weston-debug

weston_pid="" weston_window="" weston_scale=1
# The output's size in logical pixels: room for the viewer and its title bar.
# weston's shell places a new window at random, but its generator is never
# seeded: on this output the first window's content always lands at 175, 70,
# with its title bar wholly on the output.
weston_width=820 weston_height=620
wayland_socket=lens-wayland

# begin_wayland_checks SCALE PROGRAM: what a script that drives a program on
# one output does first: sets `scale` and `viewer`, starts the X server and
# weston at that scale, and writes the expected reports.
begin_wayland_checks() {
  (($# == 2)) || { echo "usage: $(basename "$0") SCALE path/to/lensview" >&2; exit 2; }
  scale=$1 viewer=$2
  start_xvfb_for_weston "$scale"
  start_weston "$scale"
  expected_reports
}

# An X server whose screen holds weston's windows at the given scales.
start_xvfb_for_weston() {
  local scale=${1:-1} second=${2:-0}
  local height=$((weston_height * (scale > second ? scale : second)))
  start_xvfb -noreset -screen 0 "$((weston_width * (scale + second)))x${height}x24"
}

# What weston-debug says about the scene: outputs, windows, positions. The
# debug protocol is on only in this private weston.
weston_scene() {
  XDG_RUNTIME_DIR="$work/xdg" WAYLAND_DISPLAY=$wayland_socket timeout 5 weston-debug scene-graph 2>/dev/null
}

# Starts weston with a plain background and no panel, animations, screen
# lock or idle blanking, so screenshots show only the client, and waits
# until its shell has drawn the background.
start_weston() {
  weston_scale=${1:-1}
  local second=${2:-0} outputs=(--scale="$weston_scale")
  # Started again after a weston that was killed: its socket stays behind.
  [[ -d $work/xdg ]] || mkdir -m 0700 "$work/xdg" || abort "cannot make a runtime folder"
  rm -f "$work/xdg/$wayland_socket" "$work/xdg/$wayland_socket.lock"
  cat >"$work/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
background-color=0xff336699
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
[keyboard]
keymap_layout=us
INI
  weston_scales=("$weston_scale") weston_lefts=(0)
  if ((second > 0)); then
    # The X11 backend names its outputs screen0, screen1, ...
    printf '[output]\nname=screen0\nscale=%s\n[output]\nname=screen1\nscale=%s\n' "$weston_scale" "$second" \
      >>"$work/weston.ini"
    outputs=(--output-count=2)
    weston_scales+=("$second") weston_lefts+=("$weston_width")
  fi
  XDG_RUNTIME_DIR="$work/xdg" weston --backend=x11-backend.so --use-pixman --socket=$wayland_socket \
    --width=$weston_width --height=$weston_height "${outputs[@]}" --config="$work/weston.ini" \
    --debug --log="$work/weston.log" 2>"$work/weston.err" &
  weston_pid=$!
  helpers+=("$weston_pid")
  wait_for 10 test -S "$work/xdg/$wayland_socket" \
    || abort "weston did not start: $(cat "$work/weston.err" "$work/weston.log")"
  weston_windows=()
  local k
  for k in "${!weston_scales[@]}"; do
    weston_windows+=("$(xwininfo -root -children | awk -v name="\"Weston Compositor - screen$k\"" 'index($0, name) {print $1; exit}')")
    [[ -n ${weston_windows[k]} ]] || abort "weston's X window of output $k is missing: $(cat "$work/weston.log")"
  done
  weston_window=${weston_windows[0]}
  # weston opens every output's window at the screen's corner: each goes
  # where its output lies.
  ((second > 0)) && xdotool windowmove "${weston_windows[1]}" "$((weston_width * weston_scale))" 0
  wait_for 10 eval 'weston_scene | grep -q "background for output"' \
    || abort "weston's shell drew no background: $(cat "$work/weston.log")"
}

# Starts a Wayland client with its console in $out and $errors. DISPLAY is
# unset, as in a session without Xwayland.
start_wayland_client() {
  out="$work/out" errors="$work/errors"
  env -u DISPLAY XDG_RUNTIME_DIR="$work/xdg" WAYLAND_DISPLAY=$wayland_socket "$@" >"$out" 2>"$errors" &
  viewer_pid=$!
}

# weston-debug's view of the top-level window titled $1: "X1 Y1 X2 Y2" (its
# corners in logical pixels) and the numbers of the outputs it shows on, or
# nothing.
wayland_position() {
  weston_scene | awk -v window="top-level window '$1'" '
    index($0, window) { found = 1; next }
    found && /position:/ { gsub(/[(),]|->/, " "); corners = $2 " " $3 " " $4 " " $5 }
    found && /outputs:/ { sub(/.*outputs:/, ""); gsub(/\([^)]*\)|,/, " "); $1 = $1; print corners, $0; exit }'
}

# The content of the top-level window titled $1 (its surface, without the
# title bar a client draws above it) in the pixels of the first output it
# shows on, and that output's number, once it is mapped. Polls for at most
# 30 s, and gives up at once when the client has ended: a client on Wayland
# starts Mesa's EGL, which takes a second on a quiet machine and up to ten on
# two cores shared with builds.
wayland_geometry() {
  local title=$1 position
  mapped_or_ended() { position=$(wayland_position "$title"); [[ -n $position ]] || { [[ -n $viewer_pid ]] && ended; }; }
  wait_for 30 mapped_or_ended && [[ -n $position ]] \
    || { echo "no window titled \"$title\" on weston" >&2; return 1; }
  local x1 y1 x2 y2 k
  read -r x1 y1 x2 y2 k _ <<<"$position"
  local s=${weston_scales[k]} left=${weston_lefts[k]}
  echo "$(((x1 - left) * s)) $((y1 * s)) $(((x2 - x1) * s)) $(((y2 - y1) * s)) $k"
}

# A click at pixel X, Y of the content of the window found last by
# wayland_find (its geometry in $wayland_window: "X Y WIDTH HEIGHT OUTPUT").
# weston's X11 backend moves its own pointer by how far the X pointer moved
# since the last event it saw, and learns where the pointer is only when it
# enters weston's window. A weston started under a pointer that does not
# move then may keep its pointer at its output's corner while the X pointer
# is elsewhere, and the click goes to no window. The way through the
# output's corner brings both pointers there first: weston holds its pointer
# inside the output.
wayland_click() {
  local x=$1 y=$2 button=${3:-1} wx wy k
  read -r wx wy _ _ k <<<"$wayland_window"
  xdotool mousemove --window "${weston_windows[k]}" 0 0 \
    mousemove --window "${weston_windows[k]}" $((wx + x)) $((wy + y)) click "$button"
}

# Keys go to the X window under the pointer (the X server's focus follows
# the pointer while no window manager sets it), which is always weston's: it
# covers the screen. Setting the X focus explicitly would make weston's X11
# backend take the keyboard from its client and give it back, and a key sent
# at once is then lost in about one try in ten.
wayland_key() {
  xdotool key "$@"
}

# Finds the window titled $1 and keeps its geometry for wayland_click.
wayland_find() {
  wayland_window=$(wayland_geometry "$1") && [[ -n $wayland_window ]]
}

# A screenshot of weston's output; with a title, only that window's content
# and `above` logical pixels over it (24 for libdecor's title bar).
wayland_screenshot() {
  local file=$1 title=${2-} above=${3:-0} x y w h
  if [[ -z $title ]]; then
    import -window "$weston_window" "$file"
    return
  fi
  local k
  read -r x y w h k <<<"$(wayland_geometry "$title")" || return 1
  above=$((above * weston_scales[k]))
  import -window "${weston_windows[k]}" -crop "${w}x$((h + above))+$x+$((y - above))" +repage "$file"
}

# The colour of pixel X, Y of the image FILE as "R G B", 0 to 255 each.
wayland_rgb() {
  local at="p{$2,$3}"
  convert "$1" -format "%[fx:int(255*$at.r)] %[fx:int(255*$at.g)] %[fx:int(255*$at.b)]" info: 2>/dev/null
}

# One-pixel outlines stay one pixel wide at SCALE in the screenshot FILE of
# the viewer's content, a drawing of distance D (300 by default; 60 or more,
# where the smaller circle's left edge borders white): the left edge of the
# red disc on its middle row is black for one pixel, then red. Prints what it
# saw when they are not.
viewer_sharp() {
  local file=$1 s=$2 d=${3:-300} x format=""
  local edge=$((300 * s - d / 2 - 100))
  for x in -1 0 1 2; do format+="%[hex:p{$((edge + x)),$((200 * s))}] "; done
  local edge
  edge=$(convert "$file" -format "${format% }" info:)
  [[ $edge == "FFFFFF 000000 FF0000 FF0000" ]] || { echo "$edge"; return 1; }
}

# True when pixel X, Y of the image FILE is dark, as title bars are.
wayland_dark() {
  local r g b
  read -r r g b <<<"$(wayland_rgb "$@")"
  [[ -n $b ]] && ((r < 64 && g < 64 && b < 64))
}

# In about one start in five, weston 10 shows a new window without the title
# bar libdecor 0.1.1 drew for it (libdecor commits the bar's buffer before it
# marks it damaged), until libdecor draws the bar again, which it does when
# the pointer enters or leaves the bar; once is not always enough. This
# passes the pointer over the bar until the bar is on screen, for at most 5
# tries, and leaves the pointer in the output's corner.
wayland_show_title_bar() {
  local x y w k tries
  read -r x y w _ k <<<"$(wayland_geometry "$1")" || return 1
  local output=${weston_windows[k]} scale=${weston_scales[k]}
  # The pointer in the bar's middle; its left end, clear of the pointer's
  # image, tells whether the bar is on screen.
  local bar_y=$((y - 12 * scale)) probe_x=$((x + 8 * scale))
  shown() { import -window "$output" "$work/bar.png" && wayland_dark "$work/bar.png" $probe_x $bar_y; }
  for tries in 1 2 3 4 5; do
    xdotool mousemove --window "$output" $((x + w / 2)) "$bar_y"
    wait_for 1 shown && break
    xdotool mousemove --window "$output" 0 0
    wait_for 1 shown && break
  done
  xdotool mousemove --window "$output" 0 0
  shown
}
