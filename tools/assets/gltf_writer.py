"""Low-poly meshes built from boxes, cylinders, cones and spheres, written as binary glTF.

Every part has one flat colour; the colours are drawn from a small palette image embedded
in the file, so a whole model is one primitive with one material: one draw. Geometry is
written right-handed (glTF's own space): +Y up, the model's front faces +Z.

A figure can be skinned: every shape follows the joint chosen with Mesh.use_joint when it
was added (rigidly, weight 1), and write_glb writes the Skeleton and its clips with it.
"""
import json
import math
import struct

from textures import png_bytes


class Mesh:
    def __init__(self):
        self.parts = {}  # colour (r, g, b, a) -> (positions, normals, indices)
        self.joints = {}  # colour -> the joint of every vertex
        self._joint = 0

    def use_joint(self, joint):
        """Shapes added from now on follow `joint` (an index into the skeleton's joints)."""
        self._sync()
        self._joint = joint

    def _sync(self):
        for key, (pos, _, _) in self.parts.items():
            js = self.joints.setdefault(key, [])
            js.extend([self._joint] * (len(pos) - len(js)))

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


PALETTE_GRID = 8   # colours per row of the palette image
PALETTE_BLOCK = 8  # texels a colour covers each way: mipmaps keep colours apart down to 8x8


def palette_png(colors):
    """A square image with one flat block per colour, and the UV of each block's centre."""
    size = PALETTE_GRID * PALETTE_BLOCK
    if len(colors) > PALETTE_GRID * PALETTE_GRID:
        raise ValueError("a model may use at most %d colours" % (PALETTE_GRID * PALETTE_GRID))

    def pixel(x, y):
        i = (y // PALETTE_BLOCK) * PALETTE_GRID + x // PALETTE_BLOCK
        c = colors[i] if i < len(colors) else (0, 0, 0, 1)
        return tuple(round(255 * v) for v in c)

    uvs = [(((i % PALETTE_GRID) + 0.5) / PALETTE_GRID, ((i // PALETTE_GRID) + 0.5) / PALETTE_GRID)
           for i in range(len(colors))]
    return png_bytes(size, size, pixel), uvs


class Skeleton:
    """Joints given by name, parent index (-1 for the root) and the point they turn about
    in the figure's rest pose; clips are {name: [(joint, path, times, values)]} with path
    "rotation" (x, y, z, w quaternions) or "translation" (offsets added to the rest place)."""

    def __init__(self, joints):
        self.joints = joints
        self.clips = {}

    def rest_translation(self, j):
        _, parent, head = self.joints[j]
        if parent < 0:
            return list(head)
        return [head[i] - self.joints[parent][2][i] for i in range(3)]


def write_glb(path, mesh, name, skeleton=None):
    """One primitive, one material: the colours live in a small palette image, so the whole
    model is a single draw. With a skeleton, the primitive is skinned and its clips are
    the file's animations."""
    mesh._sync()
    colors = [c for c, part in mesh.parts.items() if part[2]]
    image, uvs = palette_png(colors)
    pos, nor, uv, idx, jnt = [], [], [], [], []
    for color, coord in zip(colors, uvs):
        p, n, i = mesh.parts[color]
        base = len(pos)
        pos.extend(p)
        nor.extend(n)
        uv.extend([coord] * len(p))
        idx.extend(base + k for k in i)
        jnt.extend(mesh.joints.get(color, [0] * len(p)))

    blob = bytearray()
    views, accessors = [], []

    def add_view(data, target=None):
        while len(blob) % 4:
            blob.append(0)
        view = {"buffer": 0, "byteOffset": len(blob), "byteLength": len(data)}
        if target:
            view["target"] = target
        views.append(view)
        blob.extend(data)
        return len(views) - 1

    def add_accessor(view, component, count, kind, **extra):
        accessors.append({"bufferView": view, "componentType": component, "count": count, "type": kind, **extra})
        return len(accessors) - 1

    lo = [min(p[i] for p in pos) for i in range(3)]
    hi = [max(p[i] for p in pos) for i in range(3)]
    pa = add_accessor(add_view(b"".join(struct.pack("<3f", *p) for p in pos), 34962), 5126, len(pos), "VEC3",
                      min=lo, max=hi)
    na = add_accessor(add_view(b"".join(struct.pack("<3f", *n) for n in nor), 34962), 5126, len(nor), "VEC3")
    ta = add_accessor(add_view(b"".join(struct.pack("<2f", *t) for t in uv), 34962), 5126, len(uv), "VEC2")
    wide = len(pos) > 65535
    ia = add_accessor(add_view(struct.pack("<%d%s" % (len(idx), "I" if wide else "H"), *idx), 34963),
                      5125 if wide else 5123, len(idx), "SCALAR")
    attributes = {"POSITION": pa, "NORMAL": na, "TEXCOORD_0": ta}
    nodes = [{"name": name, "mesh": 0}]
    extra = {}
    if skeleton:
        attributes["JOINTS_0"] = add_accessor(
            add_view(b"".join(struct.pack("<4B", j, 0, 0, 0) for j in jnt), 34962), 5121, len(jnt), "VEC4")
        attributes["WEIGHTS_0"] = add_accessor(
            add_view(b"".join(struct.pack("<4f", 1, 0, 0, 0) for _ in jnt), 34962), 5126, len(jnt), "VEC4")
        first = len(nodes)
        for j, (joint_name, parent, head) in enumerate(skeleton.joints):
            node = {"name": joint_name, "translation": skeleton.rest_translation(j)}
            children = [first + c for c, (_, p, _) in enumerate(skeleton.joints) if p == j]
            if children:
                node["children"] = children
            nodes.append(node)
        nodes[0]["skin"] = 0
        # Column-major inverse bind matrices: each joint's rest place moved back to the origin.
        ibm = b"".join(struct.pack("<16f", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -h[0], -h[1], -h[2], 1)
                       for _, _, h in skeleton.joints)
        skin = {"joints": [first + j for j in range(len(skeleton.joints))],
                "skeleton": first, "inverseBindMatrices": add_accessor(add_view(ibm), 5126, len(skeleton.joints), "MAT4")}
        extra["skins"] = [skin]
        animations = []
        for clip_name, channels in skeleton.clips.items():
            samplers, chans = [], []
            for joint, path_kind, times, values in channels:
                ta_ = add_accessor(add_view(struct.pack("<%df" % len(times), *times)), 5126, len(times), "SCALAR",
                                   min=[min(times)], max=[max(times)])
                if path_kind == "translation":
                    rest = skeleton.rest_translation(joint)
                    values = [[rest[i] + v[i] for i in range(3)] for v in values]
                width = len(values[0])
                va = add_accessor(add_view(b"".join(struct.pack("<%df" % width, *v) for v in values)), 5126,
                                  len(values), "VEC%d" % width)
                samplers.append({"input": ta_, "output": va, "interpolation": "LINEAR"})
                chans.append({"sampler": len(samplers) - 1, "target": {"node": first + joint, "path": path_kind}})
            animations.append({"name": clip_name, "samplers": samplers, "channels": chans})
        extra["animations"] = animations
    image_view = add_view(image)
    while len(blob) % 4:
        blob.append(0)
    scene_nodes = [0] + ([len(nodes) - len(skeleton.joints)] if skeleton else [])
    doc = {"asset": {"version": "2.0", "generator": "kumbaring tools/assets"},
           "scene": 0, "scenes": [{"nodes": scene_nodes}], "nodes": nodes,
           "meshes": [{"name": name, "primitives": [
               {"attributes": attributes, "indices": ia, "material": 0}]}],
           "materials": [{"name": name, "pbrMetallicRoughness": {
               "baseColorFactor": [1, 1, 1, 1], "baseColorTexture": {"index": 0},
               "metallicFactor": 0.0, "roughnessFactor": 0.9}}],
           "textures": [{"sampler": 0, "source": 0}],
           "samplers": [{"magFilter": 9728, "minFilter": 9986}],
           "images": [{"bufferView": image_view, "mimeType": "image/png"}],
           "accessors": accessors, "bufferViews": views, "buffers": [{"byteLength": len(blob)}], **extra}
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * ((4 - len(text) % 4) % 4)
    total = 12 + 8 + len(text) + 8 + len(blob)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, total))
        f.write(struct.pack("<II", len(text), 0x4E4F534A) + text)
        f.write(struct.pack("<II", len(blob), 0x004E4942) + bytes(blob))
