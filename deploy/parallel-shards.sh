#!/usr/bin/env bash
# Splits one list of pictures into N shards and runs them with GNU parallel, on this machine or over ssh.
#
#   usage: deploy/parallel-shards.sh N LIST REPORTS QUOLMIR-BATCH-OPTIONS...
#     N        how many shards, so how many runs of quolmir-batch
#     LIST     the pictures, one path a line; a path is hashed as written, so relative paths need the
#              same working folder on every host
#     REPORTS  folder on this machine for each shard's JSON lines (shard-K.jsonl, its stderr in
#              shard-K.jsonl.err) and parallel's job log
#   env: HOSTS          ssh logins for parallel's -S, comma-separated ("node1,alice@node2"); empty: this
#                       machine. Every host must see LIST, the pictures and the output folder at the same
#                       paths and have quolmir-batch on its PATH.
#        PER_HOST       shards run at once on each host (default 1; each shard uses every core itself)
#        QUOLMIR_BATCH  the quolmir-batch to run (default: quolmir-batch on the PATH)
# A shard that ends badly is started again, up to 3 times; --skip-existing lets it go on where it stopped.
# The exit status is parallel's: how many shards still failed (a picture that cannot be read fails its shard
# every time; its report line says why).
set -euo pipefail
[ $# -ge 3 ] || { sed -n '4,17p' "$0" >&2; exit 2; }
N=$1 LIST=$2 REPORTS=$3
shift 3
mkdir -p "$REPORTS"
hosts=()
[ -z "${HOSTS:-}" ] || hosts=(--sshlogin "$HOSTS")
seq 1 "$N" | parallel --will-cite --quote "${hosts[@]}" --jobs "${PER_HOST:-1}" --retries 3 \
  --joblog "$REPORTS/joblog" --results "$REPORTS/shard-{}.jsonl" \
  "${QUOLMIR_BATCH:-quolmir-batch}" --list "$LIST" --shard "{}/$N" --skip-existing --json-lines "$@"
