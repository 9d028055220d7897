"""Low-poly meshes built from boxes, cylinders, cones and spheres, written as binary glTF.

Every part has one flat colour (a glTF material with a base colour factor); parts of the
same colour are merged into one primitive so a model costs one draw per colour. Geometry is
written right-handed (glTF's own space): +Y up, the model's front faces +Z.
"""
import json
import math
import struct


class Mesh:
    def __init__(self):
        self.parts = {}  # colour (r, g, b, a) -> (positions, normals, indices)

    def _part(self, color):
        key = tuple(round(c, 3) for c in (list(color) + [1.0])[:4])
        return self.parts.setdefault(key, ([], [], []))

    def tri_fan(self, color, ring, normal):
        pos, nor, idx = self._part(color)
        base = len(pos)
        pos.extend(ring)
        nor.extend([normal] * len(ring))
        for i in range(1, len(ring) - 1):
            idx.extend([base, base + i, base + i + 1])

    def quad(self, color, a, b, c, d):
        """Corners counter-clockwise seen from the front (right-handed)."""
        n = _normal(a, b, c)
        self.tri_fan(color, [a, b, c, d], n)

    def box(self, color, center, size, rot_y=0.0, rot_x=0.0, rot_z=0.0):
        cx, cy, cz = center
        hx, hy, hz = (s / 2 for s in size)
        corners = [(x, y, z) for x in (-hx, hx) for y in (-hy, hy) for z in (-hz, hz)]

        def p(i):
            x, y, z = _rotate(corners[i], rot_x, rot_y, rot_z)
            return (x + cx, y + cy, z + cz)

        # corner index = 4*ix + 2*iy + iz
        faces = [(4, 6, 7, 5), (0, 1, 3, 2), (2, 3, 7, 6), (0, 4, 5, 1), (1, 5, 7, 3), (0, 2, 6, 4)]
        for f in faces:
            self.quad(color, *(p(i) for i in f))

    def cylinder(self, color, center, radius, height, sides=8, top_radius=None, caps=True, rot_x=0.0, rot_z=0.0):
        """Along Y from center - height/2 to center + height/2; a cone when top_radius is 0."""
        top = radius if top_radius is None else top_radius
        cx, cy, cz = center
        h = height / 2

        def at(r, y, i):
            a = 2 * math.pi * i / sides
            x, yy, z = _rotate((r * math.cos(a), y, r * math.sin(a)), rot_x, 0.0, rot_z)
            return (x + cx, yy + cy, z + cz)

        for i in range(sides):
            a, b = at(radius, -h, i), at(radius, -h, i + 1)
            c, d = at(top, h, i + 1), at(top, h, i)
            if top > 1e-6:
                self.quad(color, a, d, c, b)
            else:
                pos, nor, idx = self._part(color)
                n = _normal(a, d, b)
                base = len(pos)
                pos.extend([a, d, b])
                nor.extend([n] * 3)
                idx.extend([base, base + 1, base + 2])
        if caps:
            bottom = [at(radius, -h, i) for i in range(sides)]
            self.tri_fan(color, bottom, _normal(bottom[0], bottom[1], bottom[2]))
            if top > 1e-6:
                ring = [at(top, h, i) for i in reversed(range(sides))]
                self.tri_fan(color, ring, _normal(ring[0], ring[1], ring[2]))

    def sphere(self, color, center, radius, rings=5, sides=8, scale=(1, 1, 1)):
        cx, cy, cz = center
        pos, nor, idx = self._part(color)
        base = len(pos)
        for r in range(rings + 1):
            phi = math.pi * r / rings
            for s in range(sides + 1):
                th = 2 * math.pi * s / sides
                n = (math.sin(phi) * math.cos(th), math.cos(phi), math.sin(phi) * math.sin(th))
                pos.append((cx + radius * scale[0] * n[0], cy + radius * scale[1] * n[1], cz + radius * scale[2] * n[2]))
                nor.append(n)
        for r in range(rings):
            for s in range(sides):
                a = base + r * (sides + 1) + s
                b = a + sides + 1
                idx.extend([a, a + 1, b, a + 1, b + 1, b])

    def triangle_count(self):
        return sum(len(p[2]) // 3 for p in self.parts.values())


def _rotate(v, rx, ry, rz):
    x, y, z = v
    if rz:
        c, s = math.cos(rz), math.sin(rz)
        x, y = x * c - y * s, x * s + y * c
    if rx:
        c, s = math.cos(rx), math.sin(rx)
        y, z = y * c - z * s, y * s + z * c
    if ry:
        c, s = math.cos(ry), math.sin(ry)
        x, z = x * c + z * s, -x * s + z * c
    return (x, y, z)


def _normal(a, b, c):
    u = [b[i] - a[i] for i in range(3)]
    v = [c[i] - a[i] for i in range(3)]
    n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    length = math.sqrt(sum(x * x for x in n)) or 1.0
    return tuple(x / length for x in n)


def write_glb(path, mesh, name):
    blob = bytearray()
    views, accessors, primitives, materials = [], [], [], []

    def add_view(data, target):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": target})
        blob.extend(data)
        return len(views) - 1

    for color, (pos, nor, idx) in mesh.parts.items():
        if not idx:
            continue
        vp = add_view(b"".join(struct.pack("<3f", *p) for p in pos), 34962)
        lo = [min(p[i] for p in pos) for i in range(3)]
        hi = [max(p[i] for p in pos) for i in range(3)]
        accessors.append({"bufferView": vp, "componentType": 5126, "count": len(pos), "type": "VEC3", "min": lo, "max": hi})
        pa = len(accessors) - 1
        vn = add_view(b"".join(struct.pack("<3f", *n) for n in nor), 34962)
        accessors.append({"bufferView": vn, "componentType": 5126, "count": len(nor), "type": "VEC3"})
        na = len(accessors) - 1
        wide = len(pos) > 65535
        vi = add_view(struct.pack("<%d%s" % (len(idx), "I" if wide else "H"), *idx), 34963)
        accessors.append({"bufferView": vi, "componentType": 5125 if wide else 5123, "count": len(idx), "type": "SCALAR"})
        materials.append({"pbrMetallicRoughness": {"baseColorFactor": list(color), "metallicFactor": 0.0, "roughnessFactor": 0.9}})
        primitives.append({"attributes": {"POSITION": pa, "NORMAL": na}, "indices": len(accessors) - 1,
                           "material": len(materials) - 1})
    while len(blob) % 4:
        blob.append(0)
    doc = {"asset": {"version": "2.0", "generator": "kumbaring tools/assets"},
           "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"name": name, "mesh": 0}],
           "meshes": [{"name": name, "primitives": primitives}], "materials": materials,
           "accessors": accessors, "bufferViews": views, "buffers": [{"byteLength": len(blob)}]}
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * ((4 - len(text) % 4) % 4)
    total = 12 + 8 + len(text) + 8 + len(blob)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, total))
        f.write(struct.pack("<II", len(text), 0x4E4F534A) + text)
        f.write(struct.pack("<II", len(blob), 0x004E4942) + bytes(blob))
