#!/usr/bin/env bash
# Builds the terminal and the local stand-in backend, starts the stand-in on
# loopback and opens the terminal against it (its log-in view first; the demo
# account is printed below). Closing the terminal stops both.
#
# The terminal's backend address is fixed when it is built, so the build is
# pointed at the stand-in's port (QUORVEL_SERVIDOR_PORT, 8443 by default).
# Without a display (no DISPLAY or WAYLAND_DISPLAY) the terminal runs on a
# virtual X server (xvfb-run).
set -euo pipefail
arrel="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUORVEL_BUILD:-$arrel/build}"
port="${QUORVEL_SERVIDOR_PORT:-8443}"
# The live-price simulators listen on the eleven ports after it; a
# development build of the terminal takes its live streams from there.
fluxos="${QUORVEL_FLUXOS_PORT:-$((port + 1))}"
export QUORVEL_FLUXOS_LOCALS="$fluxos"
bash "$arrel/scripts/deps.sh"
bash "$arrel/scripts/build.sh" -DQUORVEL_CERT_LOCAL=ON \
  -DQUORVEL_ADRECA_BASE="https://127.0.0.1:$port" \
  -DQUORVEL_FEED_VERSIONS="https://127.0.0.1:$port/actualitzacions/quorvel.json"

# The stand-in keeps what the demo account saves (drawings, chart options,
# themes...) in a folder of the user's, so that it comes back after a restart.
export QUORVEL_SERVIDOR_DADES="${QUORVEL_SERVIDOR_DADES:-${XDG_DATA_HOME:-$HOME/.local/share}/quorvel-servidor-local}"
# The first start gives the demo account sample drawings on BINANCEF:BTCUSDT.
"$build/ServidorLocal/quorvel-servidor-local" --port "$port" --fluxos "$fluxos" --dibuixos-demo --scripts-demo &
servidor=$!
trap 'kill $servidor 2>/dev/null || true' EXIT

# Wait until the stand-in answers (or has stopped: a port already taken).
for _ in $(seq 1 100); do
  if ! kill -0 "$servidor" 2>/dev/null; then
    echo "The local stand-in backend did not start (is port $port taken?)." >&2
    exit 1
  fi
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    break
  fi
  sleep 0.1
done

echo "Local stand-in backend: https://127.0.0.1:$port/"
echo "Demo account: ${QUORVEL_DEMO_CORREU:-demo@quorvel.local} / ${QUORVEL_DEMO_CONTRASENYA:-demo1234}"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display: the terminal runs on a virtual X server (xvfb-run)."
  xvfb-run -a "$build/QuorvelApp/quorvel" "$@"
else
  "$build/QuorvelApp/quorvel" "$@"
fi
