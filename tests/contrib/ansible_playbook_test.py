#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""The example playbook of contrib/ansible, run by ansible-playbook against tills on this machine
(connection local), each till's printer an emulated one on a pseudo-terminal.

Usage: ansible_playbook_test.py SOURCE_DIR BUILD_DIR (exits 77, skipped, without ansible-playbook)."""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written beside the sources
from emblazer_test_support import PrintedLogo, SKIPPED, emulator_options, kill_with_parent

SOURCE, BUILD = sys.argv[1:3] if len(sys.argv) >= 3 else ("", "")
PLAYBOOK = os.path.join(SOURCE, "contrib", "ansible", "playbook.yml")
SIM = os.path.join(BUILD, "tools", "printer-emulator", "emblazer-printer-sim")
CLI = os.path.join(BUILD, "tools", "cli", "emblazer-cli")
HERE = os.path.dirname(os.path.abspath(__file__))


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Printer:
    """An emulated printer on a pseudo-terminal reached by a link, until stop()."""

    def __init__(self, folder, name, config, *faults):
        self.link = os.path.join(folder, "tty-" + name)
        self.state = os.path.join(folder, name + "-state.json")
        self.bytes = os.path.join(folder, name + "-bytes.log")
        self.log = open(os.path.join(folder, name + "-sim.log"), "w")
        self.process = subprocess.Popen(
            [SIM, "--config", config, "--link", self.link, "--state", self.state, "--byte-log", self.bytes]
            + emulator_options() + list(faults),
            stdout=subprocess.PIPE, stderr=self.log, text=True, preexec_fn=kill_with_parent)
        # The device path on its first line: the link is in place.
        self.device = self.process.stdout.readline().strip()
        if not self.device:
            self.stop()
            raise AssertionError("the emulator did not start: " + open(self.log.name).read())

    def writes(self, slot):
        try:
            with open(self.state) as f:
                return json.load(f)["slots"].get(str(slot), {}).get("writes", 0)
        except FileNotFoundError:
            return 0

    def received(self):
        return os.path.getsize(self.bytes) if os.path.exists(self.bytes) else 0

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self.log.close()


class Run:
    """One ansible-playbook run: its exit code and its json callback's report."""

    def __init__(self, completed, report):
        self.rc = completed.returncode
        self.text = completed.stdout + completed.stderr
        try:
            with open(report) as f:
                self.report = json.load(f)
        except (OSError, ValueError):
            raise AssertionError("ansible-playbook gave no report:\n" + self.text)

    def results(self, task):
        """{host: result} of the task of that name, in whichever play ran it."""
        found = {}
        for play in self.report["plays"]:
            for t in play["tasks"]:
                # A role's tasks are named "role : task".
                if t["task"]["name"].split(" : ")[-1] == task:
                    found.update(t["hosts"])
        return found

    def listed(self):
        """The tills by outcome, as the playbook's last play lists them."""
        (shown,) = self.results(LIST_TASK).values()
        return shown["msg"]

    def stats(self, host):
        return self.report["stats"][host]


STORE_TASK = "Logo stored on {}"
LIST_TASK = "List the tills by outcome"


class PlaybookTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="emblazer-ansible-")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        self.inst = os.path.join(self.dir, "inst")
        shutil.copytree(os.path.join(SOURCE, "data", "install"), self.inst)
        self.records = os.path.join(self.dir, "record", "ansible-logos.json")
        self.registry = os.path.join(self.dir, "registry.ini")
        self.tills = {}
        self.printers = {}

    def add_till(self, name, model, *faults):
        port = "COM%d" % (20 + len(self.tills))
        printer = Printer(self.dir, name, os.path.join(self.inst, "CfgFile", model + ".cfg"), *faults)
        self.addCleanup(printer.stop)
        self.printers[name] = printer
        # Each till's folder is made by the role.
        self.tills[name] = {"emblazer_logo_ports": [port], "emblazer_logo_model": model,
                            "emblazer_logo_dir": os.path.join(self.dir, name, "logos")}
        with open(self.registry, "w") as f:
            f.write("[Ports]\n" + "".join("%s=%s\n" % (t["emblazer_logo_ports"][0], self.printers[n].link)
                                          for n, t in self.tills.items()))
        return printer

    def playbook(self, logo, *options):
        inventory = {"all": {
            "vars": {
                "ansible_connection": "local",
                "ansible_python_interpreter": "{{ ansible_playbook_python }}",
                "emblazer_logo_src": logo,
                "emblazer_logo_slot": 1,
                "emblazer_logo_placement": "resize",
                "emblazer_logo_cli": CLI,
                "emblazer_logo_installation": self.inst,
                "emblazer_logo_state_file": self.records,
                "emblazer_logo_environment": {"EMBLAZER_REGISTRY": self.registry},
                "emblazer_logo_retries": 1,
                "emblazer_logo_retry_delay": 1,
            },
            "children": {"tills": {"hosts": self.tills}},
        }}
        path = os.path.join(self.dir, "inventory.json")
        with open(path, "w") as f:
            json.dump(inventory, f)
        report = os.path.join(self.dir, "report.json")
        if os.path.exists(report):
            os.unlink(report)
        env = dict(os.environ, ANSIBLE_NOCOLOR="1", LC_ALL="C.UTF-8", REPORT_JSON_FILE=report,
                   ANSIBLE_CALLBACK_PLUGINS=os.path.join(HERE, "callback_plugins"), ANSIBLE_CALLBACKS_ENABLED="report_json",
                   ANSIBLE_HOME=os.path.join(self.dir, "ansible-home"),
                   ANSIBLE_LOCAL_TEMP=os.path.join(self.dir, "ansible-local"),
                   ANSIBLE_REMOTE_TEMP=os.path.join(self.dir, "ansible-remote"),
                   ANSIBLE_RETRY_FILES_ENABLED="0", ANSIBLE_HOST_KEY_CHECKING="0")
        completed = subprocess.run(["ansible-playbook", "-i", path, PLAYBOOK] + list(options), cwd=self.dir, env=env,
                                   stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=600)
        return Run(completed, report)

    def logo(self, folder, variant):
        """logo.bmp in a folder of the controller's side."""
        os.makedirs(os.path.join(self.dir, folder), exist_ok=True)
        return PrintedLogo(CLI, os.path.join(self.dir, folder, "logo.bmp"), 640, 128, variant)

    def test_first_run_stores_the_second_changes_nothing_and_check_mode_touches_no_port(self):
        for name in ("till1", "till2"):
            self.add_till(name, "OWS647OKZ")
        task = STORE_TASK.format
        first = self.playbook(self.logo("controller", 1))
        self.assertEqual(first.rc, 0, first.text)
        for name, printer in self.printers.items():
            with self.subTest(run="first", till=name):
                port = self.tills[name]["emblazer_logo_ports"][0]
                result = first.results(task(port))[name]
                self.assertTrue(result["changed"], result)
                self.assertEqual(result["rc"], 0)
                self.assertEqual(result["ansible_facts"]["emblazer_logo_ports"][port]["outcome"], "done")
                self.assertEqual(printer.writes(1), 1)
        self.assertEqual(first.listed()["stored"], ["till1", "till2"])

        received = {name: printer.received() for name, printer in self.printers.items()}
        record = read(self.records)
        second = self.playbook(self.logo("controller", 1))
        self.assertEqual(second.rc, 0, second.text)
        for name, printer in self.printers.items():
            with self.subTest(run="second", till=name):
                self.assertEqual(second.stats(name)["changed"], 0, second.text)
                result = second.results(task(self.tills[name]["emblazer_logo_ports"][0]))[name]
                self.assertFalse(result["changed"], result)
                self.assertEqual(printer.received(), received[name], "the port was touched")
        self.assertEqual(second.listed()["unchanged"], ["till1", "till2"])

        # Check mode with another logo of the same name: it would store, and neither the printers,
        # the record nor the tills' copies change.
        copies = {name: read(os.path.join(t["emblazer_logo_dir"], "logo.bmp")) for name, t in self.tills.items()}
        check = self.playbook(self.logo("controller-new", 2), "--check")
        self.assertEqual(check.rc, 0, check.text)
        for name, printer in self.printers.items():
            with self.subTest(run="check", till=name):
                port = self.tills[name]["emblazer_logo_ports"][0]
                result = check.results(task(port))[name]
                self.assertTrue(result["changed"], result)
                self.assertIn("would store", result["msg"])
                self.assertEqual(printer.received(), received[name], "check mode touched the port")
                self.assertEqual(read(os.path.join(self.tills[name]["emblazer_logo_dir"], "logo.bmp")), copies[name])
        self.assertEqual(read(self.records), record)
        self.assertEqual(check.listed()["would be stored (check mode)"], ["till1", "till2"])
        self.assertEqual(check.listed()["stored"], [])

    def test_a_cut_printer_is_retried_a_silent_one_fails_with_its_message_a_refusal_is_listed(self):
        # The power goes during the first transfer and comes back at once on the same link.
        cut = self.add_till("till1", "OWS647OKZ", "--fault-power-loss", "3000", "--power-back-ms", "0")
        silent = self.add_till("till2", "OWS647OKZ", "--fault-no-answer")
        refusing = self.add_till("till3", "PELTOGUX", "--fault-refuse-store")
        run = self.playbook(self.logo("controller", 1))
        self.assertEqual(run.rc, 2, run.text)  # a host failed
        results = {name: run.results(STORE_TASK.format(t["emblazer_logo_ports"][0]))[name] for name, t in self.tills.items()}

        self.assertTrue(results["till1"]["changed"], results["till1"])
        self.assertEqual(results["till1"]["retried"], 1)
        self.assertEqual(cut.writes(1), 1)
        self.assertEqual(run.stats("till1")["failures"], 0)

        # The silent printer: tried again, then the till fails with the printer's message.
        self.assertTrue(results["till2"]["failed"])
        self.assertEqual(results["till2"]["retried"], 1)
        self.assertEqual(results["till2"]["rc"], 4)
        self.assertEqual(results["till2"]["outcome"], "printer not found")
        expected = "COM21: The logo was not sent to the printer.\nAutodetect BaudRate NOT passed (exit 4: printer not found)"
        self.assertEqual(results["till2"]["msg"], expected)
        failure = run.results("A till without the logo fails with its printer's message")["till2"]
        self.assertTrue(failure["failed"])
        self.assertEqual(failure["msg"], expected)
        self.assertEqual(run.stats("till2")["failures"], 1)
        self.assertEqual(silent.writes(1), 0)

        # The refusal is not tried again, and is listed apart.
        self.assertEqual(results["till3"]["rc"], 6)
        self.assertEqual(results["till3"]["retried"], 0)
        self.assertIn("Logo not successfully programmed to printer", results["till3"]["msg"])
        self.assertEqual(refusing.writes(1), 0)
        listed = run.listed()
        self.assertEqual(listed["stored"], ["till1"])
        self.assertEqual(listed["printer off or cut short, run again later"], ["till2"])
        self.assertEqual(listed["the printer refused the store"], ["till3"])

        # Only the store that succeeded is recorded.
        with open(self.records) as f:
            self.assertEqual(sorted(json.load(f)["ports"]), ["COM20"])


if __name__ == "__main__":
    if not shutil.which("ansible-playbook"):
        print("SKIPPED: ansible-playbook is not installed (scripts/setup installs Debian's ansible-core)")
        sys.exit(SKIPPED)
    unittest.main(argv=sys.argv[:1], verbosity=2)
