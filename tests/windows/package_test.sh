#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the Windows programs as they are handed out.
#   package_test.sh dlls OBJDUMP EXE...
#     Each program imports only DLLs that every Windows has.
#   package_test.sh resources OBJDUMP VERSION MAKER EXE...
#     Each program carries a manifest (long paths, the supported Windows
#     versions) and version information (its name, VERSION, MAKER).
#   package_test.sh zip CMAKE BUILD_DIR ZIP FILE...
#     Builds the zip, which holds exactly the files named, in one folder,
#     its texts with CR LF line ends and nothing of Linux in them, and
#     programs that run (under $WINE, when it is set).
set -eu
# The system's own DLLs: the kernel and the C runtime that Windows ships.
system=" KERNEL32.dll msvcrt.dll ADVAPI32.dll USER32.dll ntdll.dll "
case "$1" in
  dlls)
    objdump=$2
    shift 2
    status=0
    for exe in "$@"; do
      dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
      [ -n "$dlls" ] || { echo "$exe: no imports found"; status=1; }
      for dll in $dlls; do
        case "$system" in
          *" $dll "*) ;;
          *) echo "$exe imports $dll, which Windows does not ship"; status=1 ;;
        esac
      done
      echo "$(basename "$exe"):" $dlls
    done
    exit $status
    ;;
  resources)
    objdump=$2 version=$3 maker=$4
    shift 4
    status=0
    for exe in "$@"; do
      name=$(basename "$exe" .exe)
      # The resource types of the .rsrc section: 0x10 version, 0x18 manifest.
      types=$("$objdump" -p "$exe" | sed -n 's/^0[0-9a-f]*   Entry: ID: 0x0000\(1[08]\),.*/\1/p' | sort | tr '\n' ' ')
      [ "$types" = "10 18 " ] || { echo "$exe: resource types $types, not version and manifest"; status=1; }
      # The manifest is UTF-8; the version's strings UTF-16, here without their zero bytes.
      for wanted in '<ws2:longPathAware>true</ws2:longPathAware>' \
                    'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' \
                    'requestedExecutionLevel level="asInvoker"'; do
        grep -aqF "$wanted" "$exe" || { echo "$exe: the manifest lacks $wanted"; status=1; }
      done
      for wanted in "OriginalFilename$name.exe" "InternalName$name" "ProductVersion$version" \
                    "CompanyName$maker"; do
        tr -d '\000' <"$exe" | grep -aqF "$wanted" ||
          { echo "$exe: the version information lacks $wanted"; status=1; }
      done
      echo "$(basename "$exe"): manifest and version $version of $maker"
    done
    exit $status
    ;;
  zip)
    cmake=$2 build=$3 zip=$4
    shift 4
    "$cmake" --build "$build" --target zip >/dev/null
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    (cd "$scratch" && "$cmake" -E tar xf "$zip")
    folder=$(ls "$scratch")
    [ "$(echo "$folder" | wc -l)" -eq 1 ] || { echo "the zip holds more than one folder"; exit 1; }
    expected=$(printf '%s\n' "$@" | sort)
    found=$(cd "$scratch/$folder" && find . -type f | sed 's|^\./||' | sort)
    if [ "$expected" != "$found" ]; then
      echo "the zip holds:"; echo "$found"; echo "instead of:"; echo "$expected"
      exit 1
    fi
    status=0
    for file in "$@"; do
      case "$file" in
        *.txt)
          # Every line ends in CR LF, and the pages are plain text.
          text=$scratch/$folder/$file
          if grep -q "$(printf '[^\r]$')" "$text" || grep -q '^$' "$text" ||
             grep -q "$(printf '\b')" "$text"; then
            echo "$file is not plain text with CR LF line ends"; status=1
          fi
          [ -s "$scratch/$folder/$file" ] || { echo "$file is empty"; status=1; }
          ;;
      esac
    done
    grep -q "vor /FILE" "$scratch/$folder/vor.txt" || { echo "vor.txt is not vor's page"; status=1; }
    # The texts speak of Windows: no device files, terminal or locale
    # variables, Linux paths or signals.
    for word in /dev/ TERM LANG /usr/ SIGINT terminfo '128 +'; do
      found=$(cd "$scratch/$folder" && grep -lF -- "$word" ./*.txt || true)
      [ -z "$found" ] || { echo "Linux's $word in:" $found; status=1; }
    done
    for page in vor pex colors; do
      grep -q -- "-1073741510" "$scratch/$folder/$page.txt" ||
        { echo "$page.txt does not give the status of Ctrl-C"; status=1; }
    done
    if [ -n "${WINE:-}" ]; then
      said=$(WINEDEBUG=-all "$WINE" "$scratch/$folder/vor.exe" /FILE it runs </dev/null | od -An -c |
             tr -s ' ')
      [ "$said" = " i t r u n s \r \n" ] || { echo "the zip's vor.exe said:$said"; status=1; }
    fi
    exit $status
    ;;
esac
echo "usage: package_test.sh dlls OBJDUMP EXE... | resources OBJDUMP VERSION MAKER EXE... |" \
  "zip CMAKE BUILD_DIR ZIP FILE..." >&2
exit 2
