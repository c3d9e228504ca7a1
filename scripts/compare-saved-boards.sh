#!/usr/bin/env bash
# Does the same things with two builds of the program, in a window on a virtual screen, and says
# whether the boards they save are the same bytes:
#   scripts/compare-saved-boards.sh OLD_TANDREL NEW_TANDREL
# Each case opens a fresh copy of a generated board, acts on it with keys (xdotool), saves with
# Ctrl+S, quits with Ctrl+Q, and compares the two saved files with cmp:
#   open-save-{1000,10000}  opened and saved, nothing else (what the two write for the same board);
#   replace-all-10000       Find panel, "." replaced with "!" everywhere, Replace All;
#   paste-again-1000        Select All, Copy, Paste, Paste again;
#   {open-save,replace-all}-100000  as above on 100,000 notes, with LARGE=1.
# Each program runs with a home, settings, data and runtime folder of its own, so neither sees the
# other's preferences or kept boards. REPEAT=1 also runs the new program a second time on every
# case and compares it with itself, to tell a difference between the programs from one between
# runs (none so far: no date or random id is written, so nothing is masked).
# The boards: BOARD_FOLDER (default $WORK_FOLDER/boards) holds board-10000.tand and, for LARGE=1,
# board-100000.tand, as `TANDREL_OPEN_BENCH_FOLDER=<folder> build/bench/bench_OpenBoardBench`
# writes them; missing ones are made with OPEN_BENCH (default build/bench/bench_OpenBoardBench).
# board-1000.tand, when missing, is the first 1,000 notes of board-10000.tand.
# WORK_FOLDER (default a new folder under /tmp) keeps the copies, the saved files and logs.
# Needs xvfb-run, openbox, xdotool, python3; runs itself under xvfb-run.
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 OLD_TANDREL NEW_TANDREL" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
old=$(realpath "$1")
new=$(realpath "$2")
for program in "$old" "$new"; do
    [[ -x "$program" ]] || { echo "not a program: $program" >&2; exit 2; }
done
work=${WORK_FOLDER:-$(mktemp -d /tmp/compare-saved-boards.XXXXXX)}
mkdir -p "$work"
work=$(realpath "$work")

if [[ -z "${COMPARE_SAVED_BOARDS_SCREEN:-}" ]]; then
    export WORK_FOLDER=$work COMPARE_SAVED_BOARDS_SCREEN=1
    exec xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$old" "$new"
fi

boards=$(realpath -m "${BOARD_FOLDER:-$work/boards}")
openBench=${OPEN_BENCH:-$root/build/bench/bench_OpenBoardBench}
log="$work/log.txt"
: >"$log"
say() { echo "$*" | tee -a "$log"; }

# ---- The window manager ----------------------------------------------------------------------------
. "$(dirname "$0")/window-manager.sh"
startWindowManager "$log"

# ---- The boards ------------------------------------------------------------------------------------
makeBenchBoard() { # note count
    local count=$1
    [[ -f "$boards/board-$count.tand" ]] && return
    [[ -x "$openBench" ]] || { say "no board-$count.tand in $boards and no $openBench to make it"; exit 2; }
    mkdir -p "$boards"
    say "making board-$count.tand with $openBench"
    TANDREL_OPEN_BENCH_FOLDER="$boards" QT_QPA_PLATFORM=offscreen \
        "$openBench" --benchmark_filter="BM_OpenBoardIntoWindow/$count/" >>"$log" 2>&1
}

# The first notes of a board, with the shapes, stacks, links and labels among them alone.
cutBoard() { # from, to, note count
    python3 - "$@" <<'EOF'
import sys
import xml.etree.ElementTree as ET
source, target, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
tree = ET.parse(source)
root = tree.getroot()
notes = root.find('Notes')
for note in list(notes)[count:]:
    notes.remove(note)
kept = {int(note.get('ID')) for note in notes}
bottom = max(float(note.get('Position').split(',')[1]) for note in notes)

def ids(text):
    for part in text.split(','):
        first, _, last = part.partition('-')
        yield from range(int(first), int(last or first) + 1)

def idList(members):
    return ','.join(str(member) for member in members)

for note in notes:
    for name in ('ConnectedNoteIDs', 'PointsToNoteIDs'):
        element = note.find(name)
        if element is not None:
            members = [member for member in ids(element.text) if member in kept]
            if members:
                element.text = idList(members)
            else:
                note.remove(element)
shapes = root.find('BackgroundShapes')
if shapes is not None:
    for shape in list(shapes):
        if float(shape.get('Position').split(',')[1]) > bottom:
            shapes.remove(shape)
    kept |= {int(shape.get('ID')) for shape in shapes}
for group, name, attribute in (('Stacks', 'Stack', None), ('Labels', 'Label', 'IDs')):
    container = root.find(group)
    if container is None:
        continue
    for element in list(container.findall(name)):
        text = element.get(attribute) if attribute else element.text
        if not set(ids(text)) <= kept:
            container.remove(element)
autoFit = root.find('AutoFit')
if autoFit is not None and autoFit.text:
    autoFit.text = idList(member for member in ids(autoFit.text) if member in kept)
tree.write(target, encoding='UTF-8', xml_declaration=True)
EOF
}

makeBenchBoard 10000
[[ "${LARGE:-0}" == 1 ]] && makeBenchBoard 100000
[[ -f "$boards/board-1000.tand" ]] || cutBoard "$boards/board-10000.tand" "$boards/board-1000.tand" 1000

# ---- One program, one case ---------------------------------------------------------------------------
fileStamp() { stat -c '%i %Y %s' "$1" 2>/dev/null || true; }

waitFor() { # seconds, what, command...
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        if ((SECONDS >= deadline)); then
            say "  gave up waiting for $what"
            return 1
        fi
        sleep 0.2
    done
}

fileChangedFrom() { [[ "$(fileStamp "$1")" != "$2" ]]; }
processEnded() { ! kill -0 "$1" 2>/dev/null; }

key() { # window, keys...
    local window=$1
    shift
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers --delay 150 "$@"
    sleep 0.5
}

typeText() { xdotool type --delay 100 "$1"; sleep 0.3; }

findPanel() { # pid: the program's visible Find panel
    local window
    for window in $(xdotool search --onlyvisible --pid "$1" --name '^Find' 2>/dev/null); do
        [[ "$(xdotool getwindowname "$window")" == Find* ]] && { echo "$window"; return 0; }
    done
    return 1
}

replaceAll() { # board window, pid
    local window=$1 pid=$2 panel height
    key "$window" ctrl+f
    waitFor 30 "the Find panel" findPanel "$pid" >/dev/null || return 1
    panel=$(findPanel "$pid")
    # Ctrl+F leaves the find field focused; Tab goes on to the replacement.
    key "$panel" ctrl+a
    typeText "."
    key "$panel" Tab ctrl+a
    typeText "!"
    # Replace All is the panel's bottom-left button (the panel has a fixed size).
    height=$(xwininfo -id "$panel" | awk '/Height:/ {print $2}')
    xdotool mousemove --window "$panel" 50 $((height - 23)) click 1
    sleep 1
}

pasteAgain() { # board window
    key "$1" ctrl+a ctrl+c ctrl+v ctrl+v
}

runCase() { # program, label, case, board, action, saved file
    local program=$1 label=$2 name=$3 board=$4 action=$5 savedFile=$6
    local folder="$work/runs/$name/$label"
    rm -rf "$folder"
    mkdir -p "$folder/home" "$folder/config" "$folder/data" "$folder/cache" "$folder/runtime"
    chmod 700 "$folder/runtime"
    cp "$board" "$folder/board.tand"
    local before pid window started=$SECONDS shown saved
    before=$(fileStamp "$folder/board.tand")
    (cd "$folder" && exec env HOME="$folder/home" XDG_CONFIG_HOME="$folder/config" XDG_DATA_HOME="$folder/data" \
        XDG_CACHE_HOME="$folder/cache" XDG_RUNTIME_DIR="$folder/runtime" "$program" "$folder/board.tand") \
        >"$folder/program.log" 2>&1 &
    pid=$!
    if ! waitFor 120 "the board's window" xdotool search --onlyvisible --pid "$pid" --name '^board' >/dev/null; then
        kill "$pid" 2>/dev/null || true
        return 1
    fi
    window=$(xdotool search --onlyvisible --pid "$pid" --name '^board' | head -1)
    shown=$((SECONDS - started))
    xdotool mousemove --window "$window" 400 400
    sleep 1
    case "$action" in
        open-save) ;;
        replace-all) replaceAll "$window" "$pid" ;;
        paste-again) pasteAgain "$window" ;;
    esac
    key "$window" ctrl+s
    if ! waitFor 600 "the save" fileChangedFrom "$folder/board.tand" "$before"; then
        kill "$pid" 2>/dev/null || true
        return 1
    fi
    saved=$((SECONDS - started))
    key "$window" ctrl+q
    if ! waitFor 600 "the program to quit" processEnded "$pid"; then
        kill "$pid" 2>/dev/null || true
        return 1
    fi
    say "  $name, $label: window after ${shown} s, file written after ${saved} s, quit after $((SECONDS - started)) s"
    cp "$folder/board.tand" "$savedFile"
}

# ---- The cases ---------------------------------------------------------------------------------------
# name, board, action, the case whose file this one must differ from (so the action surely ran)
cases=("open-save-1000 board-1000 open-save -"
       "open-save-10000 board-10000 open-save -"
       "replace-all-10000 board-10000 replace-all open-save-10000"
       "paste-again-1000 board-1000 paste-again open-save-1000")
# At 100,000 notes the save and the Replace All come while the new program is still measuring.
[[ "${LARGE:-0}" == 1 ]] && cases+=("open-save-100000 board-100000 open-save -"
                                    "replace-all-100000 board-100000 replace-all open-save-100000")

describe() { # saved file
    echo "$(stat -c %s "$1") bytes, $(grep -c '<Note ' "$1") notes, $(grep -o '!' "$1" | wc -l) \"!\""
}

mkdir -p "$work/saved"
failures=0
for entry in "${cases[@]}"; do
    read -r name board action baseline <<<"$entry"
    runs=("old:$old" "new:$new")
    [[ "${REPEAT:-0}" == 1 ]] && runs+=("new-again:$new")
    for run in "${runs[@]}"; do
        label=${run%%:*}
        runCase "${run#*:}" "$label" "$name" "$boards/$board.tand" "$action" "$work/saved/$name.$label.tand" ||
            say "  $name: the $label program's run did not finish"
    done
    oldFile="$work/saved/$name.old.tand"
    newFile="$work/saved/$name.new.tand"
    if [[ ! -f "$oldFile" || ! -f "$newFile" ]]; then
        say "$name: NOT COMPARED (a run failed; see $work/runs/$name)"
        failures=$((failures + 1))
    elif [[ "$baseline" != - ]] && cmp -s "$work/saved/$baseline.new.tand" "$newFile"; then
        say "$name: NOT COMPARED (the new program saved what it saves without the action)"
        failures=$((failures + 1))
    elif cmp -s "$oldFile" "$newFile"; then
        say "$name: match ($(describe "$newFile"))"
    else
        say "$name: DIFFER: $(cmp "$oldFile" "$newFile" 2>&1 | head -1)"
        say "  old: $(describe "$oldFile"); new: $(describe "$newFile")"
        diff "$oldFile" "$newFile" | head -20 | tee -a "$log"
        failures=$((failures + 1))
    fi
    # The per-user state files (window frame, scroll point, zoom, selection) are not the board, and
    # are only reported.
    oldState=("$work/runs/$name/old/data/Tandrel/States/"*.state)
    newState=("$work/runs/$name/new/data/Tandrel/States/"*.state)
    if [[ -f "${oldState[0]}" && -f "${newState[0]}" ]] && ! cmp -s "${oldState[0]}" "${newState[0]}"; then
        say "  $name: the state files differ (not compared as boards): $(diff "${oldState[0]}" "${newState[0]}" | tr '\n' ' ' | cut -c1-300)"
    fi
    if [[ -f "$work/saved/$name.new-again.tand" ]]; then
        if cmp -s "$newFile" "$work/saved/$name.new-again.tand"; then
            say "$name: the new program saved the same bytes again"
        else
            say "$name: the new program's two runs DIFFER"
        fi
    fi
done
say "saved files in $work/saved"
exit $((failures > 0))
