#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks that the layers stay apart.
#   layers_test.sh headers SOURCE_DIR
#     No file of the contract (services/ outside posix/, terminal/, sound/,
#     host/, windows/ and testing/), of library/ or of a program, its main.cc
#     included, includes a header beyond the C++ standard library and the
#     project's own.
#   layers_test.sh order SOURCE_DIR
#     The host layers keep their order, through every include a file's
#     includes make in turn: the base (services/posix) reaches no other host
#     layer, terminal and sound only the base, the Windows host
#     (services/windows) none of the Linux ones, each Windows layer on its
#     base only the base and itself, and nothing outside services/host reaches
#     it. Every header of a host layer includes its
#     layer's guard, so that the compiler stops a wrong include too (the
#     layers.*_includes_* tests).
#   layers_test.sh tests SOURCE_DIR
#     The test folders stay apart: a file under tests/X/ includes of tests/
#     only headers of tests/X/ itself, of tests/support/ and of tests/harness/,
#     where what several folders share lives.
#   layers_test.sh systems SOURCE_DIR
#     The POSIX host layers (services/posix, terminal, sound, host) make one
#     system's own calls only in the files named for that system
#     (NAME_linux.cc), each of which defines the header of its module
#     (NAME.h): no other file of theirs includes a header that only Linux has
#     or uses one of its own calls or flags.
#   layers_test.sh symbols FILE...
#     No test double is in any of the given programs or libraries (read with
#     $NM, default nm: the Windows build gives its toolchain's).
set -eu

case "$1" in
  headers)
    cd "$2"
    # The headers of the C++ standard library, and the C library's in their
    # C++ form.
    standard=" algorithm any array atomic barrier bit bitset charconv chrono codecvt compare
      complex concepts condition_variable coroutine deque exception execution expected filesystem
      format forward_list fstream functional future initializer_list iomanip ios iosfwd iostream
      istream iterator latch limits list locale map memory memory_resource mutex new numbers
      numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
      shared_mutex source_location span sstream stack stdexcept stop_token streambuf string
      string_view strstream syncstream system_error thread tuple type_traits typeindex typeinfo
      unordered_map unordered_set utility valarray variant vector version
      cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
      cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype "
    # Highway's vectors stand for the processor's instructions, as the
    # compiler's intrinsics do, and the converter's kernel asks the processor
    # (cpuid.h) which of them it has; none of it reaches the host's services.
    # On ARM only the system can tell, by a call of its own, in the one file
    # of the converter for that system (the kernel's hardware capability bits,
    # sys/auxv.h, in arm_features_linux.cc).
    standard=" $(echo $standard) hwy/foreach_target.h hwy/highway.h hwy/targets.h cpuid.h "
    status=0
    for file in $(find services library stamper converter chart -name '*.h' -o -name '*.cc' |
                  grep -v -e '^services/posix/' -e '^services/terminal/' -e '^services/sound/' \
                          -e '^services/host/' -e '^services/windows/' \
                          -e '^services/testing/' | sort); do
      for header in $(sed -n 's/^#include <\([^>]*\)>.*/\1/p' "$file"); do
        case "$file $header" in
          "converter/arm_features_linux.cc sys/auxv.h") continue ;;
        esac
        case "$standard" in
          *" $header "*) ;;
          *) echo "$file includes <$header>, a header of the host"; status=1 ;;
        esac
      done
      for header in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
        case "$header" in
          services/posix/* | services/terminal/* | services/sound/* | services/host/* | \
          services/windows/* | \
          services/testing/*)
            echo "$file includes \"$header\", which is no part of the contract"; status=1 ;;
        esac
      done
    done
    exit $status
    ;;
  order)
    cd "$2"
    status=0
    # Every file and each project header it reaches, through the includes of
    # the headers it includes and theirs in turn: "FILE HEADER", a pair a line.
    reached=$(find services library stamper converter chart -name '*.h' -o -name '*.cc' | sort |
      while read -r file; do
        sed -n "s|^#include \"\([^\"]*\)\".*|$file \1|p" "$file"
      done | awk '
        { includes[$1] = includes[$1] " " $2 }
        END {
          for (file in includes) {
            split("", seen)
            top = split(includes[file], stack, " ")
            while (top > 0) {
              header = stack[top--]
              if (header in seen) continue
              seen[header] = 1
              print file, header
              if (header in includes) {
                n = split(includes[header], more, " ")
                for (i = 1; i <= n; i++) stack[++top] = more[i]
              }
            }
          }
        }' | sort)
    # Each host layer, its headers' guard and the host layers it must not
    # reach.
    while read -r layer guard forbidden; do
      for file in $(find "services/$layer" -name '*.h' -o -name '*.cc' | sort); do
        for other in $forbidden; do
          for header in $(echo "$reached" | awk -v file="$file" '$1 == file { print $2 }'); do
            case "$header" in
              "services/$other/"*)
                echo "$file reaches \"$header\": $layer stands on no $other"; status=1 ;;
            esac
          done
        done
        case "$file" in
          "services/$guard" | services/windows/*) ;;
          *.h) grep -q "^#include \"services/$guard\"" "$file" ||
                 { echo "$file does not include its layer's guard services/$guard"; status=1; } ;;
        esac
      done
    done <<LAYERS
posix posix/host_only.h terminal sound host windows
terminal terminal/terminal_only.h sound host windows
sound sound/sound_only.h terminal host windows
host host/process_only.h windows
windows windows/ posix terminal sound host
LAYERS
    # The Windows layers share one folder. A header's layer is that of the
    # guard it includes, a source file's that of its header (the process's,
    # windows_host.cc, has none); each reaches the base's headers and its own
    # alone, the process every layer's.
    windows_layer() {
      case "$1" in
        services/windows/*_only.h) guard=$1 ;;
        *.cc) [ -f "${1%.cc}.h" ] || { echo process; return; }
              guard=$(sed -n 's/^#include "\(services\/windows\/[a-z]*_only\.h\)".*/\1/p' "${1%.cc}.h") ;;
        *) guard=$(sed -n 's/^#include "\(services\/windows\/[a-z]*_only\.h\)".*/\1/p' "$1") ;;
      esac
      case "$guard" in
        services/windows/windows_only.h) echo base ;;
        services/windows/*_only.h) guard=${guard#services/windows/}; echo "${guard%_only.h}" ;;
        *) echo none ;;
      esac
    }
    for file in $(find services/windows -name '*.h' -o -name '*.cc' | sort); do
      layer=$(windows_layer "$file")
      if [ "$layer" = none ]; then
        echo "$file does not include the guard of a Windows layer"; status=1; continue
      fi
      [ "$layer" = process ] && continue
      for header in $(echo "$reached" | awk -v file="$file" '$1 == file && $2 ~ /^services\/windows\// { print $2 }'); do
        other=$(windows_layer "$header")
        if [ "$other" != base ] && [ "$other" != "$layer" ]; then
          echo "$file reaches \"$header\": the Windows $layer layer stands on no $other"; status=1
        fi
      done
    done
    # Only the tests reach the process layer: a program calls it through the
    # contract (services/process.h).
    for pair in $(echo "$reached" | awk '$1 !~ /^services\/host\// && $2 ~ /^services\/host\// { print $1 "=" $2 }'); do
      echo "${pair%%=*} reaches \"${pair#*=}\" of services/host/, which only the tests may"
      status=1
    done
    exit $status
    ;;
  tests)
    cd "$2"
    status=0
    for file in $(find tests -name '*.h' -o -name '*.cc' | sort); do
      folder=${file#tests/}
      folder=${folder%%/*}
      for header in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
        case "$header" in
          tests/"$folder"/* | tests/support/* | tests/harness/*) ;;
          tests/* | *../*)
            echo "$file includes \"$header\": tests/$folder/ shares only through tests/support/ and tests/harness/"
            status=1 ;;
        esac
      done
    done
    exit $status
    ;;
  systems)
    cd "$2"
    status=0
    # Headers, calls and flags of Linux alone, which another POSIX system
    # lacks or spells otherwise.
    headers='^#include <((linux|asm|alsa)/[^>]*|sys/(statfs|vfs|xattr|syscall|auxv|epoll|inotify|signalfd|timerfd|eventfd|prctl|sendfile|fsuid|fanotify)\.h)'
    calls='\<(program_invocation_short_name|program_invocation_name|O_PATH|O_TMPFILE|ppoll|renameat2|statx|fallocate|sync_file_range|copy_file_range|getauxval|AT_EMPTY_PATH|RENAME_NOREPLACE|FS_IOC_[A-Z_]+|FALLOC_FL_[A-Z_]+|SYS_[a-z0-9_]+|[A-Z0-9_]+_SUPER_MAGIC)\>'
    for file in $(find services/posix services/terminal services/sound services/host \
                  -name '*.h' -o -name '*.cc' | sort); do
      case "$file" in
        *_linux.cc)
          [ -f "${file%_linux.cc}.h" ] ||
            { echo "$file is named for Linux, but no ${file%_linux.cc}.h declares what it defines"; status=1; }
          continue ;;
      esac
      # Comments may name them.
      code=$(sed 's|//.*||' "$file")
      for found in $(printf '%s\n' "$code" | grep -oE "$headers" | sed 's/^#include <//' | sort -u) \
                   $(printf '%s\n' "$code" | grep -oE "$calls" | sort -u); do
        echo "$file uses $found, Linux's own: it belongs in a file named for Linux (NAME_linux.cc)"
        status=1
      done
    done
    exit $status
    ;;
  symbols)
    shift
    status=0
    for file in "$@"; do
      found=$(${NM:-nm} -C "$file" 2>/dev/null |
              grep -E 'MemoryConsole|MemoryFileSystem|FixedClock|ToneRecorder' | head -n 3 || true)
      if [ -n "$found" ]; then
        echo "$file holds test doubles:"
        echo "$found"
        status=1
      fi
    done
    exit $status
    ;;
  *)
    echo "usage: layers_test.sh headers|order|tests|systems SOURCE_DIR | symbols FILE..." >&2
    exit 2
    ;;
esac
