# SPDX-License-Identifier: Apache-2.0
"""A callback for the tests: every task's final result per host (with "retried", the times an until
loop tried it again) and the run's statistics, as one JSON file (REPORT_JSON_FILE) written at the end
of the run; the usual output goes on as before."""

import json
import os

from ansible.plugins.callback import CallbackBase


class CallbackModule(CallbackBase):
    CALLBACK_VERSION = 2.0
    CALLBACK_TYPE = "aggregate"
    CALLBACK_NAME = "report_json"
    CALLBACK_NEEDS_ENABLED = True

    def __init__(self):
        super().__init__()
        self.plays = []

    def v2_playbook_on_play_start(self, play):
        self.plays.append({"play": {"name": play.get_name()}, "tasks": []})

    def v2_playbook_on_task_start(self, task, is_conditional):
        self.plays[-1]["tasks"].append({"task": {"name": task.get_name()}, "hosts": {}, "retried": {}})

    def _record(self, result, **status):
        task = self.plays[-1]["tasks"][-1]
        host = result._host.get_name()
        task["hosts"][host] = dict(result._result, retried=task["retried"].get(host, 0), **status)

    def v2_runner_retry(self, result):
        retried = self.plays[-1]["tasks"][-1]["retried"]
        retried[result._host.get_name()] = retried.get(result._host.get_name(), 0) + 1

    def v2_runner_on_ok(self, result):
        self._record(result)

    def v2_runner_on_failed(self, result, ignore_errors=False):
        self._record(result, failed=True)

    def v2_runner_on_skipped(self, result):
        self._record(result, skipped=True)

    def v2_runner_on_unreachable(self, result):
        self._record(result, unreachable=True)

    def v2_playbook_on_stats(self, stats):
        report = {"plays": self.plays, "stats": {host: stats.summarize(host) for host in sorted(stats.processed)}}
        with open(os.environ["REPORT_JSON_FILE"], "w") as f:
            json.dump(report, f, default=str)
