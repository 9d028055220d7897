#!/usr/bin/env python3
"""Writes the skinning scene of docs/performance.md into DATA_DIR/scenes: 20 heroes walking
(SkinnedFigures) in four rows of five, lit by a directional light and a torch-like spot,
filling a 1280x720 view. With a second argument, the git revision of unskinned figure
files to compare against, it also writes that revision's art/hero.glb into
DATA_DIR/resources, so the same scene draws 20 unskinned heroes through the plain program.

    bench/skinned_figures_scene.py DATA_DIR [REVISION]
    build/kumbaring-run --data DATA_DIR --scene SkinnedFigures --bench-frames 600 --window-size 1280x720
"""
import json
import os
import subprocess
import sys


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    data = sys.argv[1]
    os.makedirs(os.path.join(data, "scenes"), exist_ok=True)
    objects = [
        {"name": "Look", "components": [{"type": "RenderSettings", "backgroundColor": [0.03, 0.03, 0.06, 1],
                                         "ambientColor": [0.2, 0.2, 0.25, 1]}]},
        {"name": "Cam", "tag": "MainCamera", "position": [0, 2.0, -4.5], "rotation": [12, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60}]},
        {"name": "Moon", "rotation": [50, 30, 0],
         "components": [{"type": "Light", "lightType": "directional", "intensity": 0.6}]},
        {"name": "Torch", "position": [0, 2, -5], "rotation": [10, 0, 0],
         "components": [{"type": "Light", "lightType": "spot", "range": 20, "spotAngle": 70}]},
    ]
    for i in range(20):
        objects.append({"name": "Hero%d" % i, "position": [(i % 5) * 1.1 - 2.2, 0, (i // 5) * 1.5], "rotation": [0, 180, 0],
                        "components": [{"type": "MeshRenderer", "mesh": "art/hero"},
                                       {"type": "SkinnedAnimation", "default": "walk", "speed": 1 + 0.05 * i}]})
    with open(os.path.join(data, "scenes", "SkinnedFigures.json"), "w") as out:
        json.dump({"scene": "SkinnedFigures", "objects": objects}, out)
    if len(sys.argv) == 3:
        art = os.path.join(data, "resources", "art")
        os.makedirs(art, exist_ok=True)
        blob = subprocess.run(["git", "show", sys.argv[2] + ":data/resources/art/hero.glb"], check=True,
                              capture_output=True).stdout
        with open(os.path.join(art, "hero.glb"), "wb") as out:
            out.write(blob)


if __name__ == "__main__":
    main()
