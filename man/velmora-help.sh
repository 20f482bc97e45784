#!/bin/sh
# velmora-help.sh PROGRAM --help|--version: the text help2man makes velmora's
# manual page of: the program's own help, then each command's help under
# headings of its own. The batch's default number of jobs and the service's
# of threads are the number of processors of the machine that runs it, so the
# page leaves them out.
set -eu
program=$1
shift
case "${1:-}" in
  --version) exec "$program" --version ;;
  --help) ;;
  *) echo "usage: velmora-help.sh PROGRAM --help|--version" >&2; exit 2 ;;
esac
"$program" --help
for command in render batch game check-font serve; do
  "$program" "$command" --help | awk -v command="velmora $command" '
    NR == 1 { summary = $0; next }
    NR == 2 { print ""; print command ":"; print "  " summary; print ""; print "  " $0; next }
    /^Positionals:$/ { print command " arguments:"; next }
    /^Options:$/ { print command " options:"; next }
    { sub(/^  -j,--jobs N=[0-9]+/, "  -j,--jobs N"); sub(/^  --threads N=[0-9]+/, "  --threads N"); print }'
done
