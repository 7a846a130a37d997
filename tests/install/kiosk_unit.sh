#!/bin/bash
# The wall panel's systemd unit, as the package installs it: systemd-analyze
# verify accepts it (its man page is checked by the package test, where it is
# installed), and it is a plain unit with nothing that enables it on install.
set -u
unit=$1/resources/systemd/oxa-remote-kiosk@.service
command -v systemd-analyze >/dev/null || { echo "SKIP: systemd-analyze is not installed"; exit 77; }
command -v cage >/dev/null || { echo "SKIP: cage is not installed (the unit runs it)"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$unit" "$dir/"
if ! systemd-analyze verify --man=no "$dir/oxa-remote-kiosk@.service"; then
  echo "FAIL: systemd-analyze verify refuses the unit"
  exit 1
fi
grep -q '^User=%i$' "$unit" || { echo "FAIL: the unit must run as the user it is named for"; exit 1; }
grep -q -- '--kiosk' "$unit" || { echo "FAIL: the unit must start the program in kiosk mode"; exit 1; }
echo "PASS"
