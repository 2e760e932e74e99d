# SPDX-License-Identifier: MIT
# A program's clock stopped at one instant, for the shell tests: libfaketime
# preloaded into it (and into every program it starts), with no wrapper
# command, and nothing left in /dev/shm however it ends. Source it, then
#   at_instant 'yyyy-mm-dd hh:mm:ss' COMMAND [ARGUMENT...]
# runs COMMAND (a program or a shell function) in UTC with its wall clock
# stopped at the instant and its monotonic clock left real, so that waits and
# timeouts still pass; it fails with a message when libfaketime is missing.
# It takes file descriptor 7 of the calling shell while COMMAND runs.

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
  # a process tree, named after the id of its first process and removed only
  # when that process ends without exec or kill. A keeper shell makes them,
  # says their names, and becomes cat on a pipe held here: it keeps the id
  # (and so the names) taken while COMMAND runs and ends with the pipe, also
  # when this shell dies. Where an earlier run left names of its id behind
  # it gets none, and another keeper gets another id.
  frozen_clock_fifos=$(mktemp -d "${TMPDIR:-/tmp}/morvenix-clock.XXXXXX") || return 1
  mkfifo "$frozen_clock_fifos/hold" "$frozen_clock_fifos/names"
  frozen_clock_shared="" frozen_clock_tries=0
  while [ -z "$frozen_clock_shared" ] && [ "$frozen_clock_tries" -lt 50 ]; do
    LD_PRELOAD="$frozen_clock_path" FAKETIME="$frozen_clock_instant" \
      /bin/sh -c 'printf "%s\n" "$FAKETIME_SHARED" >"$1"; exec cat >/dev/null' sh \
      "$frozen_clock_fifos/names" <"$frozen_clock_fifos/hold" &
    frozen_clock_keeper=$!
    exec 7>"$frozen_clock_fifos/hold"
    read -r frozen_clock_shared <"$frozen_clock_fifos/names" || frozen_clock_shared=""
    if [ -z "$frozen_clock_shared" ]; then
      exec 7>&-
      wait "$frozen_clock_keeper" || true
    fi
    frozen_clock_tries=$((frozen_clock_tries + 1))
  done
  rm -rf "$frozen_clock_fifos"
  if [ -z "$frozen_clock_shared" ]; then
    echo "libfaketime made no shared state" >&2
    return 1
  fi
  frozen_clock_status=0
  # In a subshell, so that COMMAND may be a shell function and nothing stays
  # set after it; without the keeper's pipe. The sanitizers' runtime would
  # refuse a library preloaded ahead of it without verify_asan_link_order=0.
  (
    export TZ=UTC LD_PRELOAD="$frozen_clock_path${LD_PRELOAD:+:$LD_PRELOAD}" \
      FAKETIME="$frozen_clock_instant" FAKETIME_SHARED="$frozen_clock_shared" \
      FAKETIME_DONT_FAKE_MONOTONIC=1 \
      ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
    "$@"
  ) 7>&- || frozen_clock_status=$?
  exec 7>&-
  wait "$frozen_clock_keeper" || true
  # "/semaphore /memory": sem_open's and shm_open's names, kept in /dev/shm.
  # shellcheck disable=SC2086
  set -- $frozen_clock_shared
  rm -f "/dev/shm/sem.${1#/}" "/dev/shm/${2#/}"
  return "$frozen_clock_status"
}
