#!/usr/bin/env bash
# Writes kq73-batch's man page docs/kq73-batch.1 from the program's own option table and help
# text (a test fails when the file and the program differ).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build_tool.sh
build_tool kq73-batch-man
"$build/tools/kq73-batch-man" > docs/kq73-batch.1
echo "docs/kq73-batch.1 written"
