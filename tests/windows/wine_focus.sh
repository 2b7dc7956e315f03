# wine_focus.sh: sourced by the Wine tests; finds the game's X window and gives it the keys.
#
# Wine makes an X window before it maps it, and may make a new one when a window's style
# changes. A window found by its name alone can therefore still be unmapped, and X refuses
# the focus to it (BadMatch), which ends xdotool. So only mapped windows count, and a
# refused focus is tried again.

# focus_norvex PID: returns once a mapped window titled norvex holds the keyboard focus;
# fails if PID ends first or after 60 s.
focus_norvex() {
    focus_tries=0
    while :; do
        kill -0 "$1" 2>/dev/null || return 1
        focus_id=$(xdotool search --onlyvisible --name '^norvex$' 2>/dev/null | head -n 1) || true
        if [ -n "$focus_id" ] && timeout 5 xdotool windowfocus --sync "$focus_id" 2>/dev/null; then
            return 0
        fi
        focus_tries=$((focus_tries + 1))
        [ "$focus_tries" -lt 600 ] || return 1
        sleep 0.1
    done
}
