#!/bin/sh
# Starts the installed oxa remote. The program finds its skin in the folder
# beside its own (bin/../Resources), so it lives in lib/oxa-remote/ and this
# script in bin/ starts it by its real path; a symbolic link would make the
# program look for its skin beside the link.
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/oxa-remote/bin/oxa-remote" "$@"
