#!/bin/sh
# Writes a module-definition file that lists every function an import
# library exports: delay_def.sh NM IMPORT-LIBRARY DEF-FILE
set -eu
{
    echo EXPORTS
    "$1" -g --defined-only "$2" 2>/dev/null | awk '$2 == "T" && $3 ~ /^_/ {print substr($3, 2)}' | sort -u
} >"$3"
