# scratch_game.sh: the start every real-game script here shares: it runs itself again
# under xvfb-run with a 1024x768 screen, copies the game to a scratch folder and works
# there with the settings and data folders inside it, no sound, and SDL's X11 driver.
# Sourced with the script's own arguments, the game folder first:
#   . "$(dirname "$0")/scratch_game.sh" "$@"
set -euo pipefail

if [ -z "${NORVEX_E2E_INSIDE:-}" ]; then
    export NORVEX_E2E_INSIDE=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$1"/. "$work"/
cd "$work"
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
# The settings file goes to the scratch folder, not the developer's own ~/.config.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data

fail() { echo "FAIL: $*" >&2; exit 1; }

# wait_first_frame: waits for the game started in the background as $pid to show its
# first frame (its ready file), for up to 30 s.
wait_first_frame() {
    for _ in $(seq 300); do
        [ -s ready ] && return
        kill -0 "$pid" 2>/dev/null || fail "the game died while loading: $(cat stderr.log)"
        sleep 0.1
    done
    fail "no first frame within 30 s"
}
