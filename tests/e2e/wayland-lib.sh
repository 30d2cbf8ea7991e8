# Wayland for the end-to-end scripts: a nested weston on the script's own
# Xvfb, and the X tools that drive it. weston's X11 backend shows its output
# in one X window; xdotool clicks and keys sent into that window reach the
# Wayland client that has the focus, and `import` of that window is a
# screenshot of the output. The pixman renderer needs no GPU.
#
# Source this file instead of lib.sh (it sources lib.sh, whose checks and
# helpers stay available), then:
#   start_xvfb_for_weston [SCALE]  a private X server big enough for the output
#   start_weston [SCALE]           weston on it; sets weston_window, weston_scale
#   start_wayland_client CMD...    CMD as a Wayland client (DISPLAY unset); sets
#                                  viewer_pid and its console files out, errors
#   wayland_geometry TITLE         "X Y WIDTH HEIGHT" of the window's content,
#                                  in output pixels, once it is on screen
#   wayland_click X Y [BUTTON]     a click at pixel X, Y of that content
#   wayland_key KEY...             keys, as xdotool names them
#   wayland_screenshot FILE [TITLE [ABOVE]]  the output, or the window's
#                                  content and ABOVE more logical pixels over it
#   wayland_show_title_bar TITLE   passes the pointer over the title bar until
#                                  it is on screen (see below)
#   wayland_rgb FILE X Y           "R G B" of a pixel of a screenshot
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

# An X server whose screen holds weston's window at the given scale.
start_xvfb_for_weston() {
  local scale=${1:-1}
  start_xvfb -noreset -screen 0 "$((weston_width * scale))x$((weston_height * scale))x24"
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
  mkdir -m 0700 "$work/xdg" || abort "cannot make a runtime folder"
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
  XDG_RUNTIME_DIR="$work/xdg" weston --backend=x11-backend.so --use-pixman --socket=$wayland_socket \
    --width=$weston_width --height=$weston_height --scale="$weston_scale" --config="$work/weston.ini" \
    --debug --log="$work/weston.log" 2>"$work/weston.err" &
  weston_pid=$!
  helpers+=("$weston_pid")
  wait_for 10 test -S "$work/xdg/$wayland_socket" \
    || abort "weston did not start: $(cat "$work/weston.err" "$work/weston.log")"
  weston_window=$(xwininfo -root -children | awk '/"Weston Compositor/ {print $1; exit}')
  [[ -n $weston_window ]] || abort "weston's X window is missing: $(cat "$work/weston.log")"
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

# weston-debug's line "position: (X1, Y1) -> (X2, Y2)" of the top-level
# window titled $1, in logical pixels, or nothing.
wayland_position() {
  weston_scene | grep -A1 -F "top-level window '$1'" | grep -m1 -F position:
}

# The content of the top-level window titled $1 (its surface, without the
# title bar a client draws above it) in output pixels, once it is mapped.
# Polls for at most 10 s, and gives up at once when the client has ended.
wayland_geometry() {
  local title=$1 position
  mapped_or_ended() { position=$(wayland_position "$title"); [[ -n $position ]] || { [[ -n $viewer_pid ]] && ended; }; }
  wait_for 10 mapped_or_ended && [[ -n $position ]] \
    || { echo "no window titled \"$title\" on weston" >&2; return 1; }
  echo "$position" \
    | sed -E 's/.*\((-?[0-9]+), (-?[0-9]+)\) -> \((-?[0-9]+), (-?[0-9]+)\).*/\1 \2 \3 \4/' \
    | awk -v s="$weston_scale" '{print $1 * s, $2 * s, ($3 - $1) * s, ($4 - $2) * s}'
}

# A click at pixel X, Y of the content of the window found last by
# wayland_geometry (its geometry in $wayland_window: "X Y WIDTH HEIGHT").
wayland_click() {
  local x=$1 y=$2 button=${3:-1} wx wy
  read -r wx wy _ <<<"$wayland_window"
  xdotool mousemove --window "$weston_window" $((wx + x)) $((wy + y)) click "$button"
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
  read -r x y w h <<<"$(wayland_geometry "$title")" || return 1
  above=$((above * weston_scale))
  import -window "$weston_window" -crop "${w}x$((h + above))+$x+$((y - above))" +repage "$file"
}

# The colour of pixel X, Y of the image FILE as "R G B", 0 to 255 each.
wayland_rgb() {
  local at="p{$2,$3}"
  convert "$1" -format "%[fx:int(255*$at.r)] %[fx:int(255*$at.g)] %[fx:int(255*$at.b)]" info: 2>/dev/null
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
  local x y w tries
  read -r x y w _ <<<"$(wayland_geometry "$1")" || return 1
  # The pointer in the bar's middle; its left end, clear of the pointer's
  # image, tells whether the bar is on screen.
  local bar_y=$((y - 12 * weston_scale)) probe_x=$((x + 8 * weston_scale))
  shown() { import -window "$weston_window" "$work/bar.png" && wayland_dark "$work/bar.png" $probe_x $bar_y; }
  for tries in 1 2 3 4 5; do
    xdotool mousemove --window "$weston_window" $((x + w / 2)) "$bar_y"
    wait_for 1 shown && break
    xdotool mousemove --window "$weston_window" 0 0
    wait_for 1 shown && break
  done
  xdotool mousemove --window "$weston_window" 0 0
  shown
}
