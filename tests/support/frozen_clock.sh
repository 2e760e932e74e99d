# SPDX-License-Identifier: MIT
# A program's clock stopped at one instant, for the shell tests: libfaketime
# preloaded into it (and into every program it starts), with no wrapper
# command, and nothing left in /dev/shm however it ends. Source it, then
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
  # libfaketime keeps a semaphore and a shared-memory object in /dev/shm for
  # a process tree, removed only when the process that made them ends
  # without exec or kill. They are made here once, named after a shell's
  # process id, by a shell that execs (another shell where an earlier run
  # left names of its id behind), handed to COMMAND and removed after it.
  frozen_clock_shared="" frozen_clock_tries=0
  while [ -z "$frozen_clock_shared" ] && [ "$frozen_clock_tries" -lt 50 ]; do
    frozen_clock_shared=$(LD_PRELOAD="$frozen_clock_path" FAKETIME="$frozen_clock_instant" \
      /bin/sh -c 'exec printenv FAKETIME_SHARED' </dev/null) || frozen_clock_shared=""
    frozen_clock_tries=$((frozen_clock_tries + 1))
  done
  if [ -z "$frozen_clock_shared" ]; then
    echo "libfaketime made no shared state" >&2
    return 1
  fi
  frozen_clock_status=0
  # In a subshell, so that COMMAND may be a shell function and nothing stays
  # set after it. The sanitizers' runtime would refuse a library preloaded
  # ahead of it without verify_asan_link_order=0.
  (
    export TZ=UTC LD_PRELOAD="$frozen_clock_path${LD_PRELOAD:+:$LD_PRELOAD}" \
      FAKETIME="$frozen_clock_instant" FAKETIME_SHARED="$frozen_clock_shared" \
      FAKETIME_DONT_FAKE_MONOTONIC=1 \
      ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
    "$@"
  ) || frozen_clock_status=$?
  # "/semaphore /memory": sem_open's and shm_open's names, kept in /dev/shm.
  # shellcheck disable=SC2086
  set -- $frozen_clock_shared
  rm -f "/dev/shm/sem.${1#/}" "/dev/shm/${2#/}"
  return "$frozen_clock_status"
}
