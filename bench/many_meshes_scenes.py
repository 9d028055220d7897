#!/usr/bin/env python3
"""Writes the memory scenes of docs/performance.md into DATA_DIR/scenes: 5,000 lit boxes in a
71-wide grid, moving (ManyMoving) or static (ManyStatic), seen from above, and the same
seen from inside the grid (NearManyMoving, NearManyStatic), where most boxes overlap.

    bench/many_meshes_scenes.py DATA_DIR
    build/kumbaring-run --data DATA_DIR --scene ManyMoving --bench-frames 300 --window-size 1280x720
"""
import json
import os
import sys

COUNT = 5000
VIEWS = {"": ([35, 40, -30], [40, 0, 0]), "Near": ([35, 3, -5], [10, 0, 0])}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    scenes = os.path.join(sys.argv[1], "scenes")
    os.makedirs(scenes, exist_ok=True)
    for prefix, (position, rotation) in VIEWS.items():
        for static in (False, True):
            objects = [
                {"name": "Cam", "tag": "MainCamera", "position": position, "rotation": rotation,
                 "components": [{"type": "Camera"}]},
                {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "lightType": "directional"}]},
            ]
            for i in range(COUNT):
                objects.append({"name": f"B{i}", "position": [i % 71, 0, i // 71],
                                "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.8, 0.5, 0.3, 1],
                                                "isStatic": static}]})
            name = prefix + "Many" + ("Static" if static else "Moving")
            with open(os.path.join(scenes, name + ".json"), "w") as out:
                json.dump({"scene": name, "objects": objects}, out)


if __name__ == "__main__":
    main()
