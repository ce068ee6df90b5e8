#!/usr/bin/env python3
"""The recipes for running quolmir-batch on many machines, run as far as this machine goes.

GNU parallel runs for real. The Slurm script and the Kubernetes Job's command run here as the scheduler would
start them, once per task index, with the variables it sets; the manifest is read as YAML. Every recipe must
cover the list exactly once between its shards.
"""

import json
import os
import shutil
import signal
import subprocess
import tempfile
import unittest

import yaml

ROOT = os.environ["QUOLMIR_SOURCE"]
BATCH = os.environ["QUOLMIR_BATCH"]
TESTDATA = os.path.join(os.environ["QUOLMIR_TESTDATA"], "formats")


def pictures_of(report_text):
    """The picture objects of one run's JSON lines, and its totals."""
    objects = [json.loads(line) for line in report_text.splitlines() if line.strip()]
    assert objects and "totals" in objects[-1], report_text[-500:]
    return objects[:-1], objects[-1]["totals"]


class Recipes(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="quolmir-recipes-")
        self.addCleanup(shutil.rmtree, self.dir)
        pictures = os.path.join(self.dir, "pictures")
        os.makedirs(os.path.join(pictures, "folder"))
        self.expected = set()
        paths = []
        for i in range(14):
            name = os.path.join(pictures, "photo %02d.png" % i)
            shutil.copy(os.path.join(TESTDATA, "png", "basn2c08.png"), name)
            paths.append(name)
            self.expected.add(name)
        for i in range(3):  # found by walking the folder named in the list
            name = os.path.join(pictures, "folder", "g%d.gif" % i)
            shutil.copy(os.path.join(TESTDATA, "gif", "pil_hopper.gif"), name)
            self.expected.add(name)
        paths.append(os.path.join(pictures, "folder"))
        self.missing = os.path.join(pictures, "missing.jpg")
        paths.append(self.missing)
        self.expected.add(self.missing)
        self.list = os.path.join(self.dir, "list.txt")
        with open(self.list, "w", encoding="utf-8") as f:
            f.write("".join(p + "\n" for p in paths))
        self.output = os.path.join(self.dir, "small")
        self.env = dict(os.environ, QUOLMIR_BATCH=BATCH, LIST=self.list, OUTPUT=self.output)

    def check_cover(self, reports):
        """The shards' reports name every picture of the list once between them; all but the missing one are written."""
        seen = []
        for text in reports:
            pictures, totals = pictures_of(text)
            self.assertEqual(totals["pictures"], len(pictures))
            seen += [p["source"] for p in pictures]
        self.assertEqual(len(seen), len(set(seen)), "a picture was in two shards")
        self.assertEqual(set(seen), self.expected)
        self.assertEqual(len(os.listdir(self.output)), len(self.expected) - 1)

    def test_gnu_parallel_four_shards(self):
        reports = os.path.join(self.dir, "reports")
        run = subprocess.run(
            [os.path.join(ROOT, "deploy", "parallel-shards.sh"), "4", self.list, reports,
             "--percent", "50", "--output", self.output],
            env=self.env, capture_output=True, text=True, timeout=600)
        texts = []
        for k in range(1, 5):
            with open(os.path.join(reports, "shard-%d.jsonl" % k), encoding="utf-8") as f:
                texts.append(f.read())
        self.check_cover(texts)
        # Only the shard with the missing picture fails, after its retries; parallel counts it.
        self.assertEqual(run.returncode, 1, run.stderr)

    def test_slurm_array(self):
        script = os.path.join(ROOT, "deploy", "slurm", "quolmir-array.sh")
        count = 3
        texts = []
        for task in range(count):  # sbatch --array=0-2
            env = dict(self.env, SLURM_ARRAY_TASK_ID=str(task), SLURM_ARRAY_TASK_COUNT=str(count),
                       SLURM_ARRAY_TASK_MIN="0", SLURM_ARRAY_TASK_MAX=str(count - 1), SLURM_CPUS_PER_TASK="2")
            run = subprocess.run(["bash", script, "--percent", "50"], env=env, capture_output=True, text=True,
                                 timeout=600)
            self.assertIn(run.returncode, (0, 1), run.stderr)
            texts.append(run.stdout)
        self.check_cover(texts)

    def test_slurm_array_numbered_from_one_is_refused(self):
        script = os.path.join(ROOT, "deploy", "slurm", "quolmir-array.sh")
        env = dict(self.env, SLURM_ARRAY_TASK_ID="3", SLURM_ARRAY_TASK_COUNT="3", SLURM_ARRAY_TASK_MIN="1",
                   SLURM_ARRAY_TASK_MAX="3")
        run = subprocess.run(["bash", script], env=env, capture_output=True, text=True, timeout=600)
        self.assertEqual(run.returncode, 2)
        self.assertIn("--array=0-2", run.stderr)
        self.assertFalse(os.path.exists(self.output))

    def manifest(self):
        with open(os.path.join(ROOT, "deploy", "kubernetes", "quolmir-job.yaml"), encoding="utf-8") as f:
            return yaml.safe_load(f)

    def pod_command(self, index, env_overrides):
        """The Job's container command as the pod for one index runs it, with the manifest's variables."""
        container = self.manifest()["spec"]["template"]["spec"]["containers"][0]
        env = dict(os.environ, PATH=os.path.dirname(BATCH) + os.pathsep + os.environ["PATH"],
                   JOB_COMPLETION_INDEX=str(index))
        env.update({v["name"]: v["value"] for v in container.get("env", [])})
        env.update(env_overrides)
        return container["command"] + container["args"], env

    def test_kubernetes_manifest_is_an_indexed_job(self):
        job = self.manifest()
        self.assertEqual(job["apiVersion"], "batch/v1")
        self.assertEqual(job["kind"], "Job")
        self.assertTrue(job["metadata"]["name"])
        spec = job["spec"]
        self.assertEqual(spec["completionMode"], "Indexed")
        self.assertLessEqual(spec["parallelism"], spec["completions"])
        pod = spec["template"]["spec"]
        # A pod failure policy needs pods that are not restarted in place.
        self.assertEqual(pod["restartPolicy"], "Never")
        container = pod["containers"][0]
        self.assertTrue(container["image"])
        self.assertEqual(spec["podFailurePolicy"]["rules"][0]["onExitCodes"]["containerName"], container["name"])
        shards = {v["name"]: v["value"] for v in container["env"]}["SHARDS"]
        self.assertEqual(int(shards), spec["completions"], "SHARDS must equal completions")

    def test_kubernetes_indexes_cover_the_list(self):
        completions = self.manifest()["spec"]["completions"]
        texts = []
        for index in range(completions):
            command, env = self.pod_command(index, {"LIST": self.list, "OUTPUT": self.output,
                                                    "OPTIONS": "--percent 50"})
            run = subprocess.run(command, env=env, capture_output=True, text=True, timeout=600)
            # A picture that cannot be made does not make the pod fail and be run again for nothing.
            self.assertEqual(run.returncode, 0, run.stderr)
            texts.append(run.stdout)
        self.check_cover(texts)

    def test_kubernetes_eviction_finishes_the_pictures_under_way(self):
        photos = os.path.join(self.dir, "photos")
        os.makedirs(photos)
        for i in range(30):
            shutil.copy(os.path.join(TESTDATA, "jpeg", "exif_Landscape_1.jpg"), os.path.join(photos, "p%02d.jpg" % i))
        big_list = os.path.join(self.dir, "photos.txt")
        with open(big_list, "w", encoding="utf-8") as f:
            f.write(photos + "\n")
        command, env = self.pod_command(0, {"LIST": big_list, "OUTPUT": self.output, "SHARDS": "1",
                                            "OPTIONS": "--jobs 1"})
        pod = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, text=True)
        first = pod.stdout.readline()  # one picture done: the batch is under way
        self.assertEqual(json.loads(first)["status"], "ok")
        pod.send_signal(signal.SIGTERM)
        rest = pod.stdout.read()
        self.assertEqual(pod.wait(timeout=600), 3, "the batch saw the signal and says it was interrupted")
        pictures, totals = pictures_of(first + rest)
        self.assertTrue(totals["cancelled"])
        self.assertEqual(len(pictures), 30)
        self.assertEqual(totals["notDone"], sum(p["status"] == "not done" for p in pictures))


if __name__ == "__main__":
    unittest.main(verbosity=2)
