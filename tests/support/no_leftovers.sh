#!/usr/bin/env bash
# Runs after the suite: fails, naming them, when processes the suite started still run.
#
#   no_leftovers.sh MARK [WORD...]
#
# Every test runs with MARK (NAME=VALUE) in its environment, and so does everything it
# starts: the buses, the desktops and what they start, down to a service a bus started on
# demand. A process with one of the WORDs as a whole argument, or as an option's value,
# counts as the suite's too (the tests' bus configuration). This script, and whoever runs it, are left out.
set -u
(($# >= 1)) || { echo "usage: no_leftovers.sh NAME=VALUE [WORD...]" >&2; exit 2; }
mark=$1
shift

# This script and its callers: ctest, and the shell that started it.
declare -A skip=()
pid=$$
while [[ -n $pid && $pid != 0 ]]; do
  skip[$pid]=1
  read -r line 2>/dev/null </proc/"$pid"/stat || break
  line=${line##*) }
  read -r -a fields <<<"$line"
  pid=${fields[1]}
done

# A test still running (ctest runs this check once the tests that share its fixture are
# done, but not every runner waits for all): a process with ctest among its ancestors is
# not left behind.
under_ctest() { # PID
  local p=$1 line name
  while [[ -n $p && $p != 0 && $p != 1 ]]; do
    read -r line 2>/dev/null </proc/"$p"/stat || return 1
    name=${line#*(}
    name=${name%%)*}
    [[ $name == ctest ]] && return 0
    line=${line##*) }
    read -r -a fields <<<"$line"
    p=${fields[1]}
  done
  return 1
}

left=()
for dir in /proc/[0-9]*; do
  pid=${dir#/proc/}
  [[ -n ${skip[$pid]:-} ]] && continue
  # Only this system's: a suite run at the same time in another root (a chroot with the same
  # paths, the same mark) is not ours.
  [[ $dir/root -ef / ]] || continue
  read -r line 2>/dev/null <"$dir/stat" || continue
  line=${line##*) }
  [[ ${line%% *} == Z ]] && continue
  # Read without a process per look: the machine may be busy.
  environment=() words=()
  mapfile -d '' environment 2>/dev/null <"$dir/environ"
  mapfile -d '' words 2>/dev/null <"$dir/cmdline"
  ours=0
  for entry in "${environment[@]}"; do
    [[ $entry == "$mark" ]] && ours=1 && break
  done
  # Whole arguments only (the bus's --config-file=WORD): a compiler's -D...="WORD" is not a bus.
  for word in "$@"; do
    for arg in "${words[@]}"; do
      [[ $arg == "$word" || $arg == --*=$word ]] && ours=1
    done
  done
  ((ours)) && ! under_ctest "$pid" && left+=("$pid ${words[*]:-?}")
done

if ((${#left[@]})); then
  echo "Processes the tests started are still running:"
  printf '  %s\n' "${left[@]}"
  exit 1
fi
echo "No process of the tests is left."
