#!/usr/bin/env bash
# The MIME types as a desktop sees them: after update-mime-database in a fresh XDG_DATA_HOME,
# xdg-mime names our types for estimate and master files, whatever the case of their extension.
set -euo pipefail
xml=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config HOME=$home
mkdir -p "$XDG_DATA_HOME/mime/packages" "$home/files"
cp "$xml" "$XDG_DATA_HOME/mime/packages/"
update-mime-database "$XDG_DATA_HOME/mime"
: > "$home/files/a.QV1"
: > "$home/files/b.qm2"
: > "$home/files/c.qv1"
status=0
check() {
  local got
  got=$(xdg-mime query filetype "$1")
  if [ "$got" != "$2" ]; then
    echo "FAIL: $1 is '$got', not '$2'"
    status=1
  else
    echo "ok: $1 is $2"
  fi
}
check "$home/files/a.QV1" application/x-qvx5-estimate
check "$home/files/c.qv1" application/x-qvx5-estimate
check "$home/files/b.qm2" application/x-qvx5-master
exit $status
