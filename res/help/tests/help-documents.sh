#!/usr/bin/env bash
# Both help documents exist with pages, and their text has the section titles.
set -euo pipefail
folder=$1
status=0
expect() { # file, text
  local text
  text=$(pdftotext -enc UTF-8 "$folder/$1" - | tr -d ' ')
  if [[ "$text" == *"${2// /}"* ]]; then
    echo "ok: $1 has '$2'"
  else
    echo "FAIL: $1 lacks '$2'"
    status=1
  fi
}
for f in qvx5_help.pdf ガイドブック-ライト.pdf; do
  pages=$(pdfinfo "$folder/$f" | sed -n 's/^Pages: *//p')
  if [ "${pages:-0}" -ge 1 ]; then echo "ok: $f has $pages pages"; else echo "FAIL: $f has no pages"; status=1; fi
  size=$(stat -c %s "$folder/$f")
  if [ "$size" -ge 3145728 ]; then echo "FAIL: $f is $size bytes"; status=1; fi
done
for t in "Quovex ヘルプ" "ウインドウ" "メニュー" "コマンド" "設定" "ファイル" "表紙" "台帳" "印刷" "項目ごとのヘルプ" "階層の工種（344）" "ツールバー（603）"; do
  expect qvx5_help.pdf "$t"
done
for t in "ガイドブック（ライト）" "見積書を新規作成する" "保存して印刷する"; do
  expect ガイドブック-ライト.pdf "$t"
done
exit $status
