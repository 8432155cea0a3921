#!/usr/bin/env bash
# Fails when one name with external linkage has two different definitions
# across the given objects or static libraries (and the objects inside each). The linker
# keeps one of them silently, and code built against the other then runs it:
# two classes of the same name once shared one destructor this way, and the
# program crashed at exit.
#
# Two checks:
#  - symbol tables (nm): a strong definition (a function or a variable that is
#    not inline) of one mangled name in two or more objects;
#  - debug information (readelf): a class, struct or union of one qualified
#    name defined with two different layouts (size, or the line that defines
#    it). Inline members, implicit destructors and vtables are weak symbols
#    that every object using the class carries; the linker keeps any one of
#    them, so two classes of one name must never exist, even if only their
#    inline members collide. Types of anonymous namespaces and of function
#    bodies have no linkage and are left out, and so are instances of
#    templates (their template is the definition); the same class from the same
#    header has the same layout everywhere, Qt's and the C++ library's
#    included, so they need no list of exceptions.
#
# Usage: SimbolsDuplicats.sh object.o|library.a ...
# Needs binutils (nm, readelf, c++filt) and a build with debug information.
set -euo pipefail

if (($# == 0)); then
  echo "usage: $0 object.o|library.a ..." >&2
  exit 2
fi
for lib in "$@"; do
  if [[ ! -f "$lib" ]]; then
    echo "missing library: $lib" >&2
    exit 2
  fi
done

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

i=0
for lib in "$@"; do
  i=$((i + 1))
  nom="$(basename "$lib")"
  # Strong definitions: object and mangled name.
  nm -A -g --defined-only --no-demangle "$lib" 2>/dev/null \
    | awk -v lib="$nom" '
      $(NF - 1) ~ /^[TDBRGSCi]$/ {
        p = $1; sub(/:[0-9a-f]+$/, "", p); sub(/^.*:/, "", p)
        print $NF "\t" lib "(" p ")"
      }' >"$tmp/forts.$i" &
  # Type definitions: qualified name, layout, object.
  readelf --debug-dump=info "$lib" 2>/dev/null \
    | awk -v lib="$nom" '
      BEGIN { obj = lib }
      function tanca(   k, q) {
        if (tag == "" || declaracio || nomDie == "" || nomDie ~ /</ || mida == "") return
        q = ""
        for (k = 1; k < prof; k++) {
          if (etiqueta[k] !~ /^(namespace|class_type|structure_type|union_type)$/) return
          # An anonymous namespace, or the inside of a template instance
          if (nomNivell[k] == "" || nomNivell[k] ~ /</) return
          q = q nomNivell[k] "::"
        }
        print q nomDie "\t" mida "@" linia "\t" obj
      }
      /^File: / {
        tanca(); tag = ""
        obj = $0; sub(/^File: .*\(/, "", obj); sub(/\)$/, "", obj); obj = lib "(" obj ")"
        next
      }
      /^ *<[0-9]+><[0-9a-f]+>: Abbrev Number:/ {
        tanca()
        d = $1; sub(/^<[ ]*/, "", d); sub(/>.*/, "", d); prof = d + 0
        tag = ""; nomDie = ""; mida = ""; linia = ""; declaracio = 0
        if (match($0, /\(DW_TAG_[a-z_]+\)/)) {
          t = substr($0, RSTART + 8, RLENGTH - 9)
          if (t ~ /^(class_type|structure_type|union_type)$/) tag = t
          etiqueta[prof] = t; nomNivell[prof] = ""
        }
        next
      }
      /DW_AT_name / {
        n = $0; sub(/^.*DW_AT_name *: /, "", n); sub(/^\(indirect [a-z ]*string, offset: 0x[0-9a-f]+\): /, "", n)
        nomNivell[prof] = n; nomDie = n
        next
      }
      tag == "" { next }
      /DW_AT_byte_size / { mida = $NF; next }
      /DW_AT_decl_line / { linia = $NF; next }
      /DW_AT_declaration / { declaracio = 1; next }
      END { tanca() }' | sort -u >"$tmp/tipus.$i" &
done
wait

# A build without debug information has no types to compare: say so rather
# than pass (77: CTest's "skipped"). A small object (a resource) may have none
# of its own.
if [[ -z "$(find "$tmp" -name 'tipus.*' ! -empty -print -quit)" ]]; then
  echo "no debug information in the objects given: build with -g (RelWithDebInfo) to run this check"
  exit 77
fi

informe="$tmp/informe"
: >"$informe"
sort "$tmp"/forts.* | awk -F'\t' '
  { n[$1]++; on[$1] = (n[$1] == 1) ? $2 : on[$1] ", " $2 }
  END { for (s in n) if (n[s] > 1) print s "\t" on[s] }' | sort | while IFS=$'\t' read -r s on; do
  printf '  %s\n    strong definitions in %s\n' "$(c++filt -- "$s")" "$on" >>"$informe"
done
# GCC 12 can place a class one line early in the debug information of a
# source compiled over a precompiled header, so one definition seen from two
# sources may differ by a line: a layout within a line of one already seen, of
# the same size, is that one.
sort -u "$tmp"/tipus.* | awk -F'\t' '
  {
    split($2, c, "@")
    for (k = 1; k <= n[$1]; k++) {
      d = linia[$1, k] - c[2]
      if (mida[$1, k] == c[1] && d <= 1 && d >= -1) next
    }
    k = ++n[$1]; mida[$1, k] = c[1]; linia[$1, k] = c[2]
    on[$1] = (k == 1 ? "" : on[$1] "; ") c[1] " bytes at line " c[2] " in " $3
  }
  END { for (t in n) if (n[t] > 1) print t "\t" on[t] }' | sort | while IFS=$'\t' read -r t on; do
  printf '  %s\n    defined with different layouts: %s\n' "$t" "$on" >>"$informe"
done

if [[ -s "$informe" ]]; then
  echo "Names with more than one definition across the libraries:"
  cat "$informe"
  echo "Rename one of them, or move a helper of one file into an anonymous namespace."
  exit 1
fi
echo "No name is defined twice across: $(for l in "$@"; do basename "$l"; done | tr '\n' ' ')"
