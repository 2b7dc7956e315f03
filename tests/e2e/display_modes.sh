#!/usr/bin/env bash
# display_modes.sh: the real game on a 1920x1080 X screen with no window manager: full
# screen by default (the window covers the screen, the menu letterboxed into the centred
# 1440x1080 with black bars), Alt+Enter and F11 to a 1280x960 window and back, --window
# starting at 1280x960, and --classic keeping the 640x480 window at the top-left corner.
#   display_modes.sh GAME_DIR SHOT_CHECK OUT_DIR     (under xvfb-run, 1920x1080 screen)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
game_src=$1 shot_check=$2 out=$3
[ -n "${DISPLAY:-}" ] || fail "no X display (run under xvfb-run)"
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
[ "${screen_w:-}x${screen_h:-}" = 1920x1080 ] || fail "the screen is ${screen_w:-?}x${screen_h:-?}, not 1920x1080"

dir=$out/game
fresh_game_dir "$game_src" "$dir"
cp "$here/start_table.txt" "$dir/Data/unit.3ds"

window_id() { xdotool search --onlyvisible --name '^norvex$' | head -n 1; }

# expect_geometry X Y W H: where the game's window is on the screen.
expect_geometry() {
    local want="$1,$2 $3x$4" got i
    for i in $(seq 1 30); do
        eval "$(xdotool getwindowgeometry --shell "$(window_id)")"
        got="$X,$Y ${WIDTH}x$HEIGHT"
        [ "$got" = "$want" ] && return 0
        sleep 0.1
    done
    fail "the window is at $got, not $want"
}

# region_max FILE W H X Y: the brightest channel value (0..255) in that part of the shot.
region_max() {
    convert "$1" -crop "$2x$3+$4+$5" +repage -depth 8 -format '%[fx:int(255*maxima)]' info:
}

# expect_letterboxed SHOT W H: the picture in the centred 4:3 part of a W x H window at
# the screen's corner, black beside it, and the menu in it once scaled back to 640x480.
expect_letterboxed() {
    local shot=$1 w=$2 h=$3 pw ph px py
    if [ $((w * 3)) -ge $((h * 4)) ]; then ph=$h; pw=$(((h * 4 + 1) / 3)); else pw=$w; ph=$(((w * 3 + 2) / 4)); fi
    px=$(((w - pw) / 2)) py=$(((h - ph) / 2))
    if [ "$px" -gt 1 ]; then
        [ "$(region_max "$shot" $((px - 1)) "$h" 0 0)" = 0 ] || fail "$shot: the left bar is not black"
        [ "$(region_max "$shot" $((px - 1)) "$h" $((px + pw + 1)) 0)" = 0 ] || fail "$shot: the right bar is not black"
    fi
    [ "$(region_max "$shot" 40 "$ph" "$px" "$py")" -gt 6 ] || fail "$shot: the picture's left edge is black"
    [ "$(region_max "$shot" 40 "$ph" $((px + pw - 40)) "$py")" -gt 6 ] || fail "$shot: the picture's right edge is black"
    convert "$shot" -crop "${pw}x$ph+$px+$py" +repage -resize '640x480!' -depth 8 "$shot.640.ppm"
    "$shot_check" menu "$shot.640.ppm" 0 || fail "$shot: no menu in the letterbox"
}

# Default: desktop full screen.
start_game "$dir" "$out/default.log"
wait_ready 60
expect_geometry 0 0 1920 1080
shot "$out/fullscreen.ppm"
expect_letterboxed "$out/fullscreen.ppm" 1920 1080

# Alt+Enter: a window twice the game's size, centred; again: full screen. F11 the same.
xdotool key alt+Return
expect_geometry 320 60 1280 960
xdotool key alt+Return
expect_geometry 0 0 1920 1080
xdotool key F11
expect_geometry 320 60 1280 960
shot "$out/window.ppm"
convert "$out/window.ppm" -crop 1280x960+320+60 +repage -depth 8 "$out/window_only.ppm"
expect_letterboxed "$out/window_only.ppm" 1280 960
# A window resized by hand: the picture follows with its shape kept.
xdotool windowsize "$(window_id)" 1000 500
expect_geometry 320 60 1000 500
shot "$out/resized.ppm"
convert "$out/resized.ppm" -crop 1000x500+320+60 +repage -depth 8 "$out/resized_only.ppm"
expect_letterboxed "$out/resized_only.ppm" 1000 500
xdotool key F11
expect_geometry 0 0 1920 1080
quit_from_menu

start_game "$dir" "$out/window.log" ./norvex --window
wait_ready 60
expect_geometry 320 60 1280 960
quit_from_menu

start_game "$dir" "$out/classic.log" ./norvex --classic
wait_ready 60
expect_geometry 0 0 640 480
shot "$out/classic.ppm"
convert "$out/classic.ppm" -crop 640x480+0+0 +repage -depth 8 "$out/classic_only.ppm"
"$shot_check" menu "$out/classic_only.ppm" 0 || fail "classic: no menu at the top-left corner"
[ "$(region_max "$out/classic.ppm" 1280 1080 640 0)" = 0 ] || fail "classic: something drawn beside the window"
quit_from_menu

start_game "$dir" "$out/bad.log" ./norvex --scale huge
wait_exit 10
[ "$GAME_STATUS" = 2 ] || fail "a bad option ended with status $GAME_STATUS, not 2"
grep -q 'scale' "$out/bad.log" || fail "a bad option is not explained"
echo "display modes: passed"
