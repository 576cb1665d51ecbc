# SPDX-License-Identifier: Apache-2.0
"""Side-by-side timing for the compare-* scripts: each run pinned to the quietest core at that
moment (taskset), ours and the peer's run as a pair on the same core, their order alternating from
pair to pair, and the ratio taken within each pair, so that a busy moment of the machine or a slow
core weighs on both sides alike."""
import os
import statistics
import subprocess
import time


def _busy_and_total():
    """Per CPU number: (busy, total) jiffies from /proc/stat."""
    counts = {}
    with open("/proc/stat") as f:
        for line in f:
            name, *fields = line.split()
            if not name.startswith("cpu") or name == "cpu":
                continue
            values = [int(v) for v in fields]
            idle = values[3] + (values[4] if len(values) > 4 else 0)  # idle and iowait
            counts[int(name[3:])] = (sum(values) - idle, sum(values))
    return counts


def quiet_core(sample_seconds=0.2):
    """The allowed CPU that was least busy over a short sample."""
    allowed = os.sched_getaffinity(0)
    before = _busy_and_total()
    time.sleep(sample_seconds)
    after = _busy_and_total()

    def load(cpu):
        busy = after[cpu][0] - before[cpu][0]
        total = after[cpu][1] - before[cpu][1]
        return busy / total if total else 0.0

    return min((cpu for cpu in allowed if cpu in before and cpu in after), key=load)


def pinned(argv, core):
    return ["taskset", "-c", str(core)] + list(argv)


def time_process(argv, core, **kwargs):
    """Wall seconds of one run of argv pinned to core."""
    start = time.perf_counter()
    subprocess.run(pinned(argv, core), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs)
    return time.perf_counter() - start


class Pairs:
    """The runs of ours and of a peer, in pairs: median times, and the median of the pairs' ratios
    peer / ours (above 1: ours is faster)."""

    def __init__(self):
        self.ours = []
        self.peer = []

    def add(self, ours, peer):
        self.ours.append(ours)
        self.peer.append(peer)

    @property
    def ours_median(self):
        return statistics.median(self.ours)

    @property
    def peer_median(self):
        return statistics.median(self.peer)

    @property
    def ratio(self):
        return statistics.median(p / o for o, p in zip(self.ours, self.peer))


def paired(run_ours, run_peer, runs):
    """Pairs of run_ours(core) and run_peer(core), each a time in seconds: one quiet core a pair,
    ours first in the even pairs and second in the odd ones."""
    pairs = Pairs()
    for i in range(runs):
        core = quiet_core()
        if i % 2 == 0:
            ours = run_ours(core)
            peer = run_peer(core)
        else:
            peer = run_peer(core)
            ours = run_ours(core)
        pairs.add(ours, peer)
    return pairs


def pinned_here(core, fn):
    """fn() with this process pinned to core, its affinity restored afterwards."""
    before = os.sched_getaffinity(0)
    os.sched_setaffinity(0, {core})
    try:
        return fn()
    finally:
        os.sched_setaffinity(0, before)
