#!/usr/bin/env bash
# desktop_files.sh SOURCE METAINFO
# The manual pages format without a warning (groff -ww) and man reads them;
# the AppStream description (as the build configured it) and the desktop entry
# validate when appstreamcli and desktop-file-validate are installed (the
# install tests validate them as packaged, and there the tools must be).
set -euo pipefail
src=$1 metainfo=$2
status=0
for page in oxa-remote oxa-sim oxa-cli; do
  file="$src/docs/man/$page.1"
  warnings=$(groff -man -Tutf8 -ww -z "$file" 2>&1) || { echo "FAIL: groff cannot format $file"; status=1; }
  if [ -n "$warnings" ]; then echo "FAIL: $file: $warnings"; status=1; fi
  text=$(MANWIDTH=80 man -l "$file" 2>/dev/null) || { echo "FAIL: man -l $file"; status=1; }
  grep -q "^NAME" <<<"$text" && grep -q "^ *$page - " <<<"$text" || { echo "FAIL: $file has no NAME line for $page"; status=1; }
done
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --pedantic --no-net "$metainfo" || { echo "FAIL: $metainfo does not validate"; status=1; }
else
  echo "appstreamcli not installed: the metainfo is not validated"
fi
entry="$src/resources/desktop/oxa-remote.desktop"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$entry" || { echo "FAIL: $entry does not validate"; status=1; }
else
  echo "desktop-file-validate not installed: the desktop entry is not validated"
fi
exit $status
