#!/usr/bin/env bash
# Checks that a program converts the parser's numbers to the local code page with its own
# conversion rather than Xerces-C's locked one: the program exports the function, and a run of
# it binds Xerces-C's calls to the program.
#   local_code_page_check.sh PROGRAM                 only the export
#   local_code_page_check.sh PROGRAM COMMAND...      and a run of COMMAND, which runs PROGRAM
# Exits 1, saying why on standard error, when either is not so.
set -euo pipefail

program=$1
shift
name=$(basename "$program")
signature='xercesc_3_[0-9]+::XMLString::transcode\(char16_t const\*, char\*, unsigned long, xercesc_3_[0-9]+::MemoryManager\*\)'

symbols=$(nm -D --defined-only "$program" | awk '{print $NF}')
symbol=$(paste <(echo "$symbols") <(echo "$symbols" | c++filt) \
    | awk -F'\t' -v re="^$signature\$" '$2 ~ re {print $1}')
if [ -z "$symbol" ]; then
    echo "$name does not export its conversion to the local code page" >&2
    exit 1
fi

[ $# -gt 0 ] || exit 0
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
LD_DEBUG=bindings LD_DEBUG_OUTPUT=$log/bindings "$@" >/dev/null 2>&1 || true
if ! grep -qh "binding file [^ ]*libxerces-c[^ ]* \[0\] to [^ ]*$name \[0\]: normal symbol \`$symbol'" \
    "$log"/bindings.* 2>/dev/null; then
    echo "Xerces-C's conversions to the local code page do not reach $name's own;" \
        "parsers on several threads take turns on its lock" >&2
    exit 1
fi
