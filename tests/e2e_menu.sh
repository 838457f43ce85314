#!/usr/bin/env bash
# Plays vimbra as a person would on the handheld, with its keys only: starts without an image (the menu shows),
# opens "Game" > "Load", walks from the repository into ../shared/roms/nes/, loads 2048 with a double press,
# plays, then "Save state", "Hard reset", "Load state"; rebinds joypad 1's A through "Config" > "Input", loads
# ca65_example (where A marks a tile) and plays it with the new key, takes a screenshot with the hot key and
# compares it with vimbra-headless --screen of the same moment (a state saved right after); then "Quit", and
# the new binding must be in vimbra.cfg.
# Runs its own Xvfb on a free display; every step leaves a screenshot in the artefacts directory.
# Usage: e2e_menu.sh [EMULATOR...] VIMBRA ARTEFACTS_DIR REPO_DIR
# (a cross-built vimbra starts through the emulator words that come before it, such as qemu-mipsel -L SYSROOT)
set -euo pipefail

vimbra=("${@:1:$#-2}")
art=${*: -2:1}
repo=$(cd "${*: -1}" && pwd)
shared=$(cd "$repo/../shared" && pwd)
game=2048.nes

rm -rf "$art"
mkdir -p "$art/home"
xvfb_pid=""
vimbra_pid=""
cleanup() {
    [ -n "$vimbra_pid" ] && kill "$vimbra_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT

fail() {
    echo "e2e: FAILED: $*" >&2
    echo "e2e: screenshots and logs in $art" >&2
    exit 1
}
step() { echo "e2e: $*"; }

# Xvfb picks a free display itself and tells us its number. Two servers started at the same moment (other
# suites on this machine) can pick the same one and the later gives up: then we start another.
start_xvfb() {
    rm -f "$art/display"
    Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$art/display" 2>>"$art/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$art/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    [ -s "$art/display" ] || return 1
    export DISPLAY=":$(head -n1 "$art/display")"
    for _ in $(seq 100); do
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
# start_vimbra: starts the program and waits for its window; fails when it ends before showing one.
start_vimbra() {
    # The browser starts in the repository; everything else is the first start's defaults.
    printf 'ROM Path = %s/\n' "$repo" >"$art/home/vimbra.cfg"
    # The X and SDL libraries keep memory until exit; leaks are the unit tests' business.
    VIMBRA_HOME="$art/home" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
        "${vimbra[@]}" --windowed >"$art/vimbra.out" 2>&1 &
    vimbra_pid=$!
    win=""
    for _ in $(seq 300); do
        win=$(xdotool search --name '^vimbra$' 2>/dev/null | head -n1 || true)
        [ -n "$win" ] && return 0
        kill -0 "$vimbra_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 0
}
# A display that goes away under the program as it opens it (another server on this machine taking the same
# number) is the machine's fault, not the program's: start both again on a new server, a few times at most.
started=""
for _ in $(seq 5); do
    if start_xvfb && start_vimbra; then
        started=1
        break
    fi
    [ -n "$vimbra_pid" ] && { kill "$vimbra_pid" 2>/dev/null || true; wait "$vimbra_pid" 2>/dev/null || true; }
    vimbra_pid=""
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    sleep 1
done
[ -n "$started" ] || fail "vimbra ended at start (or Xvfb did not start): see $art/vimbra.out"
[ -n "$win" ] || fail "no vimbra window"
# The X pointer stays off the window: only keys drive the program.
xdotool windowfocus "$win" 2>/dev/null || true
sleep 1

# shot NAME: keeps a numbered screenshot and echoes its path.
shot() {
    local f n
    n=$(find "$art" -maxdepth 1 -name '[0-9]*.png' | wc -l)
    f="$art/$(printf '%02d' $((n + 1)))-$1.png"
    import -window "$win" "$f"
    echo "$f"
}
pixels() { convert "$1" -depth 8 rgb:- | od -An -v -tu1 -w3; }
# The game picture below the title and frame-rate line, which changes on its own.
picture() { convert "$1" -crop 256x208+32+24 -depth 8 rgb:-; }
same() { cmp -s <(picture "$1") <(picture "$2"); }

# The menu pointer's tip in menu coordinates ("x y"), or nothing: its first row is colour 16 then four of
# colour 17, and two rows down colour 18. Unscaled, the menu screen's (0, 0) is the window's (32, 8).
pointer() {
    local f="$art/pointer.png"
    import -window "$win" "$f"
    pixels "$f" | awk '
        function near(p, r, g, b) { split(p, c, " "); return (c[1]-r)^2 + (c[2]-g)^2 + (c[3]-b)^2 < 200 }
        {
            i = NR - 1; x = i % 320; y = int(i / 320); px[x, y] = $0
            if ($1 > 230 && $2 > 110 && $2 < 146 && $3 < 12) cand[++n] = x " " y
        }
        END {
            for (k = 1; k <= n; k++) {
                split(cand[k], p, " "); x = p[1]; y = p[2]
                if (near(px[x + 1, y], 224, 112, 0) && near(px[x + 4, y], 224, 112, 0) &&
                    near(px[x, y + 2], 248, 144, 16)) {
                    print x - 32, y - 8; exit
                }
            }
        }'
}

# One xdotool run per gesture, so its timing does not depend on how fast processes start.
key() { xdotool keydown "$1" sleep "$2" keyup "$1"; }

# Moves the pointer with the arrow keys (2 pixels a pass, about 120 a second) until it is within 2 pixels.
move_to() {
    local tx=$1 ty=$2 p x y dx dy
    for _ in $(seq 40); do
        p=$(pointer)
        [ -n "$p" ] || fail "pointer not visible"
        read -r x y <<<"$p"
        dx=$((tx - x))
        dy=$((ty - y))
        if [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]; then return 0; fi
        if [ "${dx#-}" -gt 2 ]; then key "$([ "$dx" -gt 0 ] && echo Right || echo Left)" "$(hold "${dx#-}")"; fi
        if [ "${dy#-}" -gt 2 ]; then key "$([ "$dy" -gt 0 ] && echo Down || echo Up)" "$(hold "${dy#-}")"; fi
        sleep 0.1
    done
    fail "pointer did not reach ($tx, $ty), last at ($x, $y)"
}
# A little short of the distance, so the last steps are small taps.
hold() { awk -v d="$1" 'BEGIN { t = (d - 2) / 150; if (t < 0.02) t = 0.02; printf "%.3f", t }'; }

# Backspace is the pointer's button; presses more than 250 ms apart stay single.
press() {
    key BackSpace 0.08
    sleep 0.35
}
double_press() {
    xdotool keydown BackSpace sleep 0.07 keyup BackSpace sleep 0.08 keydown BackSpace sleep 0.07 keyup BackSpace
    sleep 0.5
}
click_at() {
    move_to "$1" "$2"
    press
}

# Menu geometry (menu-screen pixels): the "Game" title, its items, the browser's lists and their arrows.
game_title=(22 7)
item_y() { echo $((18 + 8 * $1 + 3)); }
LOAD=0 HARDRESET=2 SAVESTATE=5 LOADSTATE=6 QUIT=11
row_y() { echo $((32 + 6 * $1)); }
files_x=40 dirs_x=190
files_down=(167 168) dirs_down=(241 168)

choose() {
    click_at "${game_title[@]}"
    click_at 28 "$(item_y "$1")"
}
# "Config" and its "Input" item; the input window's "Set" of joypad 1's A and its "Done".
config_title=(52 7)
INPUT=6
set_a=(90 66) input_done=(195 164)

# Entries as the browser sorts them: without regard to case, then byte order.
sorted() { awk '{ print tolower($0) "\t" $0 }' | LC_ALL=C sort -t "$(printf '\t')" -k1,1 -k2,2 | cut -f2; }
subdirs() {
    local d
    for d in "$1"/* "$1"/.*; do
        case "${d##*/}" in . | .. | '*' | '.*') continue ;; esac
        [ -d "$d" ] && echo "${d##*/}"
    done | sorted
}
images() {
    local f
    for f in "$1"/*; do
        [ -f "$f" ] || continue
        case "$(echo "${f##*/}" | tr 'A-Z' 'a-z')" in *.nes | *.fds | *.nsf | *.unf | *.unif | *.nes.gz | *.fds.gz | *.nsf.gz | *.unf.gz | *.unif.gz) echo "${f##*/}" ;; esac
    done | sorted
}
# open_row X DOWN_X DOWN_Y INDEX: scrolls a list (24 rows) until entry INDEX shows, then double-presses it.
open_row() {
    local x=$1 downx=$2 downy=$3 index=$4 row=$4
    if [ "$index" -gt 23 ]; then
        move_to "$downx" "$downy"
        for _ in $(seq $((index - 23))); do
            key BackSpace 0.05
            sleep 0.05
        done
        sleep 0.4
        row=23
    fi
    move_to "$x" "$(row_y "$row")"
    double_press
}
index_of() { grep -nxF -- "$1" | head -n1 | cut -d: -f1; }

pixel_is() {  # pixel_is FILE MENU_X MENU_Y "R G B"
    local i=$((($3 + 8) * 320 + $2 + 32 + 1))
    [ "$(pixels "$1" | sed -n "${i}p" | xargs)" = "$4" ]
}

step "start without an image: the menu shows"
f=$(shot start-menu)
[ -n "$(pointer)" ] || fail "no menu pointer at start"
pixel_is "$f" 180 3 "0 0 176" || fail "no menu bar at start"

step "Game > Load opens the browser"
choose $LOAD
f=$(shot browser)
pixel_is "$f" 120 175 "0 0 128" || fail "the browser did not open"

step "walk from the repository into ../shared/roms/nes/"
open_row $dirs_x "${dirs_down[@]}" 0  # ".."
dir=$(dirname "$repo")
for name in $(realpath --relative-to="$dir" "$shared/roms/nes" | tr / ' '); do
    n=$(subdirs "$dir" | index_of "$name")
    [ -n "$n" ] || fail "no directory $name in $dir"
    open_row $dirs_x "${dirs_down[@]}" "$n"  # ".." is entry 0, so the nth name is entry n
    dir="$dir/$name"
    shot "in-$name" >/dev/null
done

step "double press on $game loads it"
n=$(images "$dir" | index_of "$game")
[ -n "$n" ] || fail "$game not in $dir"
open_row $files_x "${files_down[@]}" $((n - 1))
sleep 3
f=$(shot title)
[ -z "$(pointer)" ] || fail "still in the menu after loading"
grep -q "loadrom: loading rom '.*$game'" "$art/vimbra.out" || fail "no load in the log"

step "play: Start, then the arrows change the board"
key Return 0.15
sleep 3
a=$(shot board-a)
sleep 1
b=$(shot board-b)
# A tile's "new" mark may still be blinking: one more look.
if ! same "$a" "$b"; then
    sleep 1
    a=$b
    b=$(shot board-c)
    same "$a" "$b" || fail "the board changes while no key is held"
fi
for k in Right Down Left Up Right Down; do
    key "$k" 0.12
    sleep 0.4
done
sleep 1
c=$(shot after-keys)
same "$b" "$c" && fail "the arrows did not change the picture"

step "menu key, Game > Save state"
key Tab 0.12
sleep 0.5
[ -n "$(pointer)" ] || fail "the menu key did not open the menu"
shot menu-again >/dev/null
choose $SAVESTATE
sleep 1.5
[ -z "$(pointer)" ] || fail "saving the state did not return to the game"
[ -s "$art/home/state/${game%.nes}.state" ] || fail "no state file"
saved=$(shot saved)

step "Game > Hard reset"
key Tab 0.12
sleep 0.5
choose $HARDRESET
sleep 1.5
f=$(shot reset)
same "$saved" "$f" && fail "hard reset did not restart the game"

step "Game > Load state"
key Tab 0.12
sleep 0.5
choose $LOADSTATE
sleep 1.5
f=$(shot state-loaded)
if ! same "$saved" "$f"; then
    sleep 0.7
    f=$(shot state-loaded-again)
    same "$saved" "$f" || fail "the loaded state does not show the saved board"
fi

step "Config > Input: joypad 1's A becomes the a key"
key Tab 0.12
sleep 0.5
click_at "${config_title[@]}"
click_at 56 "$(item_y $INPUT)"
f=$(shot input-window)
pixel_is "$f" 120 168 "0 0 128" || fail "the input window did not open"
click_at "${set_a[@]}"
f=$(shot press-new-key)
pixel_is "$f" 130 100 "0 0 128" || fail "no \"Press New Key\" box"
key a 0.15
sleep 0.5
shot rebound >/dev/null
click_at "${input_done[@]}"
f=$(shot input-closed)
pixel_is "$f" 120 168 "0 0 128" && fail "the input window did not close"

step "Game > Load ca65_example: the a key drives it, the old key no more"
game2=ca65_example.nes
choose $LOAD
n=$(images "$dir" | index_of "$game2")
[ -n "$n" ] || fail "$game2 not in $dir"
open_row $files_x "${files_down[@]}" $((n - 1))
sleep 3
[ -z "$(pointer)" ] || fail "still in the menu after loading $game2"
before=$(shot example)
key Control_L 0.15
sleep 1
f=$(shot old-key)
same "$before" "$f" || fail "the old A key still drives the game"
key a 0.15
sleep 1
marked=$(shot new-key)
same "$before" "$marked" && fail "the new A key does not drive the game"

step "screenshot key: a PNG of the picture, as vimbra-headless shows the same moment"
key F12 0.12
sleep 1
png="$art/home/shots/shot0000.png"
[ -s "$png" ] || fail "no screenshot file"
grep -q "screenshot saved: .*shot0000.png" "$art/vimbra.out" || fail "no screenshot in the log"
key F5 0.12
sleep 1.5
state="$art/home/state/${game2%.nes}.state"
[ -s "$state" ] || fail "no state file for $game2"
# The runner beside the program, started the same way (through the emulator words, if any).
headless=("${vimbra[@]:0:${#vimbra[@]}-1}" "$(dirname "${vimbra[-1]}")/vimbra-headless")
mkdir -p "$art/headless-home"
VIMBRA_HOME="$art/headless-home" ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
    "${headless[@]}" "$dir/$game2" --load-state "$state" --frames 1 --screen "$art/headless.png" \
    2>"$art/headless.log" || fail "vimbra-headless could not show the state"
n=$(find "$art" -maxdepth 1 -name '[0-9]*.png' | wc -l)
cp "$png" "$art/$(printf '%02d' $((n + 1)))-screenshot-key.png"
[ "$(identify -format '%wx%h' "$png")" = "256x224" ] || fail "the screenshot is not 256x224"
cmp -s <(convert "$png" -depth 8 rgb:-) <(convert "$art/headless.png" -crop 256x224+0+8 -depth 8 rgb:-) ||
    fail "the screenshot differs from vimbra-headless --screen"

step "Game > Quit"
key Tab 0.12
sleep 0.5
choose $QUIT
for _ in $(seq 200); do
    kill -0 "$vimbra_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$vimbra_pid" 2>/dev/null && fail "vimbra did not quit"
status=0
wait "$vimbra_pid" || status=$?
vimbra_pid=""
[ "$status" -eq 0 ] || fail "vimbra exited with status $status"
grep -q "vimbra exiting" "$art/vimbra.out" || fail "no orderly shutdown in the log"
gzip -dcf "$art/home/vimbra.cfg" | grep -q '^Joypad 1 Key A = 97$' || fail "the new binding is not in vimbra.cfg"
step "passed (screenshots in $art)"
