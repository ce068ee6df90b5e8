#!/usr/bin/env bash
# One shard of a list of pictures for each task of a Slurm job array. Number the tasks from 0, one per shard:
#
#   sbatch --array=0-15 --export=ALL,LIST=/archive/list.txt,OUTPUT=/archive/small \
#          deploy/slurm/quolmir-array.sh --size 1600x1200 --level 85
#
# Task i runs shard i+1 of SLURM_ARRAY_TASK_COUNT. Its JSON lines go to quolmir-JOB_TASK.jsonl. A task that is
# requeued (preempted, or its node failed) goes on where it stopped: outputs already written are up to date.
#SBATCH --job-name=quolmir
#SBATCH --cpus-per-task=4
#SBATCH --requeue
#SBATCH --output=quolmir-%A_%a.jsonl
#SBATCH --error=quolmir-%A_%a.err
set -euo pipefail
: "${LIST:?set LIST to the list of pictures}" "${OUTPUT:?set OUTPUT to the output folder}"
# An array numbered otherwise (--array=1-16) would run shard N+1 of N and never shard 1.
if [ "${SLURM_ARRAY_TASK_MIN:-0}" != 0 ] || [ "${SLURM_ARRAY_TASK_MAX:-}" != "$((SLURM_ARRAY_TASK_COUNT - 1))" ]; then
  echo "quolmir-array.sh: submit with --array=0-$((SLURM_ARRAY_TASK_COUNT - 1)), one task per shard" >&2
  exit 2
fi
exec "${QUOLMIR_BATCH:-quolmir-batch}" --list "$LIST" \
  --shard "$((SLURM_ARRAY_TASK_ID + 1))/$SLURM_ARRAY_TASK_COUNT" \
  ${SLURM_CPUS_PER_TASK:+--jobs "$SLURM_CPUS_PER_TASK"} \
  --skip-existing --json-lines --output "$OUTPUT" "$@"
