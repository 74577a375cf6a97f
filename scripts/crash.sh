#!/usr/bin/env bash
# Crash safety of the save and of the compaction (not run in CI).
#
# Builds the save driver (tools/savedriver) in a Release tree, makes a sample database with the
# structure tool and then, KILLS times (default 50), starts the driver and kills it with SIGKILL
# at a random moment: odd runs while it saves 50-line invoices into the first register, even runs
# while it compacts the database in a loop through the main window's command (every other run of
# each kind waits past its random moment for a short stage to begin: a save's write transaction,
# a compaction's staged file or its rename onto the database). After every kill, with the
# standard sqlite3 tool (which also rolls back a journal the killed process left):
#   - the database file is where the user left it, under its name;
#   - PRAGMA integrity_check answers "ok";
#   - every stored document of the driver is whole: 50 lines, and header totals (WartNetto,
#     WartVAT, WartBrutto of fadok) equal to the sums of its lines (fapoz);
#   - no number is stored twice in a register, and the month's sequence numbers run 1..n;
#   - nothing committed was lost: the driver's documents grew by the saves it reported (one more
#     when the kill fell between a commit and its report); a compaction changes no count.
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
command -v sqlite3 >/dev/null 2>&1 || bash scripts/install-deps.sh
case $tree in /*) ;; *) tree="$PWD/$tree" ;; esac
driver="$tree/bin/velonis-savedriver"
dravik="$tree/bin/dravik"

work=$(mktemp -d "${TMPDIR:-/tmp}/velonis-crash.XXXXXX")
# A name with a blank and a Polish letter, as users name their files.
db="$work/Baza firmy łódź.db"
# Settings, data and the compaction's working folder (TEMP) all inside the run's folder.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" TEMP="$work/tmp" \
  TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen
mkdir -p "$TMPDIR"
"$dravik" --sample "$db" --documents 200 >/dev/null 2>&1
echo "== database: $db (seed $seed)"

lines=50
marker="Uwagi LIKE 'velonis-savedriver%'"

q() { sqlite3 -batch "$db" "$1"; }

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
  check=$(q 'PRAGMA integrity_check') || fail "sqlite3 cannot read the file"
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

leftovers() { find "$work" -maxdepth 1 -name '.*.tmp*' "$@"; }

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

declare -A phases=()
stagedSeen=0
journals=0
saves_killed=0
compactions_killed=0
saved_total=0
compacted_total=0
check_ms=()
before=$(documents)
check

for run in $(seq 1 "$kills"); do
  log="$work/run$run.log"
  err="$work/run$run.err"
  if (( run % 2 )); then
    mode=save
    "$driver" save "$db" 1 1000000 "$lines" "run $run" >"$log" 2>"$err" &
  else
    mode=compact
    "$driver" compact "$db" 1000000 >"$log" 2>"$err" &
  fi
  pid=$!
  wait_ready "$log" "$pid" || fail "the driver did not start: $(tail -3 "$err")"
  # A random moment between 0.05 and 2 seconds after the start of the work. Every other run of
  # each kind then waits for a short stage to begin, which a moment chosen at random seldom
  # hits: a save's write transaction (its journal appears), a compaction's staged file, or the
  # first moments after the staged file was renamed onto the database.
  delay=$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.05 + r / 32767 * 1.95 }')
  sleep "$delay"
  target=random
  case $((run % 4)) in
    3) target=transaction ;;
    0) target=$( (( run % 8 )) && echo staged || echo placed ) ;;
  esac
  case $target in
    transaction) wait_for live_journal ;;
    staged | placed) seen=$(grep -c "^$target" "$log" || true); wait_for more_lines "$target" "$seen" ;;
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
  compacted=$(grep -c '^compacted ' "$log" || true)
  case "$mode:$last" in
    save:saved*|save:ready) phase="save: $journal" ;;
    compact:compacting*) phase="compaction: copying and compacting" ;;
    compact:staged) phase="compaction: verifying the staged file and renaming it" ;;
    compact:placed) phase="compaction: reopening and checking after the rename" ;;
    compact:compacted*|compact:ready) phase="compaction: between two compactions" ;;
    *) phase="$mode: $last" ;;
  esac
  phases[$phase]=$(( ${phases[$phase]:-0} + 1 ))

  # A compaction killed after staging leaves its copy beside the database; the next one clears it.
  if [ "$mode" = compact ] && [ -n "$(leftovers -name '*.defrag.*')" ]; then stagedSeen=$((stagedSeen + 1)); fi

  start=$(date +%s%N)
  check
  check_ms+=($(( ($(date +%s%N) - start) / 1000000 )))
  after=$(documents)
  if [ "$mode" = save ]; then
    saves_killed=$((saves_killed + 1))
    saved_total=$((saved_total + saved))
    grown=$((after - before))
    [ "$grown" = "$saved" ] || [ "$grown" = $((saved + 1)) ] \
      || fail "$saved saves were reported, the documents grew by $grown"
  else
    compactions_killed=$((compactions_killed + 1))
    compacted_total=$((compacted_total + compacted))
    [ "$after" = "$before" ] || fail "the compaction changed the documents: $before -> $after"
  fi
  printf 'run %2d %-7s %-11s killed after %ss: %-56s documents %6d\n' "$run" "$mode" "$target" "$delay" "$phase" "$after"
  before=$after
done

# Left behind by the killed compactions: staged files beside the database and working copies.
left() {
  echo "$(leftovers | wc -l) ($(leftovers -printf '%s\n' | awk '{ s += $1 } END { printf "%.1f", s / 1048576 }') MB) / $(find "$TMPDIR" -type f | wc -l)"
}
leftAfterKills=$(left)

# The file goes on working: one more save and one more compaction, to the end.
"$driver" save "$db" 1 1 "$lines" "after" >"$work/after-save.log" 2>&1 || fail "a save after the kills failed"
"$driver" compact "$db" 1 >"$work/after-compact.log" 2>&1 || fail "a compaction after the kills failed"
run=final
check
leftAtEnd=$(left)

sorted=$(printf '%s\n' "${check_ms[@]}" | sort -n)
median_ms=$(echo "$sorted" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
max_ms=$(echo "$sorted" | tail -1)

echo
echo "== crash safety: $kills kills with SIGKILL (seed $seed)"
printf '%-62s %s\n' "where the kill fell" "kills"
for p in "${!phases[@]}"; do printf '%-62s %s\n' "$p" "${phases[$p]}"; done | sort
printf '%-62s %s\n' "kills during saves of $lines-line invoices" "$saves_killed"
printf '%-62s %s\n' "kills during compaction" "$compactions_killed"
printf '%-62s %s\n' "live journals left by a kill (rolled back by the next reader)" "$journals"
printf '%-62s %s\n' "invoices saved by the killed runs" "$saved_total"
printf '%-62s %s\n' "compactions completed by the killed runs" "$compacted_total"
printf '%-62s %s\n' "driver documents in the file at the end" "$(documents)"
printf '%-62s %s\n' "database size at the end (MB)" "$(du -m "$db" | cut -f1)"
printf '%-62s %s\n' "integrity_check \"ok\" after a kill" "$kills of $kills"
printf '%-62s %s\n' "documents not whole / numbers twice / numbers skipped" "0 / 0 / 0"
printf '%-62s %s\n' "committed documents lost" "0"
printf '%-62s %s\n' "database file missing or renamed" "0"
printf '%-62s %s\n' "kills that left staged files beside the database" "$stagedSeen"
printf '%-62s %s\n' "files left beside the database / in the working folder:" ""
printf '%-62s %s\n' "  after the last kill" "$leftAfterKills"
printf '%-62s %s\n' "  after one more save and compaction" "$leftAtEnd"
leftovers -printf '  left beside the database: %f\n'
find "$TMPDIR" -type f -printf '  left in the working folder: %f\n'
printf '%-62s %s\n' "checks after a kill, median / longest (ms)" "$median_ms / $max_ms"
rm -rf "$work"
