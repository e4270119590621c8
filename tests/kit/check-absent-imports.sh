#!/bin/bash
# Checks that none of the images imports a function of the list (a "DLL
# Function" line each, # comments), which WINDOWS lacks.
#   check-absent-imports.sh OBJDUMP LIST WINDOWS IMAGE...
set -eu
objdump=$1 list=$2 windows=$3
shift 3
status=0
for image in "$@"; do
    imports=$("$objdump" -p "$image" |
        awk '/DLL Name:/ {dll = toupper($3)} /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ {print dll " " $3}' | sort -u)
    found=$(comm -12 <(echo "$imports") <(grep -v '^#' "$list" | sort -u))
    if [ -n "$found" ]; then
        echo "$image imports what $windows lacks:"
        echo "$found"
        status=1
    fi
done
[ $status -eq 0 ] && echo "$# images: none imports a function of $(basename "$list")"
exit $status
