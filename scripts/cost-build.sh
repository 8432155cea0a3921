#!/usr/bin/env bash
# What a build cost: minutes per kind of step and the slowest compilations.
#   bash scripts/cost-build.sh [-n slowest] [-c cpu-log] [build/.ninja_log]
# From the Ninja log alone a step costs its end minus its start: on a machine
# that runs other work too, that includes the time the step waited for a
# processor. With -c, the compile and link steps cost the processor time the
# launcher scripts/temps-cpu.sh noted (user + system), and only the steps it
# did not see (moc, rcc, archives) fall back to the Ninja log.
# Measure a cold build with the compiler cache off (CCACHE_DISABLE=1) in an
# empty build folder.
set -euo pipefail
n=15
cpu=""
while getopts "n:c:" o; do
  case "$o" in
    n) n="$OPTARG" ;;
    c) cpu="$OPTARG" ;;
    *) echo "usage: $0 [-n slowest] [-c cpu-log] [build/.ninja_log]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
log="${1:-build/.ninja_log}"
for f in "$log" $cpu; do
  if [[ ! -f "$f" ]]; then
    echo "missing log: $f" >&2
    exit 2
  fi
done
tmp="$(mktemp)"
trap 'rm -f "$tmp"' EXIT

# A log written by several builds into one folder holds a line per build of
# an output; the last one counts, as for Ninja. A command with several
# outputs writes one line per output: it is counted once.
awk -v cpu="$cpu" '
  function classe(o) {
    if (o ~ /_autogen\/(timestamp|mocs_compilation\.cpp)$/ || o ~ /_autogen\/[^\/]*\/moc_[^\/]*\.cpp$/ ||
        o ~ /\/\.rcc\// || o ~ /qrc_[^\/]*\.cpp$/ || o ~ /_autogen\/include/ ||
        o ~ /_moc\/([^\/]*\.moc|moc_[^\/]*\.cpp)$/ || o ~ /moc_predefs[^\/]*\.h$/)
      return "moc, rcc (generation)"
    if (o !~ /\.(o|gch|pch)$/) {
      if (o ~ /(\.pem|verify_globs|\.ninja|\.cmake|\.txt)$/ || o ~ /CMakeFiles\/[^\/]*$/)
        return "other"
      return "links, archives"
    }
    if (o ~ /_autogen\/mocs_compilation\.cpp\.o$/ || o ~ /_autogen\/[^\/]*\/moc_[^\/]*\.cpp\.o$/ ||
        o ~ /_moc\/moc_[^\/]*\.cpp\.o$/)
      return "moc (compiling its output)"
    # The tests and benchmarks first: their folders repeat the names of
    # the libraries (tests/ServidorLocal/...).
    if (o ~ /^tests\//) return "tests"
    if (o ~ /^bench\//) return "benchmarks"
    if (o ~ /(^|\/)QuorvelCore\//) return "core library"
    if (o ~ /(^|\/)QuorvelUI\//) return "UI library"
    if (o ~ /(^|\/)QuorvelApp\//) return "application"
    if (o ~ /(^|\/)ServidorLocal\//) return "stand-in"
    if (o ~ /(^|\/)tests\//) return "tests"
    if (o ~ /(^|\/)bench\//) return "benchmarks"
    if (o ~ /(^|\/)(eines|galeria)\//) return "tools, gallery"
    return "other"
  }
  BEGIN {
    # The launcher writes "user system peak-KiB output" per step.
    if (cpu != "")
      while ((getline linia < cpu) > 0) {
        split(linia, c, " ")
        if (c[4] != "" && c[1] ~ /^[0-9.]+$/) {
          tcpu[c[4]] = c[1] + c[2]
          if (c[3] > pic) { pic = c[3]; picO = c[4] }
        }
      }
  }
  /^#/ { next }
  { darrer[$4] = $1 "\t" $2 "\t" $5 }
  END {
    for (o in darrer) {
      split(darrer[o], c, "\t")
      clau = c[1] "\t" c[2] "\t" c[3]
      if (clau in vist) continue
      vist[clau] = 1
      t = (o in tcpu) ? tcpu[o] : (c[2] - c[1]) / 1000.0
      k = classe(o)
      temps[k] += t; passos[k]++; total += t; ntotal++
      if (o ~ /\.(o|gch|pch)$/) {
        curt = o
        gsub(/CMakeFiles\/[^\/]*\.dir\//, "", curt)
        printf "S\t%9.1f s  %s\n", t, curt
      }
    }
    for (k in temps) printf "K\t%-30s %7d %10.1f\n", k, passos[k], temps[k] / 60
    printf "Z\t%-30s %7d %10.1f\n", "total", ntotal, total / 60
    if (pic > 0) printf "M\tlargest step in memory: %.0f MiB (%s)\n", pic / 1024, picO
  }' FS='\t' "$log" >"$tmp"

printf '%-30s %7s %10s\n' "kind" "steps" "minutes"
grep '^K' "$tmp" | cut -f2- | sort
grep '^Z' "$tmp" | cut -f2-
grep '^M' "$tmp" | cut -f2- || true
echo
echo "slowest compilations:"
grep '^S' "$tmp" | cut -f2- | sort -rn | head -n "$n"
