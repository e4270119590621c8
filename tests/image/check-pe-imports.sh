#!/bin/bash
# Checks that a PE image runs on Windows 95/98 as well as on XP: subsystem
# and OS version 4.0, and no import outside the list of functions that
# those systems' KERNEL32, USER32, GDI32, ADVAPI32, COMCTL32 and msvcrt
# export. A new import fails the check until it has been looked up and added
# to the list. Functions of delay-loaded DLLs are not in the import table:
# the image's link map, when given, names them (the members of the
# lib<dll>_delay.a libraries that the link took).
#   check-pe-imports.sh OBJDUMP IMAGE ALLOWED-LIST [LINK-MAP]
set -eu
objdump=$1 image=$2 allowed=$3 map=${4:-}
headers=$("$objdump" -p "$image")
status=0
for field in MajorSubsystemVersion MajorOSystemVersion; do
    value=$(awk -v f="$field" '$1 == f {print $2}' <<<"$headers")
    if [ "$value" != 4 ]; then
        echo "$image: $field is $value, Windows 95/98 need 4"
        status=1
    fi
done
minor=$(awk '$1 == "MinorSubsystemVersion" {print $2}' <<<"$headers")
[ "$minor" = 0 ] || { echo "$image: MinorSubsystemVersion is $minor, not 0"; status=1; }
imports=$(awk '/DLL Name:/ {dll = toupper($3)} /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ {print dll " " $3}' <<<"$headers" | sort -u)
if [ -n "$map" ]; then
    delayed=$(awk '
        $1 == ".idata$5" && $4 ~ /_delay\.a\(/ {
            lib = $4; sub(/_delay\.a\(.*/, "", lib); sub(/.*lib/, "", lib)
            dll = toupper(lib) ".DLL"; pending = 1; next
        }
        pending && $2 ~ /^_imp__/ { name = $2; sub(/^_imp__/, "", name); sub(/@[0-9]+$/, "", name); print dll " " name }
        { pending = 0 }' "$map" | sort -u)
    [ -n "$delayed" ] || { echo "$map: no delay-loaded imports found"; exit 1; }
    imports=$(printf '%s\n%s\n' "$imports" "$delayed" | sort -u)
fi
[ -n "$imports" ] || { echo "$image: no imports found"; exit 1; }
unexpected=$(comm -23 <(echo "$imports") <(grep -v '^#' "$allowed" | sort -u))
if [ -n "$unexpected" ]; then
    echo "$image imports what is not known to exist on Windows 95/98:"
    echo "$unexpected"
    status=1
fi
[ $status -eq 0 ] && echo "$image: $(wc -l <<<"$imports") imports, all on the Windows 95/98 list; subsystem 4.0"
exit $status
