# SPDX-License-Identifier: MIT
# A program's clock stopped at one instant, for the shell tests: libfaketime
# preloaded into it (and into every program it starts). No wrapper command
# runs, so a program that a test kills leaves nothing behind. Source it, then
#   at_instant 'yyyy-mm-dd hh:mm:ss' COMMAND [ARGUMENT...]
# runs COMMAND (a program or a shell function) in UTC with its wall clock
# stopped at the instant and its monotonic clock left real, so that waits and
# timeouts still pass; it fails with a message when libfaketime is missing.

# libfaketime's path: Debian keeps it in a faketime folder of the library
# folder of the architecture whose C library this machine's programs load.
frozen_clock_library() {
  frozen_clock_libc=$(ldd /bin/sh 2>/dev/null |
    sed -n 's|^[[:space:]]*libc\.so\.[0-9]* => \(/[^ ]*\) .*|\1|p')
  frozen_clock_triplet=$(basename "$(dirname "${frozen_clock_libc:-/unknown/x}")")
  for frozen_clock_candidate in "/usr/lib/$frozen_clock_triplet/faketime/libfaketime.so.1" \
    /usr/lib/faketime/libfaketime.so.1; do
    if [ -f "$frozen_clock_candidate" ]; then
      printf '%s\n' "$frozen_clock_candidate"
      return 0
    fi
  done
  echo "libfaketime is not installed (Debian's package libfaketime)" >&2
  return 1
}

at_instant() {
  frozen_clock_path=$(frozen_clock_library) || return 1
  frozen_clock_instant=$1
  shift
  # In a subshell, so that COMMAND may be a shell function and nothing stays
  # set after it. The sanitizers' runtime would refuse a library preloaded
  # ahead of it without verify_asan_link_order=0.
  (
    export TZ=UTC LD_PRELOAD="$frozen_clock_path${LD_PRELOAD:+:$LD_PRELOAD}" \
      FAKETIME="$frozen_clock_instant" FAKETIME_DONT_FAKE_MONOTONIC=1 \
      ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
    "$@"
  )
}
