#!/usr/bin/env python3
"""Writes resources/skinning/bar.gltf: a square bar 2 m tall on a skin of two joints, the
lower half on "root" (at the origin), the upper half on "tip" (at y = 1), with the clips
"bend" (tip turns 0 to 90 degrees about Z over 1 s, LINEAR) and "steps" (root stands at
y = 0, then 1 from 0.5 s, then 0 from 1 s, STEP). One file with its buffer inline."""
import base64
import json
import math
import os
import struct

HALF = 0.1
positions, joints, indices = [], [], []
# Two boxes stacked: y 0..1 on joint 0, y 1..2 on joint 1 (each with its own corners).
for j, (y0, y1) in enumerate(((0.0, 1.0), (1.0, 2.0))):
    base = len(positions)
    for y in (y0, y1):
        for x, z in ((-HALF, -HALF), (HALF, -HALF), (HALF, HALF), (-HALF, HALF)):
            positions.append((x, y, z))
            joints.append(j)
    for a, b in ((0, 1), (1, 2), (2, 3), (3, 0)):  # four sides, outward (right-handed)
        indices += [base + a, base + 4 + b, base + b, base + a, base + 4 + a, base + 4 + b]
    indices += [base + 4, base + 7, base + 6, base + 4, base + 6, base + 5]  # top
    indices += [base + 0, base + 1, base + 2, base + 0, base + 2, base + 3]  # bottom

blob = bytearray()
views, accessors = [], []


def add(data, component, count, kind, **extra):
    while len(blob) % 4:
        blob.append(0)
    views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data)})
    blob.extend(data)
    accessors.append({"bufferView": len(views) - 1, "componentType": component, "count": count, "type": kind, **extra})
    return len(accessors) - 1


pos = add(b"".join(struct.pack("<3f", *p) for p in positions), 5126, len(positions), "VEC3",
          min=[-HALF, 0, -HALF], max=[HALF, 2, HALF])
jnt = add(b"".join(struct.pack("<4B", j, 0, 0, 0) for j in joints), 5121, len(joints), "VEC4")
wgt = add(b"".join(struct.pack("<4f", 1, 0, 0, 0) for _ in joints), 5126, len(joints), "VEC4")
idx = add(struct.pack("<%dH" % len(indices), *indices), 5123, len(indices), "SCALAR")
ibm = add(struct.pack("<16f", *[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]) +
          struct.pack("<16f", *[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1]), 5126, 2, "MAT4")
bend_t = add(struct.pack("<2f", 0, 1), 5126, 2, "SCALAR", min=[0], max=[1])
s = math.sin(math.radians(45))
bend_v = add(struct.pack("<8f", 0, 0, 0, 1, 0, 0, s, s), 5126, 2, "VEC4")
steps_t = add(struct.pack("<3f", 0, 0.5, 1), 5126, 3, "SCALAR", min=[0], max=[1])
steps_v = add(struct.pack("<9f", 0, 0, 0, 0, 1, 0, 0, 0, 0), 5126, 3, "VEC3")
while len(blob) % 4:
    blob.append(0)

doc = {
    "asset": {"version": "2.0", "generator": "tests/data/skinning/make_bar.py"},
    "scene": 0, "scenes": [{"nodes": [0, 1]}],
    "nodes": [{"name": "bar", "mesh": 0, "skin": 0}, {"name": "root", "children": [2]},
              {"name": "tip", "translation": [0, 1, 0]}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": pos, "JOINTS_0": jnt, "WEIGHTS_0": wgt},
                                "indices": idx, "material": 0}]}],
    "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0.9, 0.8, 0.1, 1]}}],
    "skins": [{"joints": [1, 2], "inverseBindMatrices": ibm, "skeleton": 1}],
    "animations": [
        {"name": "bend", "samplers": [{"input": bend_t, "output": bend_v, "interpolation": "LINEAR"}],
         "channels": [{"sampler": 0, "target": {"node": 2, "path": "rotation"}}]},
        {"name": "steps", "samplers": [{"input": steps_t, "output": steps_v, "interpolation": "STEP"}],
         "channels": [{"sampler": 0, "target": {"node": 1, "path": "translation"}}]}],
    "accessors": accessors, "bufferViews": views,
    "buffers": [{"byteLength": len(blob),
                 "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(blob)).decode()}]}
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "resources", "skinning", "bar.gltf")
with open(out, "w") as f:
    json.dump(doc, f, indent=1)
    f.write("\n")
