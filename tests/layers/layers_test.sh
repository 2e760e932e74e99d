#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks that the layers stay apart.
#   layers_test.sh headers SOURCE_DIR
#     No file of the contract (services/ outside posix/, terminal/, sound/,
#     host/, windows/ and testing/), of library/ or of a program (but its
#     main.cc or windows_main.cc) includes a header beyond the C++ standard
#     library and the project's own.
#   layers_test.sh order SOURCE_DIR
#     The host layers keep their order: the base (services/posix) includes no
#     other host layer, terminal and sound include only the base, the Windows
#     host (services/windows) none of the Linux ones, and nothing outside
#     services/host includes it but a program's main.cc and, for RunOnHost's
#     declaration, the Windows process. Every header
#     of a host layer includes its layer's guard, so that the compiler stops
#     a wrong include too (the layers.*_includes_* tests).
#   layers_test.sh tests SOURCE_DIR
#     The test folders stay apart: a file under tests/X/ includes of tests/
#     only headers of tests/X/ itself, of tests/support/ and of tests/harness/,
#     where what several folders share lives.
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
    # (cpuid.h) or, on ARM, the kernel's hardware capability bits (sys/auxv.h)
    # which of them it has; none of it reaches the host's services.
    standard=" $(echo $standard) hwy/foreach_target.h hwy/highway.h hwy/targets.h cpuid.h sys/auxv.h "
    status=0
    for file in $(find services library stamper converter chart -name '*.h' -o -name '*.cc' |
                  grep -v -e '^services/posix/' -e '^services/terminal/' -e '^services/sound/' \
                          -e '^services/host/' -e '^services/windows/' \
                          -e '^services/testing/' -e '/main\.cc$' -e '/windows_main\.cc$' | sort); do
      for header in $(sed -n 's/^#include <\([^>]*\)>.*/\1/p' "$file"); do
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
    # Each host layer, its headers' guard and the host layers it must not
    # include.
    while read -r layer guard forbidden; do
      for file in $(find "services/$layer" -name '*.h' -o -name '*.cc' | sort); do
        for header in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
          for other in $forbidden; do
            case "$header" in
              "services/$other/"*)
                echo "$file includes \"$header\": $layer stands on no $other"; status=1 ;;
            esac
          done
        done
        case "$file" in
          "services/$guard") ;;
          *.h) grep -q "^#include \"services/$guard\"" "$file" ||
                 { echo "$file does not include its layer's guard services/$guard"; status=1; } ;;
        esac
      done
    done <<LAYERS
posix posix/host_only.h terminal sound host
terminal terminal/terminal_only.h sound host
sound sound/sound_only.h terminal host
host host/process_only.h
windows windows/windows_only.h posix terminal sound
LAYERS
    # The Windows process (windows_host.cc) gives RunOnHost of services/host/host.h
    # for Windows, and includes only that header of it.
    for file in $(find services library stamper converter chart -name '*.h' -o -name '*.cc' |
                  grep -v -e '^services/host/' -e '/main\.cc$' -e '/windows_main\.cc$' | sort); do
      if [ "$file" = services/windows/windows_host.cc ]; then
        if grep '^#include "services/host/' "$file" | grep -qv '"services/host/host.h"'; then
          echo "$file includes more of services/host/ than host.h"; status=1
        fi
        continue
      fi
      if grep -q '^#include "services/host/' "$file"; then
        echo "$file includes services/host/, which only a program's main.cc may"; status=1
      fi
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
    echo "usage: layers_test.sh headers|order|tests SOURCE_DIR | symbols FILE..." >&2
    exit 2
    ;;
esac
