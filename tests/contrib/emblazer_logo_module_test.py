#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""The emblazer_logo module on its own, run as Ansible runs a module (its arguments in a file), against
a stand-in for emblazer-cli that logs its argument list and answers as told: the cases a printer
cannot easily be made to show - a call refused before any port, a program that dies, one port of two
failing - and what the record makes of them.

Usage: emblazer_logo_module_test.py SOURCE_DIR (exits 77, skipped, without Ansible's Python)."""

import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written beside the sources
from emblazer_test_support import SKIPPED, ansible_python

SOURCE = sys.argv[1] if len(sys.argv) >= 2 else ""
MODULE = os.path.join(SOURCE, "contrib", "ansible", "roles", "emblazer_logo", "library", "emblazer_logo.py")

# Logs its arguments, then answers per port from the plan: {"exits": {port: code}} gives each port's
# JSON result and the highest code; "stderr"/"exit" answer a whole call with no result; "signal"
# ends it by that signal.
STAND_IN = r"""#!/usr/bin/env python3
import json, os, signal, sys
with open(os.environ["STAND_IN_LOG"], "a") as log:
    log.write(json.dumps(sys.argv[1:]) + "\n")
with open(os.environ["STAND_IN_PLAN"]) as f:
    plan = json.load(f)
if "signal" in plan:
    os.kill(os.getpid(), plan["signal"])
if "exits" not in plan:
    sys.stderr.write(plan.get("stderr", ""))
    sys.exit(plan.get("exit", 0))
ports = [sys.argv[i + 1] for i, a in enumerate(sys.argv) if a == "--port"]
worst = 0
for port in ports:
    code = plan["exits"][port]
    worst = max(worst, code)
    print(json.dumps({"port": port, "model": "ZT544", "exit": code, "message": "" if code == 0 else "no answer",
                      "outcome": "done" if code == 0 else "failed", "bytes": 8644 if code == 0 else 0}))
sys.exit(worst)
"""


class ModuleTest(unittest.TestCase):
    python = None

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="emblazer-module-")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        self.cli = os.path.join(self.dir, "emblazer-cli")
        with open(self.cli, "w") as f:
            f.write(STAND_IN)
        os.chmod(self.cli, 0o755)
        self.log = os.path.join(self.dir, "calls.log")
        self.plan = os.path.join(self.dir, "plan.json")
        self.records = os.path.join(self.dir, "state", "ansible-logos.json")
        self.logo = self.write_logo("logo.bmp", b"BM first logo")

    def write_logo(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def calls(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as f:
            return [json.loads(line) for line in f]

    def record(self):
        with open(self.records) as f:
            return json.load(f)["ports"]

    def run_module(self, plan=None, check=False, **args):
        with open(self.plan, "w") as f:
            json.dump(plan if plan is not None else {"exits": {port: 0 for port in args.get("port", ["COM1"])}}, f)
        params = dict({"port": ["COM1"], "model": "ZT544", "slot": 1, "logo": self.logo, "cli": self.cli,
                       "state_file": self.records}, **args)
        params = {k: v for k, v in params.items() if v is not None}
        params["_ansible_check_mode"] = check
        arguments = os.path.join(self.dir, "args.json")
        with open(arguments, "w") as f:
            json.dump({"ANSIBLE_MODULE_ARGS": params}, f)
        env = dict(os.environ, STAND_IN_LOG=self.log, STAND_IN_PLAN=self.plan)
        done = subprocess.run([self.python, MODULE, arguments], capture_output=True, text=True, env=env, cwd=self.dir,
                              stdin=subprocess.DEVNULL, timeout=60)
        try:
            return json.loads(done.stdout)
        except ValueError:
            raise AssertionError("the module gave no result:\n" + done.stdout + done.stderr)

    def test_the_program_gets_one_list_of_arguments_and_no_shell(self):
        odd = self.write_logo("a b;$(touch pwned)'.bmp", b"BM")
        result = self.run_module(logo=odd, port=["COM1", "/dev/ttyUSB0"], slot=2, placement="tile", jobs=1, answer="no",
                                 installation="/opt/inst")
        self.assertFalse(result.get("failed"), result)
        self.assertEqual(self.calls(), [["program", odd, "--port", "COM1", "--port", "/dev/ttyUSB0", "--model", "ZT544",
                                         "--slot", "2", "--placement", "tile", "--jobs", "1", "--no", "--installation",
                                         "/opt/inst", "--json"]])
        self.assertFalse(os.path.exists(os.path.join(self.dir, "pwned")))
        # Test and print take no slot and no logo respectively.
        self.run_module(state="tested", slot=None)
        self.run_module(state="printed", logo=None)
        self.assertEqual(self.calls()[1:], [["test", self.logo, "--port", "COM1", "--model", "ZT544", "--placement",
                                             "center", "--json"],
                                            ["print", "--port", "COM1", "--model", "ZT544", "--slot", "1", "--json"]])

    def test_jobs_that_are_no_positive_number_are_refused_before_any_call(self):
        for jobs, message in [(0, "jobs: a positive number of ports at once"),
                              (-2, "jobs: a positive number of ports at once"),
                              ("two", "cannot be converted to an int")]:
            with self.subTest(jobs=jobs):
                result = self.run_module(port=["COM1", "COM2"], jobs=jobs)
                self.assertTrue(result.get("failed"), result)
                self.assertIn(message, result["msg"])
        self.assertEqual(self.calls(), [])

    def test_the_same_logo_again_touches_no_port_unless_something_differs(self):
        first = self.run_module()
        self.assertTrue(first["changed"], first)
        self.assertEqual(self.record()["COM1"]["1"]["sha256"], hashlib.sha256(b"BM first logo").hexdigest())
        other = self.write_logo("other.bmp", b"BM other logo")
        cases = [
            ("the same logo", {}, False),
            ("forced", {"force": True}, True),
            ("another placement", {"placement": "resize"}, True),
            ("back to the first placement", {}, True),
            ("another model named", {"model": "MUX64"}, True),
            ("another slot", {"slot": 2}, True),
            ("another logo", {"logo": other}, True),
            ("the first logo again", {}, True),
            ("then unchanged", {}, False),
        ]
        for name, args, runs in cases:
            with self.subTest(name):
                before = len(self.calls())
                result = self.run_module(**args)
                self.assertFalse(result.get("failed"), result)
                self.assertEqual(len(self.calls()) - before, int(runs))
                self.assertEqual(result["changed"], runs)
                if not runs:
                    self.assertTrue(result["results"][0]["skipped"])
                    self.assertEqual(result["ansible_facts"]["emblazer_logo_ports"]["COM1"]["record"]["model"], "ZT544")

    def test_of_two_ports_the_failed_one_fails_the_task_and_alone_is_tried_again(self):
        result = self.run_module(plan={"exits": {"COM1": 0, "COM2": 4}}, port=["COM1", "COM2"])
        self.assertTrue(result["failed"])
        self.assertTrue(result["changed"])  # COM1 was stored
        self.assertEqual(result["rc"], 4)
        self.assertEqual(result["outcome"], "printer not found")
        self.assertIn("not answering", result["meaning"])
        self.assertEqual(result["msg"], "COM2: no answer (exit 4: printer not found)")
        self.assertEqual([r["changed"] for r in result["results"]], [True, False])
        self.assertEqual(list(self.record()), ["COM1"])
        again = self.run_module(plan={"exits": {"COM2": 0}}, port=["COM1", "COM2"])
        self.assertFalse(again.get("failed"), again)
        self.assertEqual(self.calls()[-1][:4], ["program", self.logo, "--port", "COM2"])
        self.assertEqual(sorted(self.record()), ["COM1", "COM2"])

    def test_a_failed_store_forgets_what_the_slot_held(self):
        self.run_module()
        other = self.write_logo("other.bmp", b"BM other logo")
        self.assertTrue(self.run_module(plan={"exits": {"COM1": 5}}, logo=other)["failed"])
        self.assertEqual(self.record(), {})
        # The slot may hold part of the other logo: the first is stored again.
        before = len(self.calls())
        self.assertTrue(self.run_module()["changed"])
        self.assertEqual(len(self.calls()), before + 1)

    def test_a_call_without_a_result_per_port_fails_and_the_record_goes_unless_no_port_was_opened(self):
        other = self.write_logo("other.bmp", b"BM other logo")
        cases = [
            ("an unknown port", {"stderr": "emblazer-cli: COM9 is no port of this machine\n", "exit": 4},
             "emblazer-cli: COM9 is no port of this machine (exit 4: printer not found)", True),
            ("bad arguments", {"stderr": "emblazer-cli: program needs --slot N\n", "exit": 2},
             "emblazer-cli: program needs --slot N (exit 2: bad arguments)", True),
            ("killed", {"signal": 9}, "emblazer-cli was ended by signal SIGKILL before it gave its result", False),
            ("a success that gave no result", {"exit": 0}, "emblazer-cli gave no result per port (exit 0: done)", False),
        ]
        for name, plan, message, kept in cases:
            with self.subTest(name):
                self.run_module()
                record = self.record()
                result = self.run_module(plan=plan, logo=other)
                self.assertTrue(result["failed"], result)
                self.assertIn(message, result["msg"])
                self.assertEqual(self.record(), record if kept else {})

    def test_every_port_done_but_the_program_failing_is_no_success(self):
        # As when its standard output could not be written after the ports' results.
        script = self.cli + ".real"
        os.rename(self.cli, script)
        with open(self.cli, "w") as f:
            f.write("#!/bin/sh\n\"%s\" \"$@\"\necho 'emblazer-cli: cannot write standard output' >&2\nexit 1\n" % script)
        os.chmod(self.cli, 0o755)
        result = self.run_module()
        self.assertTrue(result["failed"], result)
        self.assertEqual(result["msg"], "emblazer-cli ended with exit 1: emblazer-cli: cannot write standard output")

    def test_check_mode_touches_neither_port_nor_record(self):
        result = self.run_module(check=True)
        self.assertTrue(result["changed"])
        self.assertEqual(result["msg"], "would store %s in slot 1 on COM1" % self.logo)
        self.assertEqual(self.calls(), [])
        self.assertFalse(os.path.exists(self.records))
        self.run_module()
        # A logo not copied yet is known by the checksum it will have.
        missing = os.path.join(self.dir, "not-copied.bmp")
        for name, args, changed in [("recorded", {}, False),
                                    ("not copied yet", {"logo": missing, "checksum": "ab" * 32}, True)]:
            with self.subTest(name):
                result = self.run_module(check=True, **args)
                self.assertFalse(result.get("failed"), result)
                self.assertEqual(result["changed"], changed)
        self.assertEqual(len(self.calls()), 1)

    def test_a_logo_other_than_the_checksum_says_is_not_sent(self):
        result = self.run_module(checksum="00" * 32)
        self.assertTrue(result["failed"])
        self.assertIn("not the %s asked for: nothing was sent" % ("00" * 32), result["msg"])
        self.assertEqual(self.calls(), [])

    def test_an_unreadable_record_is_taken_as_unknown_and_rewritten(self):
        os.makedirs(os.path.dirname(self.records))
        with open(self.records, "w") as f:
            f.write("{ not json")
        result = self.run_module()
        self.assertTrue(result["changed"])
        self.assertTrue(any("cannot be read" in w for w in result.get("warnings", [])), result)
        self.assertEqual(list(self.record()), ["COM1"])
        # Replaced whole: no temporary file is left beside it.
        self.assertEqual(sorted(os.listdir(os.path.dirname(self.records))), ["ansible-logos.json", "ansible-logos.json.lock"])


if __name__ == "__main__":
    ModuleTest.python = ansible_python()
    if not ModuleTest.python:
        print("SKIPPED: no Python with Ansible's module_utils (scripts/setup installs Debian's ansible-core)")
        sys.exit(SKIPPED)
    unittest.main(argv=sys.argv[:1], verbosity=2)
