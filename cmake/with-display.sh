#!/usr/bin/env bash
# Runs a command on the X display of DISPLAY when one answers, else on a
# private virtual display.
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
