#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
# Copyright the Emblazer authors. Licensed under the Apache License, Version 2.0.
"""Ansible module: store, test or print a logo on the printers of the host it runs on.

Every printer command is emblazer-cli's: this module only runs it (an argument list, no shell), reads
its --json result per port and keeps, on the host, a record of the logo stored in each port's slot so
that asking for the same logo again changes nothing.
"""

import fcntl
import hashlib
import json
import os
import shutil
import signal
import tempfile
import time

from ansible.module_utils.basic import AnsibleModule

DOCUMENTATION = r"""
---
module: emblazer_logo
short_description: Store, test or print a logo on a receipt printer through emblazer-cli
description:
  - Runs C(emblazer-cli program), C(test) or C(print) on the ports of the host, several ports in one
    call (the program runs them in parallel), and returns each port's JSON result.
  - For C(state=stored) the host keeps a record (the logo's sha256 per port and slot, with the model and
    placement) and reports C(changed=false), touching no port, when the same logo is asked for again.
    The record is written after a successful store only; a failed store forgets the slot's record,
    since the printer's flash may then hold anything.
  - In check mode no port is touched and no record is written; the result says what would be done.
options:
  port:
    description: The ports, as emblazer-cli names them (COM1, LPT1, a USB printer, a device path).
    type: list
    elements: str
    required: true
  model:
    description: The installed printer model. Without it emblazer-cli detects the printer.
    type: str
  slot:
    description: The flash slot to store into (stored) or print from (printed).
    type: int
  logo:
    description: The logo file on the host (any picture emblazer-cli converts). Not for C(state=printed).
    type: path
  checksum:
    description:
      - The sha256 the logo must have (the role passes the controller's). The file on the host is
        refused when it differs; in check mode it stands for a file not copied yet.
    type: str
  placement:
    description: How a logo of another size than the printer's is fitted.
    type: str
    choices: [center, left, stretch, tile, resize]
    default: center
  state:
    description: C(stored) programs the slot, C(tested) sends the logo and prints it once, C(printed)
      prints what the slot keeps.
    type: str
    choices: [stored, printed, tested]
    default: stored
  jobs:
    description: With several ports, at most this many of them at once (emblazer-cli --jobs); default all.
    type: int
  force:
    description: Store even when the record says the slot holds this logo.
    type: bool
    default: false
  answer:
    description: The answer to a question the printer's job asks ("Your printer is a Juv92 ?" when
      the model is detected). Without it such a question fails the port.
    type: str
    choices: ['yes', 'no']
  installation:
    description: The installation folder (emblazer-cli --installation); default the registry file's.
    type: path
  cli:
    description: The emblazer-cli program; default the one found on PATH.
    type: path
  state_file:
    description: The record of stored logos; default C($XDG_STATE_HOME/emblazer/ansible-logos.json),
      else C(~/.local/state/emblazer/ansible-logos.json).
    type: path
"""

EXAMPLES = r"""
- name: Store the chain's logo in slot 1
  emblazer_logo:
    port: COM1
    model: ZT544
    slot: 1
    logo: /var/tmp/logo.bmp
  register: stored
  until: stored.rc not in [4, 5, 7]
  retries: 3
  delay: 30
"""

RETURN = r"""
rc:
  description: emblazer-cli's exit code (the highest of the ports'); 0 when nothing had to be done.
  type: int
outcome:
  description: The exit code's name, as the program's JSON results give it ("printer not found", ...).
  type: str
meaning:
  description: What the exit code means.
  type: str
results:
  description: One entry per port, in the order given - emblazer-cli's JSON result (port, model,
    printerFile, speed, release, bytes, ms, exit, outcome, message, boxes) with C(changed) and C(given)
    (the port as given); a port that was left alone has C(skipped) and the C(record) that decided it.
  type: list
ansible_facts:
  description: C(emblazer_logo_ports), the same entries keyed by the port as given.
  type: dict
"""

# The exit codes of emblazer-cli and what a playbook makes of them.
MEANINGS = {
    0: "done",
    1: "a file command failed (input unreadable, output unwritable), or standard output could not be written",
    2: "bad arguments",
    3: "logo, printer file or installation refused, a question or window left unanswered, or a command "
       "the menu does not offer for that printer",
    4: "printer not found or not answering (also a USB printer that is OFFLINE or answers another model code)",
    5: "transfer failed or cut, also when the line is lost after the data went out",
    6: "store (or print) refused by the printer: it answered no",
    7: "cancelled by SIGINT/SIGTERM: nothing is stored",
}
OUTCOMES = {0: "done", 1: "failed", 2: "bad arguments", 3: "refused", 4: "printer not found",
            5: "transfer failed", 6: "store refused", 7: "cancelled"}
COMMANDS = {"stored": "program", "tested": "test", "printed": "print"}
RECORD_VERSION = 1


def default_state_file():
    # XDG: a relative XDG_STATE_HOME is invalid and ignored.
    base = os.environ.get("XDG_STATE_HOME", "")
    if not os.path.isabs(base):
        base = os.path.join(os.path.expanduser("~"), ".local", "state")
    return os.path.join(base, "emblazer", "ansible-logos.json")


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 16), b""):
            digest.update(block)
    return digest.hexdigest()


class Record:
    """The logos stored per port and slot, in one JSON file replaced atomically."""

    def __init__(self, path):
        self.path = path
        self.warning = None

    def load(self):
        try:
            with open(self.path, "rb") as f:
                data = json.loads(f.read().decode("utf-8"))
        except FileNotFoundError:
            return {}
        except (OSError, ValueError, UnicodeDecodeError) as e:
            # A record that cannot be read only costs a store again: it is rewritten after the next one.
            self.warning = "the record %s cannot be read (%s): every slot is taken as unknown" % (self.path, e)
            return {}
        ports = data.get("ports") if isinstance(data, dict) else None
        if not isinstance(ports, dict) or data.get("version") != RECORD_VERSION:
            self.warning = "the record %s is not one this module writes: every slot is taken as unknown" % self.path
            return {}
        return ports

    def entry(self, ports, port, slot):
        slots = ports.get(port)
        entry = slots.get(str(slot)) if isinstance(slots, dict) else None
        return entry if isinstance(entry, dict) else None

    def update(self, changes):
        """Applies {(port, slot): entry or None} under a lock, to the record as it is now on disk, so
        that another run on this host updating other slots meanwhile keeps its changes."""
        folder = os.path.dirname(self.path) or "."
        os.makedirs(folder, mode=0o700, exist_ok=True)
        with open(self.path + ".lock", "a") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            ports = self.load()
            for (port, slot), entry in changes.items():
                slots = ports.get(port) if isinstance(ports.get(port), dict) else {}
                if entry is None:
                    slots.pop(str(slot), None)
                else:
                    slots[str(slot)] = entry
                if slots:
                    ports[port] = slots
                else:
                    ports.pop(port, None)
            self._write({"version": RECORD_VERSION, "ports": ports})

    def _write(self, data):
        folder = os.path.dirname(self.path) or "."
        fd, temporary = tempfile.mkstemp(dir=folder, prefix="." + os.path.basename(self.path) + ".", suffix=".tmp")
        try:
            with os.fdopen(fd, "w", encoding="utf-8") as f:
                json.dump(data, f, indent=1, sort_keys=True)
                f.write("\n")
                f.flush()
                os.fsync(f.fileno())
            try:
                os.chmod(temporary, os.stat(self.path).st_mode & 0o7777)
            except FileNotFoundError:
                pass
            os.replace(temporary, self.path)
        except BaseException:
            try:
                os.unlink(temporary)
            except OSError:
                pass
            raise
        directory = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
        try:
            os.fsync(directory)
        finally:
            os.close(directory)


def exit_meaning(rc):
    if rc < 0:
        try:
            name = signal.Signals(-rc).name
        except ValueError:
            name = str(-rc)
        return "ended by signal %s" % name, "emblazer-cli was ended by signal %s before it gave its result" % name
    return OUTCOMES.get(rc, "failed"), MEANINGS.get(rc, "an exit code emblazer-cli does not give")


def parse_results(stdout, count):
    """The JSON result lines of emblazer-cli --json, one per port in the order given; None when the
    output is not that (the call failed before any port, or something else wrote on it)."""
    results = []
    for line in stdout.splitlines():
        line = line.strip()
        if not line:
            continue
        try:
            result = json.loads(line)
        except ValueError:
            return None
        if not isinstance(result, dict) or not isinstance(result.get("exit"), int):
            return None
        results.append(result)
    return results if len(results) == count else None


def main():
    module = AnsibleModule(
        argument_spec=dict(
            port=dict(type="list", elements="str", required=True),
            model=dict(type="str"),
            slot=dict(type="int"),
            logo=dict(type="path"),
            checksum=dict(type="str"),
            placement=dict(type="str", default="center", choices=["center", "left", "stretch", "tile", "resize"]),
            state=dict(type="str", default="stored", choices=["stored", "printed", "tested"]),
            jobs=dict(type="int"),
            force=dict(type="bool", default=False),
            answer=dict(type="str", choices=["yes", "no"]),
            installation=dict(type="path"),
            cli=dict(type="path"),
            state_file=dict(type="path"),
        ),
        required_if=[("state", "stored", ("slot", "logo")), ("state", "printed", ("slot",)),
                     ("state", "tested", ("logo",))],
        supports_check_mode=True,
    )
    p = module.params
    state = p["state"]
    ports = [port.strip() for port in p["port"]]
    if not ports or "" in ports:
        module.fail_json(msg="port: give at least one port, and no empty one")
    if len(set(ports)) != len(ports):
        module.fail_json(msg="port: a port is given twice")
    if state == "printed" and p["logo"]:
        module.fail_json(msg="state=printed prints the logo the slot keeps: give no logo")
    if state == "tested" and p["slot"] is not None:
        module.fail_json(msg="state=tested sends the logo to the printer's RAM: give no slot")
    if p["slot"] is not None and not 1 <= p["slot"] <= 99:
        module.fail_json(msg="slot: from 1 to 99 (and within the printer's count)")
    if p["jobs"] is not None and p["jobs"] < 1:
        module.fail_json(msg="jobs: a positive number of ports at once")
    expected = p["checksum"].strip().lower() if p["checksum"] else None
    if expected is not None and (len(expected) != 64 or any(c not in "0123456789abcdef" for c in expected)):
        module.fail_json(msg="checksum: a sha256 in 64 hexadecimal digits")

    # The logo's digest decides whether anything is to be done. In check mode a logo not copied yet
    # is known by the checksum it will have.
    logo = os.path.abspath(p["logo"]) if p["logo"] else None
    digest = None
    if logo:
        if module.check_mode and expected:
            # The copy before this task has not replaced the file either.
            digest = expected
        elif os.path.isfile(logo):
            try:
                digest = sha256_of(logo)
            except OSError as e:
                module.fail_json(msg="logo %s cannot be read: %s" % (logo, e.strerror))
            if expected and digest != expected:
                module.fail_json(msg="logo %s has sha256 %s, not the %s asked for: nothing was sent" % (logo, digest, expected))
        else:
            module.fail_json(msg="logo %s: %s" % (logo, "not a regular file" if os.path.exists(logo) else "no such file"))

    record = Record(p["state_file"] or default_state_file())
    known = record.load() if state == "stored" else {}
    if record.warning:
        module.warn(record.warning)

    entries = {}
    to_send = []
    for port in ports:
        held = record.entry(known, port, p["slot"]) if state == "stored" else None
        if (held and not p["force"] and held.get("sha256") == digest and held.get("placement") == p["placement"]
                and (p["model"] is None or held.get("model") == p["model"])):
            entries[port] = {"given": port, "changed": False, "skipped": True, "record": held,
                             "message": "slot %s already holds this logo" % p["slot"]}
        else:
            to_send.append(port)

    what = {"stored": "store %s in slot %s" % (logo, p["slot"]), "tested": "send and print %s" % logo,
            "printed": "print slot %s" % p["slot"]}[state]
    if module.check_mode or not to_send:
        for port in to_send:
            entries[port] = {"given": port, "changed": True, "message": "would %s on %s" % (what, port)}
        said = "would %s on %s" % (what, ", ".join(to_send)) if to_send else "nothing to do: every slot holds this logo"
        finish(module, ports, entries, 0, said)

    cli = p["cli"] or shutil.which("emblazer-cli")
    if not cli:
        module.fail_json(msg="emblazer-cli is not on PATH (give cli: its path)")
    if not (os.path.isfile(cli) and os.access(cli, os.X_OK)):
        module.fail_json(msg="cli: %s is not an executable file" % cli)
    args = [cli, COMMANDS[state]]
    if logo:
        args.append(logo)
    for port in to_send:
        args += ["--port", port]
    if p["model"]:
        args += ["--model", p["model"]]
    if p["slot"] is not None:
        args += ["--slot", str(p["slot"])]
    if state != "printed":
        args += ["--placement", p["placement"]]
    if p["jobs"] is not None:
        args += ["--jobs", str(p["jobs"])]
    if p["answer"]:
        args.append("--" + p["answer"])
    if p["installation"]:
        args += ["--installation", p["installation"]]
    args.append("--json")

    rc, stdout, stderr = module.run_command(args, use_unsafe_shell=False, check_rc=False)
    results = parse_results(stdout, len(to_send))
    if results is None:
        # No result per port. With 2, 3 or 4 the call was refused before any port was opened (bad
        # arguments, the logo or installation refused, an unknown port): the slots are as they were.
        # Otherwise (ended by a signal, say) a store may have been cut anywhere: their records go.
        outcome, meaning = exit_meaning(rc)
        said = stderr.strip() or (meaning if rc < 0 else "emblazer-cli gave no result per port")
        if state == "stored" and rc not in (2, 3, 4):
            forget(module, record, {(port, p["slot"]): None for port in to_send})
        module.fail_json(msg="%s (exit %d: %s)" % (said, rc, outcome), rc=rc, outcome=outcome, meaning=meaning,
                         cmd=args, stdout=stdout, stderr=stderr, results=[entries[port] for port in ports if port in entries])

    # The file must be the one whose digest is recorded: a logo replaced while it was being sent is
    # not recorded.
    unchanged_logo = state != "stored" or (os.path.isfile(logo) and sha256_of(logo) == digest)
    if not unchanged_logo:
        module.warn("logo %s changed while it was sent: its store is not recorded" % logo)
    changes = {}
    for port, result in zip(to_send, results):
        done = result["exit"] == 0
        entries[port] = dict(result, given=port, changed=done)
        if state == "stored":
            # A failed store may have left anything in the slot: its record goes.
            changes[(port, p["slot"])] = {
                "sha256": digest, "model": result.get("model") or p["model"], "placement": p["placement"],
                "stored": time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime()),
            } if done and unchanged_logo else None
    if changes:
        forget(module, record, changes, results=[entries[port] for port in ports])
    failed = ["%s: %s (exit %d: %s)" % (port, entries[port].get("message") or "failed", entries[port]["exit"],
                                        exit_meaning(entries[port]["exit"])[0])
              for port in to_send if entries[port]["exit"] != 0]
    if rc != 0 and not failed:
        # Every port succeeded and the program still failed (its output could not be written, say).
        failed = ["emblazer-cli ended with exit %d: %s" % (rc, stderr.strip() or exit_meaning(rc)[1])]
    finish(module, ports, entries, rc, "; ".join(failed) if failed else "%s on %s: done" % (what, ", ".join(to_send)),
           failed=bool(failed), cmd=args, stderr=stderr)


def forget(module, record, changes, **extra):
    """Applies the record's changes (entries, or None to forget a slot); a record that cannot be
    written fails the task, since the next run would trust it."""
    try:
        record.update(changes)
    except OSError as e:
        module.fail_json(msg="the record %s could not be written: %s" % (record.path, e.strerror or e), **extra)


def finish(module, ports, entries, rc, msg, failed=False, **extra):
    outcome, meaning = exit_meaning(rc)
    ordered = [entries[port] for port in ports]
    result = dict(changed=any(e["changed"] for e in ordered), rc=rc, outcome=outcome, meaning=meaning, msg=msg,
                  results=ordered, ansible_facts={"emblazer_logo_ports": {e["given"]: e for e in ordered}}, **extra)
    if failed:
        module.fail_json(**result)
    module.exit_json(**result)


if __name__ == "__main__":
    main()
