#!/usr/bin/env python3
"""Times the start-up load of a built game: launch to the loading screen, to the archive count, to the
start of the image archives and to the first step after them, read from the game's log as it grows.

    scripts/startup-time.py build-rel/kelvaro [data-home]

Runs headless (SDL's offscreen video and dummy audio). Without data-home a fresh folder is used, so the
run is a first start (the caches are built); pass the same folder again for a warm start.
"""
import glob
import os
import subprocess
import sys
import tempfile
import time

MARKS = ["Creating start game progress bar...", "Loading files count", "Loading data...",
         "Creating main sprites..."]


def main():
    exe = os.path.abspath(sys.argv[1])
    home = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="kelvaro-time-")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", XDG_DATA_HOME=home,
               HOME=home)
    logs = lambda: [f for f in glob.glob(home + "/**/*.log", recursive=True) if os.path.isfile(f)]
    before = {f: os.path.getsize(f) for f in logs()}
    start = time.monotonic()
    game = subprocess.Popen([exe], cwd=os.path.dirname(exe), env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    seen = {}
    try:
        while time.monotonic() - start < 60 and len(seen) < len(MARKS):
            for log in logs():
                data = open(log, "rb").read()
                offset = before.get(log, 0) if len(data) >= before.get(log, 0) else 0
                text = data[offset:].decode("utf-8", "replace")
                for mark in MARKS:
                    if mark not in seen and mark in text:
                        seen[mark] = time.monotonic() - start
            time.sleep(0.005)
    finally:
        game.terminate()
        game.wait()
    for mark in MARKS:
        print(f"{seen.get(mark, float('nan')):7.3f} s  {mark}")
    print("data folder:", home)


if __name__ == "__main__":
    main()
