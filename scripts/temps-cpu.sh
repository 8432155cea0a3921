#!/usr/bin/env bash
# A compiler and linker launcher that notes each step's processor time (user
# and system seconds), its peak memory (KiB) and its output, one line per step, in
# $QUORVEL_REGISTRE_CPU (.cpu_log in the build folder by default). Unlike the
# Ninja log's start and end, this does not grow when other work shares the
# processors. Configure a measuring build folder with
#   -DCMAKE_CXX_COMPILER_LAUNCHER=<this script> -DCMAKE_CXX_LINKER_LAUNCHER=<this script>
# build it with CCACHE_DISABLE=1, then read it with scripts/cost-build.sh -c.
registre="${QUORVEL_REGISTRE_CPU:-$PWD/.cpu_log}"
sortida=""
args=("$@")
for ((i = 0; i < ${#args[@]} - 1; i++)); do
  [[ "${args[i]}" == -o ]] && sortida="${args[i + 1]}"
done
temps="$(mktemp)"
/usr/bin/time -f '%U %S %M' -o "$temps" "$@"
rc=$?
printf '%s %s\n' "$(tail -n 1 "$temps")" "$sortida" >>"$registre"
rm -f "$temps"
exit $rc
