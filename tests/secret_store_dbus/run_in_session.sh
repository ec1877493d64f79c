#!/bin/sh
# Runs a suite on a private session bus with a throwaway keyring, unlocked
# with an empty password, whose files live in the suite's own XDG folders.
# Fails (never skips) when the bus or the keyring does not start.
#   run_in_session.sh <test executable> [arguments...]
set -eu
: "${XDG_DATA_HOME:?the suite's data folder must be set}"
: "${XDG_RUNTIME_DIR:?the suite's runtime folder must be set}"
# With an empty password the daemon makes no login keyring, and storing in
# the default collection would ask (with a window) for a new one: the default
# is the daemon's in-memory session collection, unlocked and gone with it.
rm -rf "$XDG_DATA_HOME/keyrings"
mkdir -p "$XDG_DATA_HOME/keyrings" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_DATA_HOME/keyrings" "$XDG_RUNTIME_DIR"
printf session > "$XDG_DATA_HOME/keyrings/default"
exec dbus-run-session -- sh -c '
  set -eu
  if ! printf "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>"$XDG_RUNTIME_DIR/keyring.log"; then
    echo "the keyring daemon did not start:" >&2
    cat "$XDG_RUNTIME_DIR/keyring.log" >&2
    exit 1
  fi
  exec "$@"' run_in_session "$@"
