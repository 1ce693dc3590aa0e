#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop sees: the desktop entry is
# valid, the shared MIME database knows "*.qdx", the icons are in place, and the installed program
# starts and ends cleanly on SIGTERM.
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/usr" >/dev/null
desktop-file-validate "$tmp/usr/share/applications/vantrel.desktop"
update-mime-database "$tmp/usr/share/mime"
grep -q 'application/x-vantrel-qdx:\*\.qdx' "$tmp/usr/share/mime/globs2"
for lato in 16 24 32 48 64 128 256; do
  test -s "$tmp/usr/share/icons/hicolor/${lato}x${lato}/apps/vantrel.png"
  test -s "$tmp/usr/share/icons/hicolor/${lato}x${lato}/mimetypes/application-x-vantrel-qdx.png"
done
test -s "$tmp/usr/share/vantrel/fonts/Quote.f2d"
test -s "$tmp/usr/share/vantrel/fonts/dwgdxf/txt.f2d"
test -f "$tmp/usr/lib/Kelpmont.txt" -o -f "$tmp/usr/lib64/Kelpmont.txt" -o -n "$(find "$tmp/usr" -name Kelpmont.txt)"

export VANTREL_HOME="$tmp/casa" XDG_STATE_HOME="$tmp/stato" QT_QPA_PLATFORM=offscreen
mkdir -p "$VANTREL_HOME"
"$tmp/usr/bin/Vantrel" >"$tmp/uscita.txt" 2>&1 &
pid=$!
for _ in $(seq 1 600); do
  if grep -rqs 'Vantrel16' "$VANTREL_HOME"; then break; fi
  kill -0 "$pid" 2>/dev/null || { cat "$tmp/uscita.txt"; exit 1; }
  sleep 0.1
done
grep -rqs 'Vantrel16' "$VANTREL_HOME"
kill -TERM "$pid"
rc=0
wait "$pid" || rc=$?
if [[ $rc -ne 0 ]]; then cat "$tmp/uscita.txt"; exit 1; fi
grep -rqs 'MainWindow' "$VANTREL_HOME"
# Texts work out of the box: the fonts setting names the installed stroke fonts.
grep -rqs 'share/vantrel/fonts' "$VANTREL_HOME"
echo "installed program: ok"
