#!/usr/bin/env bash
# manual_test.sh NORVEX_TOOL NORVEX_TOOL_6 NORVEX NORVEX_6: the manual pages against the
# programs' own usage texts: every option the game lists is in norvex(6) and every
# option norvex(6) names is one the game lists; the same for norvex-tool's
# commands and options and norvex-tool(6). A program that learns an option its page
# does not tell, or a page that keeps one the program dropped, fails.
set -uo pipefail
export LC_ALL=C
tool=$1 tool_page=$2 game=$3 game_page=$4
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The page as a reader sees it, in plain ASCII.
render() { MANWIDTH=200 man -l -P cat "$1" 2>"$work/man.log" | col -b; }
options() { grep -o -- '--[a-z][a-z0-9-]*' | sort -u; }
compare() {  # compare WHAT PROGRAM_LIST PAGE_LIST
    local missing extra
    missing=$(comm -23 "$2" "$3" | tr '\n' ' ')
    extra=$(comm -13 "$2" "$3" | tr '\n' ' ')
    [ -z "$missing" ] || fail "$1: the page lacks $missing"
    [ -z "$extra" ] || fail "$1: the page names $extra, which the program does not have"
}

render "$tool_page" >"$work/tool.txt"
[ ! -s "$work/man.log" ] || { cat "$work/man.log" >&2; fail "man complained about $tool_page"; }
"$tool" >"$work/tool_usage.txt" 2>&1
[ -s "$work/tool_usage.txt" ] || fail "norvex-tool printed no usage"
sed -n 's/^ *norvex-tool \([a-z][a-z0-9-]*\).*/\1/p' "$work/tool_usage.txt" | sort -u >"$work/tool_commands.txt"
[ -s "$work/tool_commands.txt" ] || fail "no commands in norvex-tool's usage"
sed -n 's/^ *norvex-tool \([a-z][a-z0-9-]*\).*/\1/p' "$work/tool.txt" | sort -u >"$work/page_commands.txt"
compare "norvex-tool's commands" "$work/tool_commands.txt" "$work/page_commands.txt"
options <"$work/tool_usage.txt" >"$work/tool_options.txt"
options <"$work/tool.txt" >"$work/page_options.txt"
compare "norvex-tool's options" "$work/tool_options.txt" "$work/page_options.txt"

render "$game_page" >"$work/game.txt"
[ ! -s "$work/man.log" ] || { cat "$work/man.log" >&2; fail "man complained about $game_page"; }
# The game's own list of options: `--help` shows it, or, where the game has no --help,
# the complaint about an unknown option does; either way one indented "--option" line
# each. Any other ending (a game that started, a crash) is a failure.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout -k 5 30 "$game" --help >"$work/help.txt" 2>&1
status=$?
case $status in
0 | 2) ;;
*) fail "norvex --help ended with status $status: $(head -n 3 "$work/help.txt")" ;;
esac
grep -E '^ +--' "$work/help.txt" | options >"$work/help_options.txt"
[ -s "$work/help_options.txt" ] || fail "norvex --help lists no options: $(head -n 3 "$work/help.txt")"
options <"$work/game.txt" >"$work/page_options.txt"
compare "norvex's options" "$work/help_options.txt" "$work/page_options.txt"
echo "manual pages: passed"
