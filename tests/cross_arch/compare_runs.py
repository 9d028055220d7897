#!/usr/bin/env python3
"""Plays the same runner scripts with the same seed on two builds of the runner (this
machine's and the ARM64 one under the emulator) and compares what they leave behind.

The log and the device dump must be the same byte for byte in every case. So must the
scene and preference dumps, except for the values that pass through the rigid-body
dynamics of Debian's Bullet, whose arm64 build fuses multiply-adds (docs/arm64.md): the
objects a case names there (with their children) and its named preference keys are
compared within a small tolerance instead, and everything else in those files still byte
for byte.

  compare_runs.py --first RUNNER --second RUNNER --data DIR --out DIR
"""
import argparse
import json
import math
import pathlib
import re
import subprocess
import sys

# name, scene, seconds, script (under the data folder), objects whose placement passes
# through Bullet's dynamics (with their children), preference keys that hold such a pose.
CASES = [
    ("chase", "EnemyGhosts", 12, "cross_arch/chase.json", [], []),
    ("homing", "EnemyGhosts", 6, "enemies/scripts/homing_jumpscare.json", [], []),
    # The car is dropped onto the street when the scene is re-entered.
    ("walkthrough", "TestBoot", 22, "test_street/walkthrough.json", ["Car"], []),
    # Driving moves the car, and with it the camera that follows it, the player who
    # leaves it beside its door, and the doll that turns to watch the player.
    ("car_drive", "TestBoot", 21, "cross_arch/car_drive.json",
     ["Car", "CarCamera", "PlayerArmature", "WatchingDoll", "GameManager"], ["KumbaringGame-angkotPos"]),
]

# How far apart the two processors may drift where Bullet is involved: a few millimetres,
# a fraction of a degree (wheels spin through thousands of degrees in a drive).
POSITION_TOLERANCE = 0.05
ANGLE_TOLERANCE = 1.0
NUMBER = re.compile(r"-?\d+(?:\.\d+)?(?:e-?\d+)?")
MASK = "<bullet>"


def run(runner, data, case, out):
    name, scene, seconds, script = case[:4]
    files = {k: out / f"{name}.{k}.json" for k in ("scene", "prefs", "device")}
    with open(out / f"{name}.log", "wb") as log:
        status = subprocess.run(
            [runner, "--data", str(data), "--scene", scene, "--seconds", str(seconds), "--seed", "5", "--trace",
             "--script", str(data / script), "--dump-scene", str(files["scene"]), "--dump-prefs",
             str(files["prefs"]), "--dump-device", str(files["device"])],
            stdout=log, stderr=subprocess.PIPE, check=False)
    if status.returncode != 0:
        raise SystemExit(f"{runner} {name}: exit {status.returncode}: {status.stderr.decode()[:400]}")
    return out / f"{name}.log", files


def close(a, b, tolerance, angle):
    d = abs(a - b)
    if angle:
        d = min(d, 360 - d)
    return d <= tolerance


def masked_numbers(a, b, where, problems, angle=False):
    """Compares two values number by number within tolerance; returns the mask."""
    if isinstance(a, str) and isinstance(b, str):
        na, nb = NUMBER.findall(a), NUMBER.findall(b)
        if NUMBER.sub("#", a) != NUMBER.sub("#", b) or len(na) != len(nb):
            problems.append(f"{where}: {a!r} vs {b!r}")
        else:
            # A pose text: x, y, z then the yaw in degrees.
            for i, (x, y) in enumerate(zip(na, nb)):
                if not close(float(x), float(y), ANGLE_TOLERANCE if i == 3 else POSITION_TOLERANCE, i == 3):
                    problems.append(f"{where}: {a!r} vs {b!r}")
                    break
        return MASK
    if isinstance(a, list) and isinstance(b, list) and len(a) == len(b):
        return [masked_numbers(x, y, f"{where}[{i}]", problems, angle) for i, (x, y) in enumerate(zip(a, b))]
    if isinstance(a, dict) and isinstance(b, dict) and a.keys() == b.keys():
        return {k: masked_numbers(a[k], b[k], f"{where}.{k}", problems, angle or k == "euler") for k in a}
    if isinstance(a, float) and isinstance(b, (int, float)) or isinstance(a, int) and isinstance(b, float):
        if not close(a, b, ANGLE_TOLERANCE if angle else POSITION_TOLERANCE, angle):
            problems.append(f"{where}: {a} vs {b}")
        return MASK
    if a != b:
        problems.append(f"{where}: {a!r} vs {b!r}")
    return a


def mask_scene(first, second, roots, problems):
    if len(first) != len(second):
        problems.append(f"scene dumps list {len(first)} and {len(second)} objects")
        return first, second
    inside = set()
    for a, b in zip(first, second):
        if a["name"] != b["name"]:
            problems.append(f"scene dumps differ in their objects: {a['name']} vs {b['name']}")
            return first, second
        if a["name"] in roots or a["parent"] in inside:
            inside.add(a["name"])
            # The object's identity stays exact; its numbers may drift a little.
            for key in ("position", "euler", "components"):
                a[key] = b[key] = masked_numbers(a[key], b[key], f"{a['name']}.{key}", problems, key == "euler")
    return first, second


def compare(case, first, second):
    name, _, _, _, roots, keys = case
    problems = []
    if first[0].read_bytes() != second[0].read_bytes():
        problems.append("the logs differ")
    if first[1]["device"].read_bytes() != second[1]["device"].read_bytes():
        problems.append("the device dumps differ")
    for kind in ("scene", "prefs"):
        a_bytes, b_bytes = first[1][kind].read_bytes(), second[1][kind].read_bytes()
        if a_bytes == b_bytes:
            continue
        if not roots and not keys:
            problems.append(f"the {kind} dumps differ")
            continue
        a, b = json.loads(a_bytes), json.loads(b_bytes)
        if kind == "scene":
            a, b = mask_scene(a, b, set(roots), problems)
        else:
            for k in keys:
                if k in a and k in b:
                    a[k] = b[k] = masked_numbers(a[k], b[k], k, problems)
        if json.dumps(a, indent=1) != json.dumps(b, indent=1):
            problems.append(f"the {kind} dumps differ outside the values that pass through Bullet")
    exact = first[0].read_bytes() == second[0].read_bytes() and all(
        first[1][k].read_bytes() == second[1][k].read_bytes() for k in first[1])
    return problems, exact


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--first", required=True)
    p.add_argument("--second", required=True)
    p.add_argument("--data", required=True, type=pathlib.Path)
    p.add_argument("--out", required=True, type=pathlib.Path)
    p.add_argument("--case", action="append", help="run only these cases")
    args = p.parse_args()
    failed = 0
    for case in CASES:
        if args.case and case[0] not in args.case:
            continue
        dirs = [args.out / "first", args.out / "second"]
        for d in dirs:
            d.mkdir(parents=True, exist_ok=True)
        first = run(args.first, args.data, case, dirs[0])
        second = run(args.second, args.data, case, dirs[1])
        problems, exact = compare(case, first, second)
        if problems:
            failed += 1
            print(f"{case[0]}: DIFFERENT")
            for line in problems[:20]:
                print(f"  {line}")
        else:
            print(f"{case[0]}: {'identical byte for byte' if exact else 'identical but for the Bullet-driven values'}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
