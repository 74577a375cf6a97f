#!/usr/bin/env bash
# Crash safety of the save and of the operations that replace the database file (not run in CI).
#
# Builds the save driver (tools/savedriver) in a Release tree, makes a sample database with the
# structure tool (readable by its owner alone, as a careful user keeps it) and then, KILLS times
# (default 50), starts the driver and kills it with SIGKILL at a random moment. The runs take
# turns: saves of 50-line invoices into the first register, compactions, password changes
# (adding the password to the plain file, removing it from the encrypted one), repairs and
# restores from a copy of the file, each looping through the main window's command. Every other
# run of each kind waits past its random moment for a short stage to begin: a save's write
# transaction, or the moment an operation's new file stands beside the database ("staged") or
# has just been renamed onto it ("placed"). After every kill:
#   - the database file is where the user left it, under its name, and opens (with sqlite3, or
#     sqlcipher and the password when it is encrypted; either also rolls back a journal the killed
#     process left);
#   - PRAGMA integrity_check answers "ok";
#   - every stored document of the driver is whole: 50 lines, and header totals (WartNetto,
#     WartVAT, WartBrutto of fadok) equal to the sums of its lines (fapoz);
#   - no number is stored twice in a register, and the month's sequence numbers run 1..n;
#   - nothing committed was lost: the driver's documents grew by the saves it reported (one more
#     when the kill fell between a commit and its report); the file operations change no count;
#   - no file the killed run left, beside the database or in the working folder, is readable or
#     writable by anyone the database file itself does not let;
#   - then one compaction runs to the end, and afterwards no work file is left anywhere: nothing
#     beside the database but the file itself, nothing in the working folder but the copies the
#     repair and the restore keep by design (under their own names).
# The first broken state stops the script and keeps its folder for a look. At the end the driver
# saves and compacts once more on the file, and a table of figures is printed.
#
# Usage: bash scripts/crash.sh [KILLS]
#   CRASH_TREE=folder   the Release tree (default build/crash)
#   CRASH_NO_BUILD=1    use the driver already built in that tree
#   CRASH_SEED=n        the seed of the random moments (printed; default: the process id)
set -euo pipefail
cd "$(dirname "$0")/.."

kills=${1:-50}
tree=${CRASH_TREE:-build/crash}
seed=${CRASH_SEED:-$$}
RANDOM=$seed

if [ -z "${CRASH_NO_BUILD:-}" ]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELONIS_TESTS=OFF >/dev/null
  cmake --build "$tree" --target velonis-savedriver dravik
fi
command -v sqlite3 >/dev/null 2>&1 && command -v sqlcipher >/dev/null 2>&1 || bash scripts/install-deps.sh
case $tree in /*) ;; *) tree="$PWD/$tree" ;; esac
driver="$tree/bin/velonis-savedriver"
dravik="$tree/bin/dravik"

work=$(mktemp -d "${TMPDIR:-/tmp}/velonis-crash.XXXXXX")
# A name with a blank and a Polish letter, as users name their files.
name="Baza firmy łódź"
db="$work/$name.db"
copy="$work/kopie/Kopia $name.db"
password="crash-haslo"
# Settings, data and the operations' working folder (TEMP) all inside the run's folder.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" TEMP="$work/tmp" \
  TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen VELONIS_SAVEDRIVER_PASSWORD="$password"
logs="$work/logs"
mkdir -p "$TMPDIR" "$work/kopie" "$logs"
"$dravik" --sample "$db" --documents 200 >/dev/null 2>&1
chmod 600 "$db"
echo "== database: $db (seed $seed)"

lines=50
marker="Uwagi LIKE 'velonis-savedriver%'"

# A query with the standard tools: sqlite3 for a plain file, sqlcipher with the password for an
# encrypted one (a plain file begins with the SQLite header).
q() {
  if [ "$(head -c 15 "$db")" = "SQLite format 3" ]; then
    sqlite3 -batch "$db" "$1"
  else
    sqlcipher -batch -cmd "PRAGMA key='$password'" "$db" "$1"
  fi
}

# The driver's documents that are not whole.
broken_sql="SELECT count(*) FROM fadok h WHERE h.$marker AND (
  (SELECT count(*) FROM fapoz p WHERE p.Indrsp = h.Indrsp AND p.Numer = h.Numer) <> $lines OR
  abs(h.WartNetto - (SELECT sum(p.WartNetto) FROM fapoz p WHERE p.Indrsp = h.Indrsp AND p.Numer = h.Numer)) > 0.00005 OR
  abs(h.WartVAT - (SELECT sum(p.WartVAT) FROM fapoz p WHERE p.Indrsp = h.Indrsp AND p.Numer = h.Numer)) > 0.00005 OR
  abs(h.WartBrutto - (SELECT sum(p.WartBrutto) FROM fapoz p WHERE p.Indrsp = h.Indrsp AND p.Numer = h.Numer)) > 0.00005)"
# Lines without their header (a half-written document the other way round).
orphan_sql="SELECT count(*) FROM fapoz p WHERE NOT EXISTS (SELECT 1 FROM fadok h WHERE h.Indrsp = p.Indrsp AND h.Numer = p.Numer)"
duplicate_sql="SELECT count(*) FROM (SELECT 1 FROM fadok GROUP BY Indrsp, upper(Numer) HAVING count(*) > 1)"
# The month of the driver's documents in register 1: sequence numbers 1..n, each once ("n n 1 n").
sequence_sql="SELECT count(*) || ' ' || count(DISTINCT CAST(Numer AS INTEGER)) || ' ' || min(CAST(Numer AS INTEGER)) || ' ' || max(CAST(Numer AS INTEGER))
  FROM fadok WHERE Indrsp = 1 AND (Miesiac, Rok) IN (SELECT Miesiac, Rok FROM fadok WHERE $marker LIMIT 1)"

fail() {
  echo "!! run $run: $*" >&2
  echo "!! the folder is kept: $work" >&2
  exit 1
}

# The file state after a kill; compares with the state before the run.
check() {
  [ -f "$db" ] || fail "the database file is gone"
  local check
  check=$(q 'PRAGMA integrity_check') || fail "the file cannot be read"
  [ "$check" = "ok" ] || fail "integrity_check: $check"
  [ "$(q "$broken_sql")" = 0 ] || fail "$(q "$broken_sql") documents are not whole"
  [ "$(q "$orphan_sql")" = 0 ] || fail "$(q "$orphan_sql") lines without a document"
  [ "$(q "$duplicate_sql")" = 0 ] || fail "a number is stored twice"
  local seq
  seq=$(q "$sequence_sql")
  if [ -n "$(q "SELECT 1 FROM fadok WHERE $marker LIMIT 1")" ]; then
    read -r n distinct first last <<<"$seq"
    [ "$n" = "$distinct" ] && [ "$first" = 1 ] && [ "$last" = "$n" ] \
      || fail "the month's numbers are not 1..n: count, distinct, first, last = $seq"
  fi
}

documents() { q "SELECT count(*) FROM fadok WHERE $marker"; }

# Waits (at most 120 s) until the driver has started and said "ready".
wait_ready() {
  local log=$1 pid=$2
  for _ in $(seq 1 1200); do
    grep -q '^ready' "$log" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Files beside the database other than the file itself, and every file of the working folder.
beside() { find "$work" -maxdepth 1 -type f ! -path "$db" "$@"; }
inwork() { find "$TMPDIR" -type f "$@"; }
# What the repair and the restore keep in the working folder by design, and the folder's lock.
kept_by_design() {
  case $(basename "$1") in
    "$name przed naprawą.db" | "$name.db" | .velonis-robocze.lock) return 0 ;;
  esac
  return 1
}
# Every file a run left must be no more open than the database: no permission bit it lacks.
check_permissions() {
  local dbmode f mode
  dbmode=$((8#$(stat -c %a "$db")))
  while IFS= read -r -d '' f; do
    mode=$((8#$(stat -c %a "$f")))
    (( (mode & ~dbmode & 8#777) == 0 )) \
      || fail "$(basename "$f") is mode $(stat -c %a "$f"), the database $(stat -c %a "$db")"
  done < <(beside -print0; inwork -print0)
}
# Work files left: beside the database, and in the working folder besides the kept copies.
leftover_files() {
  beside -print
  local f
  while IFS= read -r -d '' f; do kept_by_design "$f" || echo "$f"; done < <(inwork -print0)
}
size_mb() { awk '{ s += $1 } END { printf "%.1f", s / 1048576 }'; }

# A journal with a live header: a commit was writing the database file itself. Before its journal
# is synced a transaction's journal header is still zeroed (the file untouched), and so is the
# journal an exclusive connection leaves behind after a commit. Read with bash alone, so that a
# look is quick enough to catch a commit under way.
magic=$'\xd9\xd5\x05\xf9\x20\xa1\x63\xd7'
live_journal() {
  local header=''
  LC_ALL=C IFS= read -r -N 8 header 2>/dev/null <"$db-journal"
  [ "$header" = "$magic" ]
}
# The driver printed more than n lines beginning with the word.
more_lines() { [ "$(grep -c "^$1" "$log" || true)" -gt "$2" ]; }
# Polls a condition for at most 5 seconds.
wait_for() {
  local end=$((SECONDS + 5))
  while (( SECONDS < end )); do "$@" && return 0; done
  return 1
}

modes=(save compact password repair restore)
declare -A phases=() killed=() completed=()
journals=0
saved_total=0
left_files=0
left_bytes=0
left_runs=0
check_ms=()
before=$(documents)
run=0
check

for run in $(seq 1 "$kills"); do
  log="$logs/run$run.log"
  err="$logs/run$run.err"
  mode=${modes[$(( (run - 1) % ${#modes[@]} ))]}
  case $mode in
    save) "$driver" save "$db" 1 1000000 "$lines" "run $run" >"$log" 2>"$err" & ;;
    compact) "$driver" compact "$db" 1000000 >"$log" 2>"$err" & ;;
    password) "$driver" password "$db" "$password" 1000000 >"$log" 2>"$err" & ;;
    repair) "$driver" repair "$db" 1000000 >"$log" 2>"$err" & ;;
    restore)
      # A copy of the file as it is: the restore changes no document.
      cp "$db" "$copy"
      "$driver" restore "$db" "$copy" 1000000 >"$log" 2>"$err" & ;;
  esac
  pid=$!
  wait_ready "$log" "$pid" || fail "the driver did not start: $(tail -3 "$err")"
  # A random moment between 0.05 and 2 seconds after the start of the work. Every other run of
  # each kind then waits for a short stage to begin, which a moment chosen at random seldom
  # hits: a save's write transaction (its journal appears), an operation's staged file, or the
  # first moments after the staged file was renamed onto the database.
  delay=$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.05 + r / 32767 * 1.95 }')
  sleep "$delay"
  target=random
  turn=$(( (run - 1) / ${#modes[@]} ))
  if (( turn % 2 )); then
    if [ "$mode" = save ]; then
      target=transaction
    elif [ "$mode" = password ] || (( turn % 4 == 1 )); then
      target=staged # the password change has no stage after its rename
    else
      target=placed
    fi
  fi
  case $target in
    transaction) wait_for live_journal || true ;;
    staged | placed) seen=$(grep -c "^$target" "$log" || true); wait_for more_lines "$target" "$seen" || true ;;
  esac
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true

  # Where the kill fell: the driver's last line, and whether a write transaction was open.
  last=$(tail -1 "$log")
  if live_journal; then
    journals=$((journals + 1))
    journal="in the commit, writing the database file"
  elif [ -s "$db-journal" ] && [ "$mode" = save ]; then
    journal="in the transaction, the file not yet written"
  else
    journal="outside the write transaction"
  fi
  saved=$(grep -c '^saved ' "$log" || true)
  case "$mode:$last" in
    save:saved*|save:ready) phase="save: $journal" ;;
    compact:compacting*) phase="compaction: copying and compacting" ;;
    compact:staged) phase="compaction: verifying the staged file and renaming it" ;;
    compact:placed) phase="compaction: reopening and checking after the rename" ;;
    compact:compacted*|compact:ready) phase="compaction: between two compactions" ;;
    password:password*) phase="password: the fallback copy and the rewritten file" ;;
    password:staged) phase="password: renaming the rewritten file and checking it" ;;
    repair:repair*) phase="repair: exporting the tables" ;;
    repair:staged) phase="repair: checking the new file, keeping the old one" ;;
    repair:placed) phase="repair: reopening and checking after the rename" ;;
    restore:restore*) phase="restore: staging the copy" ;;
    restore:staged) phase="restore: checking the copy, keeping the current version" ;;
    restore:placed) phase="restore: reopening and checking after the rename" ;;
    *:done-*|*:ready) phase="$mode: between two runs" ;;
    *) phase="$mode: $last" ;;
  esac
  phases[$phase]=$(( ${phases[$phase]:-0} + 1 ))
  killed[$mode]=$(( ${killed[$mode]:-0} + 1 ))
  completed[$mode]=$(( ${completed[$mode]:-0} + $(grep -c -E '^(compacted|done-)' "$log" || true) ))

  start=$(date +%s%N)
  check
  check_ms+=($(( ($(date +%s%N) - start) / 1000000 )))
  # What the kill left, and that none of it is more open than the database.
  check_permissions
  left=$(leftover_files)
  if [ -n "$left" ]; then
    left_runs=$((left_runs + 1))
    left_files=$((left_files + $(echo "$left" | wc -l)))
    left_bytes=$((left_bytes + $(echo "$left" | tr '\n' '\0' | xargs -0 stat -c %s | awk '{ s += $1 } END { print s + 0 }')))
  fi
  after=$(documents)
  if [ "$mode" = save ]; then
    saved_total=$((saved_total + saved))
    grown=$((after - before))
    [ "$grown" = "$saved" ] || [ "$grown" = $((saved + 1)) ] \
      || fail "$saved saves were reported, the documents grew by $grown"
  else
    [ "$after" = "$before" ] || fail "the $mode changed the documents: $before -> $after"
  fi
  # The next operation that holds the file clears everything the kill left.
  "$driver" compact "$db" 1 >"$logs/tidy$run.log" 2>&1 || fail "a compaction after the kill failed: $(tail -3 "$logs/tidy$run.log")"
  rest=$(leftover_files)
  [ -z "$rest" ] || fail "left after the next compaction: $(echo "$rest" | xargs -d '\n' -n1 basename | tr '\n' ' ')"
  check_permissions
  printf 'run %2d %-8s %-11s killed after %ss: %-58s left %2d files, documents %6d\n' "$run" "$mode" "$target" "$delay" "$phase" "$( [ -n "$left" ] && echo "$left" | wc -l || echo 0)" "$after"
  before=$after
done

# The file goes on working: one more save and one more compaction, to the end.
"$driver" save "$db" 1 1 "$lines" "after" >"$logs/after-save.log" 2>&1 || fail "a save after the kills failed"
"$driver" compact "$db" 1 >"$logs/after-compact.log" 2>&1 || fail "a compaction after the kills failed"
run=final
check
[ -z "$(leftover_files)" ] || fail "left at the end: $(leftover_files)"

sorted=$(printf '%s\n' "${check_ms[@]}" | sort -n)
median_ms=$(echo "$sorted" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
max_ms=$(echo "$sorted" | tail -1)

echo
echo "== crash safety: $kills kills with SIGKILL (seed $seed)"
printf '%-64s %s\n' "where the kill fell" "kills"
for p in "${!phases[@]}"; do printf '%-64s %s\n' "$p" "${phases[$p]}"; done | sort
for m in "${modes[@]}"; do
  printf '%-64s %s\n' "kills during $m (runs the killed processes completed)" "${killed[$m]:-0} (${completed[$m]:-0})"
done
printf '%-64s %s\n' "live journals left by a kill (rolled back by the next reader)" "$journals"
printf '%-64s %s\n' "invoices saved by the killed runs" "$saved_total"
printf '%-64s %s\n' "driver documents in the file at the end" "$(documents)"
printf '%-64s %s\n' "database size at the end (MB)" "$(du -m "$db" | cut -f1)"
printf '%-64s %s\n' "integrity_check \"ok\" after a kill" "$kills of $kills"
printf '%-64s %s\n' "documents not whole / numbers twice / numbers skipped" "0 / 0 / 0"
printf '%-64s %s\n' "committed documents lost" "0"
printf '%-64s %s\n' "database file missing or renamed" "0"
printf '%-64s %s\n' "kills that left work files (files, MB in all)" "$left_runs ($left_files, $(echo "$left_bytes" | size_mb))"
printf '%-64s %s\n' "files wider than the database after a kill" "0"
printf '%-64s %s\n' "work files left after the next compaction" "0"
printf '%-64s %s\n' "checks after a kill, median / longest (ms)" "$median_ms / $max_ms"
rm -rf "$work"
