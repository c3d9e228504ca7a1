#!/usr/bin/env bash
# A session with a large board as a user has it, in a window on a virtual screen, measured:
#   scripts/measure-board-session.sh TANDREL BOARD.tand
# Opens a copy of the board, waits until the program is idle (the board settled), drags a note (a
# change) and waits for its autosave; drags another and, while that one's autosave writes the
# file, undoes it and drags a third; then ends the program with SIGTERM once idle. It prints, with
# the machine's load:
#   settled     seconds until idle, and the memory resident then;
#   drag        how long each drag took to be answered (the window's title shows the change);
#   autosave    how long the first autosave took, and the memory after it;
#   during      the undo and the drag made while the second autosave writes, each answered in;
#   peak        the program's peak resident memory (VmHWM read right before SIGTERM; and
#               /usr/bin/time's maximum resident size for the whole run, where it is installed).
# The screen is 1600 × 1000 and the notes dragged are those the window shows at 956,276,
# 700,265 and 956,306 on a generated board (bench_OpenBoardBench writes those: board-<n>.tand).
# WORK_FOLDER (default a new folder under /tmp) keeps the copy, the program's folders and log.
# Needs xvfb-run, openbox and xdotool.
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 TANDREL BOARD.tand" >&2
    exit 2
fi
program=$(realpath "$1")
board=$(realpath "$2")
work=${WORK_FOLDER:-$(mktemp -d /tmp/board-session.XXXXXX)}
mkdir -p "$work"
work=$(realpath "$work")
if [[ -z "${BOARD_SESSION_SCREEN:-}" ]]; then
    export WORK_FOLDER=$work BOARD_SESSION_SCREEN=1
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$program" "$board"
fi

say() { echo "$*" | tee -a "$work/log.txt"; }
waitFor() { # seconds, what, command...
    local deadline=$((SECONDS + $1)) what=$2
    shift 2
    until "$@"; do
        ((SECONDS < deadline)) || { say "gave up waiting for $what"; return 1; }
        sleep 0.1
    done
}
fileStamp() { stat -c '%i %Y %s' "$1" 2>/dev/null || true; }
fileChangedFrom() { [[ "$(fileStamp "$1")" != "$2" ]]; }
cpuTicks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
waitIdle() { # pid: under a tenth of a core for three seconds running
    local quiet=0 last now
    last=$(cpuTicks "$1")
    while ((quiet < 6)); do
        sleep 0.5
        now=$(cpuTicks "$1")
        if ((now - last <= 5)); then quiet=$((quiet + 1)); else quiet=0; fi
        last=$now
    done
}
memoryOf() { awk '/VmRSS|VmHWM/ {printf "%s %.0f MB  ", $1, $2 / 1024}' "/proc/$1/status"; }
milliseconds() { echo $(($(date +%s%N) / 1000000)); }

. "$(dirname "$0")/window-manager.sh"
startWindowManager /dev/null

folder=$work/program
rm -rf "$folder"
mkdir -p "$folder/home" "$folder/config" "$folder/data" "$folder/cache" "$folder/runtime"
chmod 700 "$folder/runtime"
cp "$board" "$folder/board.tand"
timer=()
[[ -x /usr/bin/time ]] && timer=(/usr/bin/time -v -o "$work/time.txt")
say "load: $(cut -d' ' -f1-3 /proc/loadavg)"
started=$SECONDS
(cd "$folder" && exec env HOME="$folder/home" XDG_CONFIG_HOME="$folder/config" XDG_DATA_HOME="$folder/data" \
    XDG_CACHE_HOME="$folder/cache" XDG_RUNTIME_DIR="$folder/runtime" "${timer[@]}" "$program" "$folder/board.tand") \
    >"$work/program.log" 2>&1 &
waitFor 3600 "the window" xdotool search --onlyvisible --name '^board' >/dev/null
window=$(xdotool search --onlyvisible --name '^board' | head -1)
pid=$(xdotool getwindowpid "$window")
waitIdle "$pid"
say "settled: $((SECONDS - started)) s, $(memoryOf "$pid")"

titleIs() { [[ "$(xdotool getwindowname "$window")" == "$1" ]]; }
titleIsNot() { ! titleIs "$1"; }
drag() { # x, y: a note dragged 30 points right and down; how long until the window shows it
    local clean
    clean=$(xdotool getwindowname "$window")
    xdotool mousemove "$1" "$2"
    sleep 0.3
    xdotool mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $(($1 + 30 * step / 8)) $(($2 + 30 * step / 8))
        sleep 0.05
    done
    local start
    start=$(milliseconds)
    xdotool mouseup 1
    waitFor 600 "the drag's change" titleIsNot "$clean"
    echo $(($(milliseconds) - start))
}

savingFileAppears() { compgen -G "$folder/board.tand.??????" >/dev/null; }
waitSaved() { # file stamp before: the save done, the window clean again
    waitFor 3600 "the save" fileChangedFrom "$folder/board.tand" "$1"
    waitFor 600 "the window to show the board saved" titleIs "$clean"
}
clean=$(xdotool getwindowname "$window")
before=$(fileStamp "$folder/board.tand")
say "drag: answered in $(drag 956 276) ms"
saveStarted=$(milliseconds)
waitSaved "$before"
say "autosave: done $(($(milliseconds) - saveStarted)) ms after the drag, $(memoryOf "$pid")"
# Another change, and while its autosave writes the file: its undo (the board as saved before, so
# the window shows it clean at once) and a drag (changed again), each timed to the window's answer.
before=$(fileStamp "$folder/board.tand")
say "drag: answered in $(drag 700 265) ms"
waitFor 600 "the autosave to start writing" savingFileAppears
start=$(milliseconds)
xdotool key --clearmodifiers ctrl+z
waitFor 600 "the undo" titleIs "$clean"
undoMs=$(($(milliseconds) - start))
duringSave=$(drag 956 306)
savingFileAppears && stillSaving=yes || stillSaving=no
say "during the autosave: an undo answered in $undoMs ms, a drag in $duringSave ms (still saving after them: $stillSaving)"
waitFor 3600 "the autosave" fileChangedFrom "$folder/board.tand" "$before"
waitIdle "$pid"
say "after the saves: $(memoryOf "$pid")"
peak=$(awk '/VmHWM/ {printf "%.0f", $2 / 1024}' "/proc/$pid/status")
kill -TERM "$pid"
waitFor 600 "the program to end" bash -c "! kill -0 $pid 2>/dev/null"
sleep 1
if [[ -f "$work/time.txt" ]]; then
    say "peak: $peak MB (VmHWM before SIGTERM); $(awk -F': ' '/Maximum resident/ {printf "%.0f MB", $2 / 1024}' "$work/time.txt") (time -v, the whole run)"
else
    say "peak: $peak MB (VmHWM before SIGTERM)"
fi
