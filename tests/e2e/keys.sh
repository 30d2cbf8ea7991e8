#!/usr/bin/env bash
# Which keyboard chords step the drawing, sent as a keyboard sends them (XTest
# key codes on Xvfb's default layout): a character typed with AltGr counts,
# Alt (left or right) with a letter does not, and neither does AltGr alone.
# Prints one line per check; exits non-zero on any failure.
#
# usage: keys.sh path/to/lensview
set -uo pipefail
viewer=${1:?usage: keys.sh path/to/lensview}
source "$(dirname "$0")/lib.sh"

start_xvfb
start_viewer
focus "$window"
wait_for 10 has_reports 1 || abort "no first report"

# The key codes of Xvfb's default (evdev) keymap.
level3=92 lsgt=94 alt_l=64 alt_r=108 x=53 a=38
layout="ISO_Level3_Shift=$(keycode_of ISO_Level3_Shift) less=$(keycode_of less) Alt_L=$(keycode_of Alt_L)"
layout+=" Alt_R=$(keycode_of Alt_R) x=$(keycode_of x) a=$(keycode_of a)"
check "the server's layout has the key codes used here" "$layout" \
  test "$layout" = "ISO_Level3_Shift=$level3 less=$lsgt Alt_L=$alt_l Alt_R=$alt_r x=$x a=$a"

# Each chord is counted by expect_steps (lib.sh), with a space after it.
expect_steps "the plain key a" 1 xtest_chord "$a"
expect_steps "AltGr with <LSGT>, which types |" 1 xtest_chord "$level3" "$lsgt"
expect_steps "AltGr with <LSGT> twice" 2 eval 'xtest_chord "$level3" "$lsgt"; xtest_chord "$level3" "$lsgt"'
expect_steps "AltGr alone" 0 xtest_chord "$level3"
expect_steps "left Alt with x" 0 xtest_chord "$alt_l" "$x"
expect_steps "right Alt with x" 0 xtest_chord "$alt_r" "$x"
expect_no_errors

finish
