# SPDX-License-Identifier: Apache-2.0
"""What the tests of contrib/ share: logos made by emblazer-cli itself, the emulator's quick options,
and children that end with the test."""

import ctypes
import os
import shutil
import signal
import subprocess

SKIPPED = 77  # ctest's SKIP_RETURN_CODE for these tests


def PrintedLogo(cli, path, width, height, variant):
    """A one-bit BMP of width x height dots with a black band whose place depends on variant, made
    from a grey PGM by emblazer-cli tobw."""
    rows = bytearray()
    for y in range(height):
        for x in range(width):
            black = height // 6 <= y < height // 2 and variant * width // 10 <= x < variant * width // 10 + width // 3
            rows.append(0 if black else 255)
    grey = path + ".pgm"
    with open(grey, "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (width, height) + bytes(rows))
    subprocess.run([cli, "tobw", grey, path], check=True, capture_output=True)
    return path


def emulator_options():
    # As the command line's tests run it: a flash write keeps the printer busy 50 ms, not 3 s.
    return ["--reset-ms", "50"]


def kill_with_parent():
    """preexec_fn: the child gets SIGTERM when the test process ends, however it ends."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def ansible_python():
    """The Python that runs ansible-playbook (its first line names it), when it has Ansible's
    module_utils; else None."""
    playbook = shutil.which("ansible-playbook")
    if not playbook:
        return None
    with open(playbook, "rb") as f:
        first = f.readline().decode(errors="replace")
    words = first[2:].split() if first.startswith("#!") else []
    if words and os.path.basename(words[0]) == "env":
        words = words[1:]
    if len(words) != 1:
        return None
    python = shutil.which(words[0]) or words[0]
    try:
        usable = subprocess.run([python, "-c", "import ansible.module_utils.basic"], capture_output=True).returncode == 0
    except OSError:
        return None
    return python if usable else None
