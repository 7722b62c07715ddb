#!/usr/bin/env bash
# Dialog results: every modal run whose answer the code reads goes through
# RunModal (controls/dialogs/dialog_results.h), which answers in the
# system's numbers and does not compile against a toolkit id. Popup dialogs
# hide ShowModal from callers; this finds direct runs of other dialogs.
# Prints every call of ShowModal outside that header and the overrides.
set -euo pipefail
cd "$(dirname "$0")/.."
if grep -rnE --include='*.cpp' --include='*.h' '(\.|->)ShowModal[[:space:]]*\(' \
    controls tarvenor plugin tools | grep -v '^controls/dialogs/dialog_results\.h:'; then
  echo "the lines above run a dialog without RunModal"
  exit 1
fi
