#!/usr/bin/env bash
# The cross-built render command is a 64-bit console program that imports
# nothing but Windows' own kernel32.dll and msvcrt.dll: zlib, the C++ runtime
# and the POSIX threads are linked in, and no DLL has to go beside it. Its
# manifest makes UTF-8 the process's code page.
#
#   command_exe_test.sh COMMAND_EXE
set -euo pipefail
(($# == 1)) || { echo "usage: $0 COMMAND_EXE" >&2; exit 2; }
exe=$1
fail() { echo "FAIL: $exe: $*" >&2; exit 1; }
headers=$(x86_64-w64-mingw32-objdump -p "$exe") || fail "not readable by objdump"
grep -q 'file format pei-x86-64' <<<"$headers" || fail "not a 64-bit Windows program"
grep -Eq '^Subsystem[[:space:]]+0*3[[:space:]]' <<<"$headers" || fail "not a console program"
imports=$(awk '/DLL Name:/ { print tolower($3) }' <<<"$headers" | sort | tr '\n' ' ')
[[ $imports == "kernel32.dll msvcrt.dll " ]] || fail "imports $imports"
grep -aq '<activeCodePage[^>]*>UTF-8</activeCodePage>' "$exe" || fail "no UTF-8 code page in its manifest"
echo "imports: $imports"
