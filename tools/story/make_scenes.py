#!/usr/bin/env python3
"""Writes the story's scenes, set-pieces, subtitle and voice templates and text rows.

    python3 tools/story/make_scenes.py        (from the project root)

Places are laid out in metres (Y up, +Z forward) with simple coloured shapes, lights and
fog; docs/story.md tells the story they carry. Output is compact JSON, one object a line,
so that a regenerated scene shows as a readable diff.
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from texts import EXTRA, OBJECTIVES, STORY, T, rows  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
DATA = os.path.join(ROOT, "data")

WALK_SPEED = 2.2
UI_TEXT = [0.93, 0.9, 0.84, 1]
OBJECTIVE_COLOUR = [1, 0.85, 0.35, 1]


def r3(v):
    return [round(x, 3) for x in v]


def obj(name, pos=None, rot=None, scale=None, tag=None, active=None, comps=None, children=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is False:
        o["active"] = False
    if pos is not None:
        o["position"] = r3(pos)
    if rot is not None:
        o["rotation"] = r3(rot)
    if scale is not None:
        o["scale"] = r3(scale)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def mesh(shape, color, emission=None, static=True):
    m = {"type": "MeshRenderer", "mesh": shape, "color": color}
    if emission:
        m["emission"] = emission
    if static:
        m["isStatic"] = True
    return m


def solid(name, pos, size, color, rot=None, shape="box", emission=None):
    """A shape the player cannot pass: its collider is its drawn box."""
    return obj(name, pos, rot, size, comps=[mesh(shape, color, emission), {"type": "BoxCollider"}])


def deco(name, pos, size, color, rot=None, shape="box", emission=None, static=True):
    return obj(name, pos, rot, size, comps=[mesh(shape, color, emission, static)])


def wall(name, pos, size):
    """An unseen boundary."""
    return obj(name, pos, scale=size, comps=[{"type": "BoxCollider"}])


def trigger(name, tag, pos, size, comps=None, children=None, active=None):
    return obj(name, pos, tag=tag, active=active,
               comps=[{"type": "BoxCollider", "size": size, "isTrigger": True}] + (comps or []), children=children)


def light(name, pos, color, intensity, rng, kind="point", rot=None, spot=None, shadows=None):
    l = {"type": "Light", "lightType": kind, "color": color, "intensity": intensity}
    if kind != "directional":
        l["range"] = rng
    if spot:
        l["spotAngle"] = spot
    if shadows:
        l["shadows"] = shadows
    return obj(name, pos, rot, comps=[l])


def rect(amin, amax, pos, size, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def label(name, key, rt, size=30, color=None, active=None, extra=None, tag=None):
    text = T[key] if key in T else key
    return obj(name, tag=tag, active=active, comps=[rt, {"type": "Text", "text": text, "color": color or UI_TEXT, "fontSize": size},
                                                     {"type": "Say", "defaultText": text}] + (extra or []))


def objective(name, key, active=None):
    return label(name, key, rect((0.16, 1), (0.74, 1), (0, -24), (0, 80), (0.5, 1)), 30, OBJECTIVE_COLOUR, active)


def caption(name, key, seconds=6, active=False, clip=None):
    """A line shown under the objective for a few seconds once it is activated."""
    extra = [{"type": "DestroyAfterSeconds", "seconds": seconds}]
    if clip:
        extra.append({"type": "AudioSource", "clip": clip})
    return label(name, key, rect((0.15, 1), (0.85, 1), (0, -120), (0, 110), (0.5, 1)), 28, [1, 1, 1, 1], active, extra)


def button(name, key, target, component, method, arg=None, rt=None, active=None):
    h = {"target": target, "component": component, "method": method}
    if arg is not None:
        h["arg"] = arg
    text = T[key] if key in T else key
    return obj(name, active=active,
               comps=[rt or rect((0.5, 0), (0.5, 0), (0, 120), (360, 90)), {"type": "Image", "color": [0.1, 0.1, 0.1, 0.9]},
                      {"type": "Button", "onClick": [h]}],
               children=[obj(name + "Label", comps=[rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                                    {"type": "Text", "text": text, "color": UI_TEXT, "fontSize": 28},
                                                    {"type": "Say", "defaultText": text}])])


def subtitle_template(name, key, clip):
    return obj(name, tag="PeopleVoice", comps=[
        rect((0.1, 0), (0.9, 0), (0, 60), (0, 120), (0.5, 0)),
        {"type": "Text", "text": T[key], "color": [1, 1, 1, 1], "fontSize": 28},
        {"type": "Say", "defaultText": T[key]},
        {"type": "AudioSource", "clip": clip},
        {"type": "DestroyAfterSeconds", "seconds": 7}])


def render_settings(bg, ambient, fog_density, fog=True):
    rs = {"type": "RenderSettings", "backgroundColor": bg, "ambientColor": ambient, "fog": fog}
    if fog:
        rs.update({"fogColor": [min(1, c * 1.4 + 0.01) for c in bg[:3]] + [1], "fogMode": "exponential",
                   "fogDensity": fog_density})
    return obj("Night", comps=[rs])


def scene_entry(start, rot=(0, 0, 0), extra_starts=()):
    """SceneInit with its loading cover, the inventory store and the start points."""
    out = [obj("SceneInit", comps=[{"type": "SceneInit", "sceneLoadingOverlay": {"ref": "LoadingCover"}}]),
           obj("LoadingCover", comps=[rect((0, 0), (1, 1), (0, 0), (0, 0)), {"type": "Image", "color": [0, 0, 0, 1]}],
               children=[label("LoadingText", "Loading...", rect((0, 0), (1, 1), (0, 0), (0, 0)), 30)]),
           obj("Inventory", comps=[{"type": "SimpleInventory"}]),
           obj("StartPoint1", start, rot)]
    for name, p, r in extra_starts:
        out.append(obj(name, p, r))
    return out


def markers(tags=("CollectibleItem", "Door", "SceneJumper")):
    return [obj("MarkerLayer", comps=[rect((0, 0), (1, 1), (0, 0), (0, 0))]),
            obj("ObjectiveMarkers", comps=[{"type": "BlinkingMarker", "tagsToMark": list(tags),
                                            "spriteObject": {"template": "ObjectiveMarker"},
                                            "markersParent": {"ref": "MarkerLayer"}}])]


def player(pos, rot=(0, 0, 0), torch=True):
    """The walking player: body, feet, sensor (interaction, voices, jumps, killers), camera
    at eye height with a torch; then the on-screen controls and the pause menu, which hand
    their stick and look pad to the rig."""
    cam_children = [obj("PlayerCamera", tag="MainCamera", comps=[{"type": "Camera", "fieldOfView": 62, "farClipPlane": 120}])]
    if torch:
        cam_children.append(light("Torch", (0.2, -0.15, 0.1), [1, 0.93, 0.8, 1], 3.2, 18, "spot", spot=52,
                                  shadows="soft"))
    sensor = [{"type": "SphereCollider", "radius": 0.5, "isTrigger": True},
              {"type": "ObjectPickup", "playerRightHand": {"ref": "PlayerRightHand"}, "dropOffPoint": {"ref": "DropOffPoint"}},
              {"type": "VoiceTriggerSensor"},
              {"type": "SceneJumperDetector"},
              {"type": "JumpscareDetector", "triggerTag": "PlayerKiller"}]
    return [obj("PlayerRig", children=[
        obj("PlayerArmature", pos, rot, comps=[
            {"type": "CharacterController", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0], "stepOffset": 0.3},
            {"type": "WalkingRig", "moveSpeed": WALK_SPEED, "cameraPivot": {"ref": "PlayerCameraPivot"}},
            {"type": "MoxtelCoinsCollector"}],
            children=[obj("PlayerFoot", (0, 0, 0)),
                      obj("PlayerSensor", (0, 0.9, 0), comps=sensor),
                      obj("PlayerRightHand", (0.35, 1.0, 0.4)),
                      obj("DropOffPoint", (0, 0.6, 1.2)),
                      obj("PlayerCameraPivot", (0, 1.6, 0), children=cam_children)])]),
        {"template": "PlayerControls"},
        {"template": "PauseMenu"}]


def ambience(name, clip):
    return obj(name, comps=[{"type": "AudioSource", "clip": clip, "loop": True}])


def subtitles(prefix, times):
    return obj("Subtitles", comps=[{"type": "SubtitleSpawner", "sPrefix": prefix, "sSecond": times}])


def person(name, pos, body, head=(0.85, 0.68, 0.55, 1), yaw=0, height=1.65, face=False, extra=None):
    comps = [{"type": "FaceTowards"}] if face else []
    return obj(name, pos, (0, yaw, 0), comps=(comps + (extra or [])) or None, children=[
        deco(name + "Body", (0, height * 0.38, 0), (0.45, height * 0.38, 0.3), body, shape="capsule", static=False),
        deco(name + "Head", (0, height * 0.88, 0), (0.24, 0.26, 0.24), list(head), shape="sphere", static=False)])


def coin(name, pos, amount=25, recurring=False):
    """A coin to walk into: a gold disc that glints, its trigger a little larger."""
    return obj(name, pos, tag="MoxtelCoin", comps=[
        {"type": "SphereCollider", "radius": 0.6, "isTrigger": True},
        {"type": "MoxtelCoinCollectible", "CoinAmount": amount, "recurring": recurring}],
        children=[deco(name + "Disc", (0, 0, 0), (0.4, 0.06, 0.4), [1, 0.8, 0.2, 1], rot=(90, 0, 0), shape="cylinder",
                       emission=[0.5, 0.35, 0.05], static=False)])


def coin_pair(once, every_visit):
    """A scene's coins: "Coin1" (25) counts once on the device and lies where the player walks;
    "Coin2" (10) comes back on every visit, a little off the way."""
    return [coin("Coin1", once), coin("Coin2", every_visit, amount=10, recurring=True)]


def item(name, pos, model, children=None):
    """A collectible: the trigger reaches 1 m around it; its model glints so it is seen."""
    return obj(name, pos, tag="CollectibleItem",
               comps=[{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": True}],
               children=[model] + (children or []))


def lamp_post(i, x, z, height=4.2, lit=True, color=(1, 0.72, 0.38, 1)):
    parts = [deco(f"LampPole{i}", (x, height / 2, z), (0.12, height / 2, 0.12), [0.25, 0.25, 0.27, 1], shape="cylinder"),
             obj(f"LampCollider{i}", (x, 1, z), scale=(0.25, 2, 0.25), comps=[{"type": "BoxCollider"}]),
             deco(f"LampBulb{i}", (x, height, z), (0.35, 0.18, 0.35), list(color), emission=[1, 0.8, 0.5])]
    if lit:
        parts.append(light(f"Lamp{i}", (x, height - 0.2, z), list(color), 1.1, 11))
    return parts


def house(i, x, z, w=6, d=7, facing=1, wall=(0.62, 0.56, 0.46, 1), window_lit=False):
    """A single-storey village house with a tiled roof and a front terrace."""
    h = 3.0
    front = x - facing * d / 2
    parts = [solid(f"House{i}", (x, h / 2, z), (d, h, w), list(wall)),
             deco(f"Roof{i}", (x, h + 0.5, z), (d + 0.8, 1.0, w + 0.6), [0.42, 0.17, 0.1, 1], rot=(0, 0, 0)),
             deco(f"Terrace{i}", (front - facing * 0.8, 0.08, z), (1.6, 0.16, w * 0.8), [0.45, 0.43, 0.4, 1]),
             deco(f"Door{i}", (front - facing * 0.01, 1.0, z), (0.05, 2.0, 0.9), [0.25, 0.15, 0.08, 1])]
    if window_lit:
        parts.append(deco(f"Window{i}", (front - facing * 0.02, 1.5, z + 1.6), (0.05, 0.8, 1.0), [1, 0.8, 0.45, 1],
                          emission=[0.9, 0.65, 0.3]))
        parts.append(light(f"WindowLight{i}", (front - facing * 0.8, 1.5, z + 1.6), [1, 0.7, 0.4, 1], 0.6, 5))
    return parts


def tree(i, x, z, h=7, r=0.35, canopy=True, colour=(0.22, 0.16, 0.1, 1)):
    parts = [solid(f"Trunk{i}", (x, h / 2, z), (r * 2, h / 2, r * 2), list(colour), shape="cylinder")]
    if canopy:
        parts.append(deco(f"Canopy{i}", (x, h + 0.8, z), (h * 0.55, h * 0.4, h * 0.55), [0.08, 0.14, 0.08, 1], shape="sphere"))
    return parts


def angkot_prop(name, pos, yaw=0):
    """A parked angkot: green and yellow livery, windows, wheels."""
    return obj(name, pos, (0, yaw, 0), comps=[{"type": "BoxCollider", "size": [1.7, 1.9, 4.1], "center": [0, 1.15, 0]}],
               children=[deco(name + "Body", (0, 1.2, 0), (1.7, 1.5, 4.1), [0.1, 0.5, 0.25, 1]),
                         deco(name + "Stripe", (0, 0.75, 0), (1.72, 0.2, 4.12), [0.9, 0.75, 0.1, 1]),
                         deco(name + "Windows", (0, 1.65, 0.3), (1.74, 0.5, 3.0), [0.05, 0.07, 0.09, 1])] +
               [deco(f"{name}Wheel{k}", (sx * 0.75, 0.3, sz * 1.3), (0.6, 0.12, 0.6), [0.05, 0.05, 0.05, 1],
                     rot=(0, 0, 90), shape="cylinder") for k, (sx, sz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)])])


def ghost(name, pos, kind, tag="PlayerKiller", comps=None, yaw=0, active=None, is_trigger=True):
    """Ghosts from our folklore: the kuntilanak (white dress, long black hair) and the
    pocong (a body in a tied white shroud)."""
    if kind == "pocong":
        model = [deco(name + "Shroud", (0, 0.9, 0), (0.55, 0.9, 0.5), [0.86, 0.85, 0.8, 1], shape="capsule", static=False),
                 deco(name + "Face", (0, 1.45, 0.2), (0.22, 0.2, 0.05), [0.25, 0.28, 0.2, 1], static=False),
                 deco(name + "Knot", (0, 1.92, 0), (0.16, 0.16, 0.16), [0.8, 0.8, 0.75, 1], shape="sphere", static=False)]
    else:
        model = [deco(name + "Dress", (0, 0.85, 0), (0.55, 0.85, 0.45), [0.92, 0.92, 0.9, 1], shape="capsule",
                      emission=[0.12, 0.12, 0.14], static=False),
                 deco(name + "Hair", (0, 1.5, 0.05), (0.36, 0.6, 0.3), [0.02, 0.02, 0.02, 1], static=False)]
    return obj(name, pos, (0, yaw, 0), tag=tag, active=active,
               comps=[{"type": "Rigidbody", "isKinematic": True},
                      {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0], "isTrigger": is_trigger}] +
                     (comps or []),
               children=model + [obj(name + "Voice", (0, 1.5, 0), comps=[{"type": "AudioSource", "clip": f"ghosts/{kind}.ogg",
                                                                           "loop": True}])])


def write(path, data):
    full = os.path.join(DATA, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        if "rows" in data:
            f.write('{"rows": [\n')
            f.write(",\n".join("  " + json.dumps(r, ensure_ascii=False) for r in data["rows"]))
            f.write("]}\n")
        elif "objects" in data:
            f.write('{"scene": %s,\n "objects": [\n' % json.dumps(data["scene"]))
            f.write(",\n".join("  " + json.dumps(o, ensure_ascii=False, separators=(",", ":")) for o in data["objects"]))
            f.write("]}\n")
        else:
            f.write(json.dumps(data, ensure_ascii=False, separators=(",", ":")) + "\n")


def templates(prefix, keys, clip_prefix):
    for i, key in enumerate(keys):
        write(f"resources/{prefix}{i}.json", subtitle_template(f"{prefix}{i}".split("/")[-1], key,
                                                               f"voices/{clip_prefix}{i}.ogg"))


# --- IntroScene: the last angkot drops Raka at the foot of the lane ---------------------------

def intro():
    o = scene_entry((0, 0, 2))
    o += [render_settings([0.02, 0.025, 0.045, 1], [0.05, 0.055, 0.08, 1], 0.035),
          light("Moon", (0, 30, 0), [0.45, 0.5, 0.75, 1], 0.14, 0, "directional", rot=(50, 30, 0)),
          ambience("Crickets", "ambience/village-night.ogg"),
          solid("Ground", (0, -0.5, 30), (40, 1, 90), [0.14, 0.13, 0.11, 1]),
          deco("Lane", (0, 0.01, 30), (5, 0.02, 70), [0.2, 0.19, 0.17, 1]),
          wall("BackWall", (0, 2, -6), (20, 4, 1)), wall("LeftWall", (-5.5, 2, 30), (1, 4, 80)),
          wall("RightWall", (5.5, 2, 30), (1, 4, 80)), wall("EndWall", (0, 2, 66), (20, 4, 1))]
    # Fences of bamboo along the lane, houses behind them.
    for k, z in enumerate(range(-4, 62, 6)):
        o.append(deco(f"FenceL{k}", (-4.9, 0.6, z + 3), (0.1, 1.2, 6), [0.4, 0.35, 0.2, 1]))
        o.append(deco(f"FenceR{k}", (4.9, 0.6, z + 3), (0.1, 1.2, 6), [0.4, 0.35, 0.2, 1]))
    for k, (x, z, lit) in enumerate([(-9, 10, True), (9, 18, False), (-9, 40, False), (9, 46, True)]):
        o += house(k, x, z, facing=1 if x > 0 else -1, window_lit=lit)
    o += lamp_post(0, 3.8, 8) + lamp_post(1, -3.8, 26) + lamp_post(2, 3.8, 44)
    # The banyan, and something pale under it.
    o += [solid("Banyan", (-3.2, 4, 32), (2.2, 4, 2.2), [0.2, 0.15, 0.1, 1], shape="cylinder"),
          deco("BanyanCanopy", (-3.2, 9, 32), (9, 5, 9), [0.06, 0.1, 0.06, 1], shape="sphere"),
          ghost("BanyanGhost", (-4.4, 0, 33.5), "kuntilanak", tag="Untagged", yaw=90)]
    # The angkot that brought him, and its driver walking back to it.
    o += [angkot_prop("LastAngkot", (2.6, 0, -1.5)),
          obj("DriverRoute", children=[trigger("DriverWp0", "WalkWp", (1.4, 1, 1.2), [1, 2, 1]),
                                       trigger("DriverWp1", "WalkWpFinish", (1.4, 1, -0.6), [1, 2, 1])]),
          person("Driver", (0.8, 0, 3.5), [0.2, 0.25, 0.4, 1], yaw=180, extra=[
              {"type": "Rigidbody", "isKinematic": True},
              {"type": "CapsuleCollider", "radius": 0.3, "height": 1.7, "center": [0, 0.85, 0]},
              {"type": "WalkPatrol", "WayPointsParent": {"ref": "DriverRoute"}, "MovementSpeed": 0.9},
              {"type": "Animator", "parameters": ["IsIdle"]},
              {"type": "AnimTriggerIdleOnFinish"}])]
    # The boarding house gate at the top of the lane: lit, the brightest thing ahead.
    o += [deco("GatePostL", (-1.8, 1.2, 61), (0.4, 2.4, 0.4), [0.55, 0.52, 0.48, 1]),
          deco("GatePostR", (1.8, 1.2, 61), (0.4, 2.4, 0.4), [0.55, 0.52, 0.48, 1]),
          deco("KosSign", (0, 2.6, 61), (3.2, 0.5, 0.1), [0.9, 0.88, 0.8, 1], emission=[0.5, 0.48, 0.4]),
          light("GateLamp", (0, 3.2, 60), [1, 0.8, 0.5, 1], 1.6, 14),
          solid("KosHouse", (0, 2, 64.5), (14, 4, 2), [0.6, 0.6, 0.55, 1]),
          trigger("KamarKosan", "SceneJumper", (0, 1.2, 61), [3.2, 2.4, 1])]
    o += [subtitles("Subt-", [0.5, 3.5, 7.5, 11.5, 16, 21, 25]), objective("Objective", "obj.kos")]
    o += coin_pair((0, 0.7, 24), (3.4, 0.7, 36))  # on the lane, up to the gate
    o += markers() + player((0, 0, 2))
    write("scenes/IntroScene.json", {"scene": "IntroScene", "objects": o})
    templates("Subt-", ["intro.time", "intro.driver1", "intro.raka1", "intro.driver2", "intro.driver3",
                        "intro.raka2", "intro.mission"], "Subt-")


# --- KamarKosan: Dimas's room in the boarding house ------------------------------------------

def kamar_kosan():
    o = scene_entry((0, 0, -6))
    room = [0.55, 0.6, 0.52, 1]
    o += [render_settings([0.015, 0.018, 0.03, 1], [0.05, 0.05, 0.07, 1], 0.05),
          light("Moon", (0, 30, 0), [0.45, 0.5, 0.75, 1], 0.12, 0, "directional", rot=(50, 200, 0)),
          ambience("Hum", "ambience/kos-night.ogg"),
          solid("Ground", (0, -0.5, 0), (24, 1, 30), [0.16, 0.15, 0.13, 1]),
          # Yard walls.
          solid("YardWallL", (-5, 0.9, -5), (0.3, 1.8, 10), [0.5, 0.48, 0.44, 1]),
          solid("YardWallR", (5, 0.9, -5), (0.3, 1.8, 10), [0.5, 0.48, 0.44, 1]),
          solid("YardWallBack", (0, 0.9, -10), (10, 1.8, 0.3), [0.5, 0.48, 0.44, 1]),
          # The row of rooms; Dimas's is the middle one: 3 x 3.5 m, ceiling 2.8 m.
          solid("FrontWallL", (-3.25, 1.4, 0), (3.5, 2.8, 0.2), room),
          solid("FrontWallR", (3.25, 1.4, 0), (3.5, 2.8, 0.2), room),
          solid("FrontWallTop", (0, 2.45, 0), (3, 0.7, 0.2), room),
          deco("DoorOpen", (-1.05, 1.05, 0.5), (0.05, 2.1, 0.9), [0.35, 0.22, 0.12, 1], rot=(0, 0, 0)),
          solid("RoomWallL", (-1.6, 1.4, 1.75), (0.2, 2.8, 3.5), room),
          solid("RoomWallR", (1.6, 1.4, 1.75), (0.2, 2.8, 3.5), room),
          solid("RoomWallBackL", (-1.0, 1.4, 3.6), (1.0, 2.8, 0.2), room),
          solid("RoomWallBackR", (1.0, 1.4, 3.6), (1.0, 2.8, 0.2), room),
          solid("RoomWallBackLow", (0, 0.5, 3.6), (1.0, 1.0, 0.2), room),
          solid("RoomWallBackHigh", (0, 2.3, 3.6), (1.0, 1.0, 0.2), room),
          deco("WindowGlass", (0, 1.4, 3.62), (1.0, 0.8, 0.02), [0.05, 0.08, 0.16, 1], emission=[0.02, 0.03, 0.08]),
          deco("WindowBar1", (-0.25, 1.4, 3.55), (0.03, 0.8, 0.03), [0.1, 0.1, 0.1, 1]),
          deco("WindowBar2", (0.25, 1.4, 3.55), (0.03, 0.8, 0.03), [0.1, 0.1, 0.1, 1]),
          deco("Ceiling", (0, 2.85, 1.75), (3.4, 0.1, 3.8), [0.7, 0.7, 0.66, 1]),
          deco("Eaves", (0, 2.9, -1), (12, 0.1, 2), [0.42, 0.17, 0.1, 1]),
          # Bed, wardrobe, desk with the laptop, fan.
          solid("Bed", (-1.05, 0.22, 2.4), (0.9, 0.44, 2.0), [0.3, 0.32, 0.5, 1]),
          deco("Pillow", (-1.05, 0.5, 3.15), (0.6, 0.12, 0.35), [0.85, 0.85, 0.8, 1]),
          solid("Wardrobe", (1.2, 0.9, 3.1), (0.6, 1.8, 0.7), [0.2, 0.4, 0.6, 1]),
          solid("Desk", (1.2, 0.37, 1.3), (0.6, 0.74, 1.1), [0.45, 0.3, 0.18, 1]),
          deco("LaptopBase", (1.15, 0.76, 1.4), (0.35, 0.02, 0.26), [0.15, 0.15, 0.16, 1]),
          deco("Fan", (-1.3, 1.1, 0.6), (0.35, 0.35, 0.08), [0.8, 0.8, 0.85, 1], shape="cylinder", rot=(90, 0, 0)),
          deco("Bag", (-0.4, 0.2, 3.1), (0.45, 0.4, 0.3), [0.45, 0.2, 0.15, 1]),
          light("Bulb", (0, 2.6, 1.75), [1, 0.88, 0.65, 1], 1.2, 6),
          light("CorridorLamp", (-3.5, 2.6, -0.9), [1, 0.8, 0.5, 1], 0.8, 7)]
    laptop_screen = deco("LaptopScreen", (1.32, 0.92, 1.4), (0.02, 0.24, 0.34), [0.05, 0.05, 0.07, 1],
                         rot=(0, 0, -10))
    lit_screen = deco("LaptopScreenLit", (1.31, 0.92, 1.4), (0.02, 0.23, 0.33), [0.6, 0.75, 1, 1],
                      rot=(0, 0, -10), emission=[0.5, 0.65, 0.9], static=False)
    lit_screen["active"] = False
    o += [laptop_screen, lit_screen,
          obj("Laptop", (1.15, 0.8, 1.4), comps=[{"type": "LaptopSlideshow", "laptopSlideshow": {"ref": "LaptopSlides"},
                                                  "nextScene": "Interlude"}]),
          item("Angkot Key", (0.95, 0.8, 0.95),
               deco("AngkotKeyModel", (0, 0, 0), (0.12, 0.04, 0.06), [0.95, 0.8, 0.3, 1], emission=[0.5, 0.4, 0.1],
                    static=False),
               [objective("ObjectiveKey", "obj.key")]),
          obj("Angkot Key-Collected", comps=[{"type": "ShowIfCollected", "collectedObjects": [
              {"ref": "LaptopUI"}, {"ref": "LaptopScreenLit"}, {"ref": "KnockCaption"}, {"ref": "LaptopCaption"},
              {"ref": "WindowShadow"}, {"ref": "ObjectiveLaptop"}]}]),
          deco("WindowShadow", (0, 1.3, 3.9), (0.5, 1.4, 0.2), [0.9, 0.9, 0.88, 1], shape="capsule", static=False),
          caption("KnockCaption", "kos.knock", 4, clip="sfx/knock-three.ogg"),
          caption("LaptopCaption", "kos.raka2", 9),
          objective("ObjectiveLaptop", "obj.laptop", active=False),
          obj("LaptopUI", active=False, comps=[rect((0.25, 0.12), (0.75, 0.72), (0, 0), (0, 0)),
                                               {"type": "Image", "color": [0.05, 0.07, 0.12, 0.92]}],
              children=[obj("LaptopSlides", comps=[rect((0, 0.2), (1, 1), (0, 0), (-40, -20))], children=[
                  label(f"Slide{i}", f"slide.{i}", rect((0, 0), (1, 1), (0, 0), (0, 0)), 30) for i in range(1, 6)]),
                  button("LaptopNext", "Next Photo", "Laptop", "LaptopSlideshow", "NextSlide",
                         rt=rect((0.5, 0), (0.5, 0), (0, 20), (360, 80), (0.5, 0)))])]
    o[[x["name"] for x in o].index("WindowShadow")]["active"] = False
    o += [subtitles("KamarKosan/Subt-", [2]), obj("StoryMark", comps=[{"type": "AudioSource", "clip": "sfx/door-creak.ogg"}])]
    o += coin_pair((0, 0.7, -4.6), (3.5, 0.7, -8))  # in the yard, on the way in
    o += markers(("CollectibleItem",)) + player((0, 0, -6))
    write("scenes/KamarKosan.json", {"scene": "KamarKosan", "objects": o})
    templates("KamarKosan/Subt-", ["kos.raka1"], "KamarKosan-Subt-")
    # Back in the room after the key: the shadow waits in the yard.
    write("resources/KamarKosan-Action2.json", obj("KamarKosan-Action2", children=[
        ghost("YardShadow", (3.5, 0, -8.5), "kuntilanak", tag="Untagged", yaw=315),
        caption("KnockAgain", "kos.knock", 5, active=True, clip="sfx/knock-three.ogg")]))


# --- Interlude: the night passes -------------------------------------------------------------

def interlude():
    o = [obj("Camera", (0, 1.6, 0), tag="MainCamera", comps=[{"type": "Camera"}]),
         render_settings([0, 0, 0, 1], [0, 0, 0, 1], 0, fog=False),
         ambience("Gamelan", "music/interlude-gamelan.ogg"),
         subtitles("Interlude/Subt-", [0.5, 4.5, 9, 13]),
         obj("Cutscene", comps=[{"type": "ChangeSceneAfterSeconds", "sceneName": "Kampung", "timer": 17}])]
    write("scenes/Interlude.json", {"scene": "Interlude", "objects": o})
    for i, key in enumerate(["interlude.1", "interlude.2", "interlude.raka", "interlude.3"]):
        t = subtitle_template(f"Subt-{i}", key, f"voices/Interlude-Subt-{i}.ogg")
        t["components"][0] = rect((0.1, 0.4), (0.9, 0.6), (0, 0), (0, 0))
        write(f"resources/Interlude/Subt-{i}.json", t)


# --- Kampung: the village street at midnight -------------------------------------------------

def voice_template(name, key):
    write(f"resources/{name}.json", subtitle_template(name, key, f"voices/{name}.ogg"))


def kampung():
    o = scene_entry((0, 0, 2))
    o += [render_settings([0.02, 0.024, 0.04, 1], [0.045, 0.05, 0.075, 1], 0.032),
          light("Moon", (0, 30, 0), [0.45, 0.5, 0.75, 1], 0.12, 0, "directional", rot=(45, 20, 0)),
          ambience("Crickets", "ambience/village-night.ogg"),
          obj("DogsFarOff", (-40, 2, 60), comps=[{"type": "AudioSource", "clip": "ambience/dogs-far.ogg", "loop": True}]),
          solid("Ground", (0, -0.5, 40), (60, 1, 100), [0.13, 0.13, 0.11, 1]),
          deco("Street", (0, 0.01, 40), (6, 0.02, 90), [0.22, 0.22, 0.23, 1]),
          wall("BackWall", (0, 2, -2), (30, 4, 1)), wall("LeftWall", (-12, 2, 40), (1, 4, 90)),
          wall("RightWall", (12, 2, 40), (1, 4, 90)), wall("EndWall", (0, 2, 86), (30, 4, 1))]
    for k, (x, z, lit) in enumerate([(-9, 6, True), (9, 8, False), (9, 20, True), (-9, 22, False), (-9, 50, True),
                                      (9, 44, False), (9, 66, True), (-9, 66, False)]):
        o += house(k, x, z, facing=1 if x > 0 else -1, window_lit=lit)
    for k, z in enumerate([10, 30, 50, 70]):
        o += lamp_post(k, 3.4 if k % 2 == 0 else -3.4, z)
    # Banana trees between houses.
    for k, (x, z) in enumerate([(-6, 14), (6, 32), (-6, 58), (6, 75)]):
        o += [solid(f"BananaStem{k}", (x, 1.2, z), (0.3, 1.2, 0.3), [0.3, 0.4, 0.15, 1], shape="cylinder"),
              deco(f"BananaLeaves{k}", (x, 2.8, z), (2.2, 0.8, 2.2), [0.15, 0.3, 0.1, 1], shape="sphere")]
    # Coins off the street, between the houses: one once, one every visit.
    o += [coin("Coin1", (-7.5, 0.7, 36)), coin("Coin2", (7.5, 0.7, 56), amount=10, recurring=True)]
    # The coconut stall: green coconuts, a lamp, the seller.
    o += [solid("DeganStall", (-4.6, 0.45, 15), (1.4, 0.9, 2.4), [0.5, 0.35, 0.2, 1]),
          deco("DeganRoof", (-4.6, 2.3, 15), (1.8, 0.1, 2.8), [0.3, 0.5, 0.6, 1])] + \
         [deco(f"Coconut{k}", (-4.6 + (k % 2) * 0.35 - 0.2, 1.05, 14.2 + k * 0.35), (0.32, 0.32, 0.32), [0.2, 0.45, 0.12, 1],
               shape="sphere") for k in range(5)] + \
         [light("DeganLamp", (-4.2, 2.1, 15), [1, 0.85, 0.5, 1], 0.9, 6),
          person("PenjualDegan", (-5.6, 0, 15.2), [0.6, 0.3, 0.2, 1], yaw=90, face=True),
          trigger("VTPenjualDegan", "VoiceTrigger", (-2.2, 1, 15), [3.5, 2, 3])]
    # The phone-credit and phone-repair stall with its hand-painted sign.
    o += [solid("PulsaStall", (4.6, 0.5, 28), (1.4, 1.0, 2.4), [0.7, 0.7, 0.72, 1]),
          deco("PulsaSign", (4.6, 2.2, 28), (0.1, 0.6, 2.2), [0.9, 0.2, 0.2, 1], emission=[0.6, 0.1, 0.1]),
          light("PulsaLamp", (4.1, 2.0, 28), [0.8, 0.9, 1, 1], 0.8, 6),
          person("BakulPulsa", (5.6, 0, 28.2), [0.2, 0.4, 0.3, 1], yaw=270, face=True),
          trigger("VTBakulPulsa", "VoiceTrigger", (2.2, 1, 28), [3.5, 2, 3])]
    # Lik Tun, the old man, under the mosque speaker.
    o += [deco("MosquePole", (-4.6, 3, 42), (0.15, 3, 0.15), [0.3, 0.3, 0.3, 1], shape="cylinder"),
          obj("MosquePoleCollider", (-4.6, 1, 42), scale=(0.3, 2, 0.3), comps=[{"type": "BoxCollider"}]),
          deco("MosqueSpeaker", (-4.6, 5.8, 42), (0.5, 0.5, 0.7), [0.6, 0.6, 0.55, 1]),
          obj("MosqueCrackle", (-4.6, 5.8, 42), comps=[{"type": "AudioSource", "clip": "sfx/mosque-speaker.ogg"}]),
          person("LikTun", (-4.0, 0, 43), [0.45, 0.42, 0.35, 1], yaw=90, face=True, height=1.55),
          trigger("VTLiktun", "VoiceTrigger", (-1.6, 1, 42.5), [3.5, 2, 3])]
    # The satay cart with its smoke, the seller, the depot key.
    o += [solid("SateCart", (4.4, 0.5, 56), (1.2, 1.0, 2.2), [0.75, 0.6, 0.3, 1]),
          deco("SateGrill", (4.0, 1.05, 56), (0.4, 0.1, 1.4), [1, 0.35, 0.1, 1], emission=[1, 0.3, 0.05]),
          deco("SateSmoke", (4.0, 1.9, 56), (0.8, 1.2, 0.8), [0.5, 0.5, 0.5, 0.35], shape="sphere", static=False),
          light("SateGlow", (3.9, 1.4, 56), [1, 0.5, 0.2, 1], 1.0, 6),
          person("PenjualSate", (5.4, 0, 56.5), [0.7, 0.65, 0.55, 1], yaw=270, face=True),
          trigger("VTNgasihKunci", "VoiceTrigger", (1.8, 1, 56), [3.5, 2, 4]),
          item("Important Key 2", (3.7, 1.1, 55.2),
               deco("GateKeyModel", (0, 0, 0), (0.14, 0.04, 0.07), [0.85, 0.85, 0.8, 1], emission=[0.4, 0.4, 0.35],
                    static=False),
               [objective("ObjectiveSate", "obj.sate")]),
          obj("Important Key 2-Collected", comps=[{"type": "ShowIfCollected", "collectedObjects": [
              {"ref": "ObjectiveGate"}, {"ref": "SateCaption"}, {"ref": "KeyCaption"}]}]),
          objective("ObjectiveGate", "obj.gate", active=False),
          caption("SateCaption", "sate.2", 5, clip="voices/sate-2.ogg"),
          caption("KeyCaption", "village.raka", 4)]
    # A pocong hops its round in the side alley: seen, avoided.
    route = [(-10.5, 33), (-6.5, 33), (-6.5, 37), (-10.5, 37)]
    o += [obj("PocongRoute", children=[trigger(f"PocongWp{k}", "WalkWp", (x, 1, z), [1, 2, 1]) for k, (x, z) in enumerate(route)]),
          ghost("AlleyPocong", (-10.5, 0, 35), "pocong", comps=[
              {"type": "WalkPatrol", "WayPointsParent": {"ref": "PocongRoute"}, "isLoop": True, "MovementSpeed": 0.8}])]
    # The angkot depot at the end of the street, behind its locked gate.
    o += [solid("DepotWallL", (-4.5, 1.5, 80), (5, 3, 0.4), [0.45, 0.45, 0.48, 1]),
          solid("DepotWallR", (4.5, 1.5, 80), (5, 3, 0.4), [0.45, 0.45, 0.48, 1]),
          solid("DepotGate", (0, 1.25, 80), (4, 2.5, 0.15), [0.3, 0.35, 0.3, 1]),
          deco("DepotSign", (0, 3.0, 79.8), (4, 0.5, 0.1), [0.9, 0.8, 0.2, 1], emission=[0.5, 0.45, 0.1]),
          light("DepotLamp", (0, 3.4, 78.5), [1, 0.85, 0.55, 1], 1.4, 10),
          angkot_prop("DepotAngkot", (0, 0, 83)),
          trigger("CarDriving", "Door", (0, 1.1, 79.2), [4, 2.2, 2])]
    o += [subtitles("Kampung/Subt-", [1.5])]
    o += markers() + player((0, 0, 2))
    write("scenes/Kampung.json", {"scene": "Kampung", "objects": o})
    templates("Kampung/Subt-", ["village.mosque"], "Kampung-Subt-")
    for name, key in [("VTPenjualDegan1", "degan.1"), ("VTPenjualDegan2", "degan.2"), ("VTBakulPulsa1", "pulsa.1"),
                      ("VTBakulPulsa2", "pulsa.2"), ("VTLiktun1", "liktun.1"), ("VTLiktun2", "liktun.2"),
                      ("VTNgasihKunci1", "sate.1")]:
        voice_template(name, key)


# --- CarDriving: the night road to the tyre-repair house -------------------------------------

def wheel(name, x, z):
    return obj(name, (x, 0.45, z), comps=[{"type": "WheelCollider", "radius": 0.3, "suspensionDistance": 0.25,
                                           "spring": 32000, "damper": 3500, "friction": 1.1}])


def drivable_angkot(pos, yaw=0):
    car = obj("Car", pos, (0, yaw, 0), comps=[
        {"type": "Rigidbody", "mass": 1200, "drag": 0.1, "angularDrag": 0.5, "centerOfMass": [0, 0.55, 0.1]},
        {"type": "BoxCollider", "size": [1.6, 1.4, 3.8], "center": [0, 1.25, 0]},
        {"type": "CarController", "motorForce": 450, "breakForce": 900, "maxSteerAngle": 35,
         "frontLeftWheelCollider": {"ref": "FrontLeftWheelCollider"}, "frontRightWheelCollider": {"ref": "FrontRightWheelCollider"},
         "rearLeftWheelCollider": {"ref": "RearLeftWheelCollider"}, "rearRightWheelCollider": {"ref": "RearRightWheelCollider"},
         "frontLeftWheelTransform": {"ref": "FrontLeftWheel"}, "frontRightWheelTransform": {"ref": "FrontRightWheel"},
         "rearLeftWheelTransform": {"ref": "RearLeftWheel"}, "rearRightWheelTransform": {"ref": "RearRightWheel"}},
        {"type": "JumpscareDetector", "detectionActive": False},
        {"type": "HeadLight", "headLight": {"ref": "HeadLamp"}},
        {"type": "AudioSource", "clip": "sfx/angkot-engine.ogg", "loop": True}],
        children=[wheel("FrontLeftWheelCollider", -0.7, 1.2), wheel("FrontRightWheelCollider", 0.7, 1.2),
                  wheel("RearLeftWheelCollider", -0.7, -1.2), wheel("RearRightWheelCollider", 0.7, -1.2),
                  deco("AngkotBody", (0, 1.25, 0), (1.7, 1.5, 4.1), [0.1, 0.5, 0.25, 1], static=False),
                  deco("AngkotStripe", (0, 0.8, 0), (1.72, 0.2, 4.12), [0.9, 0.75, 0.1, 1], static=False),
                  deco("AngkotWindows", (0, 1.7, 0.3), (1.74, 0.5, 3.0), [0.05, 0.07, 0.09, 1], static=False),
                  deco("AngkotLampL", (-0.6, 0.9, 2.06), (0.2, 0.15, 0.02), [1, 1, 0.9, 1], emission=[1, 1, 0.85],
                       static=False),
                  deco("AngkotLampR", (0.6, 0.9, 2.06), (0.2, 0.15, 0.02), [1, 1, 0.9, 1], emission=[1, 1, 0.85],
                       static=False)] +
                 [obj(n, (x, 0.3, z), children=[deco(n + "Tyre", (0, 0, 0), (0.6, 0.12, 0.6), [0.05, 0.05, 0.05, 1],
                                                     rot=(0, 0, 90), shape="cylinder", static=False)])
                  for n, x, z in [("FrontLeftWheel", -0.7, 1.2), ("FrontRightWheel", 0.7, 1.2),
                                  ("RearLeftWheel", -0.7, -1.2), ("RearRightWheel", 0.7, -1.2)]] +
                 [obj("HeadLamp", (0, 0.9, 2.1), rot=(5, 0, 0), active=False, comps=[
                     {"type": "Light", "lightType": "spot", "color": [1, 0.95, 0.8, 1], "intensity": 30, "range": 45,
                      "spotAngle": 50, "shadows": "soft"}]),
                  trigger("CarEntry", "Car", (0, 1, 0), [3.4, 2.4, 5.2], comps=[
                      {"type": "PlayerCarRig", "carCanvas": {"ref": "CarControls"}, "carCamera": {"ref": "CarCamera"},
                       "getOutPoint": {"ref": "GetOutPoint"}, "startWithCar": True}]),
                  obj("GetOutPoint", (2.2, 0.1, 0.5)),
                  obj("CarLookAhead", (0, 1.2, 8))])
    out = [car, obj("CarCamera", (0, 3.8, -7), tag="MainCamera", comps=[
        {"type": "Camera", "fieldOfView": 60, "farClipPlane": 150},
        {"type": "CamFollowsPlayer", "cameraTarget": {"ref": "Car"}, "dist": [0, 3.8, -7], "lookTarget": {"ref": "CarLookAhead"}}])]
    return out


def car_driving():
    o = scene_entry((3.5, 0, 4), extra_starts=())
    o += [obj("CarPlacer", comps=[{"type": "AngkotPositioner"}]),
          obj("NextStart", comps=[{"type": "SceneStartPointSetter", "targetStartPoint": "StartPoint1"}]),
          render_settings([0.015, 0.018, 0.035, 1], [0.04, 0.045, 0.07, 1], 0.03),
          light("Moon", (0, 30, 0), [0.45, 0.5, 0.75, 1], 0.1, 0, "directional", rot=(40, 10, 0)),
          ambience("Wind", "ambience/road-wind.ogg"),
          solid("Ground", (0, -0.5, 120), (80, 1, 280), [0.12, 0.14, 0.1, 1]),
          deco("Road", (0, 0.01, 120), (7, 0.02, 260), [0.16, 0.16, 0.17, 1]),
          wall("BackWall", (0, 2, -8), (40, 4, 1)), wall("RailL", (-5, 1, 120), (1, 2, 260)),
          wall("RailR", (5, 1, 107), (1, 2, 230)), wall("ShedYardR", (12, 1, 240), (1, 2, 30)),
          wall("EndWall", (0, 2, 252), (40, 4, 1))]
    for k, z in enumerate(range(10, 240, 20)):
        o.append(deco(f"CentreLine{k}", (0, 0.03, z), (0.15, 0.02, 3), [0.85, 0.85, 0.8, 1]))
    rnd = random.Random(7)
    for k, z in enumerate(range(0, 245, 9)):
        for side in (-1, 1):
            if side == 1 and 222 < z < 250:
                continue
            o += tree(f"{k}{'L' if side < 0 else 'R'}", side * (7 + rnd.random() * 5), z + rnd.random() * 4, 6 + rnd.random() * 4)
    # The depot, the tree and what hangs from it: gone when Raka takes the wheel.
    o += [solid("DepotWall", (-6.5, 1.5, 0), (3, 3, 8), [0.45, 0.45, 0.48, 1]),
          deco("HangingBranch", (3.8, 4.2, 14), (3, 0.2, 0.2), [0.2, 0.15, 0.1, 1]),
          obj("KuntiKayang", (4.2, 1.6, 14), children=[
              deco("KuntiKayangDress", (0, 0, 0), (0.5, 0.9, 0.4), [0.92, 0.92, 0.9, 1], shape="capsule",
                   emission=[0.15, 0.15, 0.16], static=False),
              deco("KuntiKayangHair", (0, 0.7, 0.05), (0.34, 0.6, 0.3), [0.02, 0.02, 0.02, 1], static=False),
              deco("KuntiKayangRope", (0, 1.6, 0), (0.03, 1.2, 0.03), [0.6, 0.55, 0.4, 1], static=False)])]
    # Pocong standing in the road: the angkot must swerve around them.
    o += [ghost("RoadPocong1", (-1.8, 0, 90), "pocong", tag="Enemy2", yaw=180, is_trigger=True),
          ghost("RoadPocong2", (1.9, 0, 165), "pocong", tag="Enemy2", yaw=180, is_trigger=True)]
    # Reflector posts on the road edge, the driver's guide in the fog.
    for k, (x, z) in enumerate([(2.8, 70), (2.8, 110), (-2.8, 145), (-2.8, 185), (1.0, 225)]):
        o.append(deco(f"Reflector{k}", (x, 0.5, z), (0.12, 1.0, 0.12), [0.9, 0.9, 0.9, 1], emission=[0.6, 0.5, 0.2]))
    o += [obj("RoadMarkA", (2.2, 0, 82)), obj("RoadMarkB", (-2.2, 0, 158)), obj("ShedStop", (1.5, 0, 228))]
    # The tyre-repair shed beside a fallen tree; the crowbar by a broken motorbike.
    o += [solid("FallenTree", (0, 0.6, 244), (12, 1.2, 1.2), [0.22, 0.16, 0.1, 1]),
          solid("ShedFront", (9.5, 1.6, 228), (5, 3.2, 0.3), [0.45, 0.42, 0.38, 1]),
          solid("Shed", (9.5, 1.6, 236), (5, 3.2, 8), [0.4, 0.38, 0.35, 1]),
          deco("ShedShutter", (6.98, 1.2, 236), (0.05, 2.4, 2.4), [0.35, 0.38, 0.4, 1]),
          deco("TambalBanSign", (6.9, 3.0, 236), (0.1, 0.6, 3.0), [1, 0.5, 0.1, 1], emission=[0.8, 0.35, 0.05]),
          light("ShedLamp", (6.2, 3.0, 236), [1, 0.75, 0.4, 1], 1.6, 12)] + \
         [deco(f"Tyres{k}", (7.3, 0.15 + k * 0.3, 232.5), (0.8, 0.14, 0.8), [0.05, 0.05, 0.05, 1], shape="cylinder")
          for k in range(4)] + \
         [solid("BrokenBike", (4.2, 0.4, 226), (0.5, 0.8, 1.6), [0.5, 0.1, 0.1, 1]),
          item("Crowbar", (4.4, 0.2, 228.5),
               deco("CrowbarModel", (0, 0, 0), (0.06, 0.04, 0.8), [0.6, 0.15, 0.1, 1], emission=[0.3, 0.05, 0.03], static=False),
               [objective("ObjectiveDrive", "obj.drive")]),
          obj("Crowbar-Collected", comps=[{"type": "ShowIfCollected", "collectedObjects": [
              {"ref": "ObjectiveCrowbar"}, {"ref": "CrowbarCaption"}]}]),
          objective("ObjectiveCrowbar", "obj.crowbar", active=False),
          caption("CrowbarCaption", "road.raka2", 5),
          trigger("RumahTambalBan-StartPoint1", "Door", (6.6, 1.1, 236), [1.6, 2.2, 3])]
    o += drivable_angkot((0, 0.03, 4))
    o.append(button("HeadLightButton", "Head Light", "Car", "HeadLight", "ToggleHeadLight",
                    rt=rect((0, 1), (0, 1), (170, -200), (230, 100))))
    o += [subtitles("CarDriving/Subt-", [2.1, 6, 16])] + markers()
    o += coin_pair((4.7, 0.7, 230.6), (-2.5, 0.7, 233))  # by the shed, on the way from the crowbar to the door
    o += player((3.5, 0, 4), torch=True)
    write("scenes/CarDriving.json", {"scene": "CarDriving", "objects": o})
    templates("CarDriving/Subt-", ["road.hanging", "road.raka1", "road.radio"], "CarDriving-Subt-")


# --- RumahTambalBan: inside the tyre-repair shed ---------------------------------------------

def rumah_tambal_ban():
    o = scene_entry((0, 0, 1), extra_starts=())
    dark = [0.3, 0.29, 0.27, 1]
    o += [render_settings([0.01, 0.01, 0.015, 1], [0.05, 0.045, 0.04, 1], 0.04),
          ambience("ShedHum", "ambience/shed-drip.ogg"),
          solid("Floor", (0, -0.5, 4), (8, 1, 10), [0.08, 0.07, 0.06, 1]),
          solid("WallL", (-3, 1.6, 4), (0.3, 3.2, 9), dark), solid("WallR", (3, 1.6, 4), (0.3, 3.2, 9), dark),
          solid("Shutter", (0, 1.6, -0.3), (6, 3.2, 0.3), [0.35, 0.38, 0.4, 1]),
          solid("BackWallL", (-1.9, 1.6, 8.5), (2.2, 3.2, 0.3), dark), solid("BackWallR", (1.9, 1.6, 8.5), (2.2, 3.2, 0.3), dark),
          solid("BackWallTop", (0, 2.75, 8.5), (1.6, 0.9, 0.3), dark),
          deco("Roof", (0, 3.25, 4), (6.4, 0.1, 9.4), [0.3, 0.3, 0.32, 1]),
          deco("OilStain", (0.4, 0.01, 4), (2.5, 0.01, 1.8), [0.02, 0.02, 0.02, 1]),
          light("Bulb", (0, 3.0, 4), [1, 0.8, 0.5, 1], 1.3, 8),
          solid("Workbench", (-2.2, 0.45, 5.5), (1.0, 0.9, 2.4), [0.4, 0.28, 0.15, 1]),
          solid("Compressor", (2.2, 0.4, 6.5), (0.8, 0.8, 1.0), [0.6, 0.15, 0.1, 1]),
          deco("Hose", (1.6, 0.05, 5.5), (0.06, 0.06, 2.0), [0.05, 0.05, 0.05, 1]),
          obj("CompressorSound", (2.2, 0.6, 6.5), comps=[{"type": "AudioSource", "clip": "sfx/compressor.ogg"}])] + \
         [solid(f"TyreStack{k}", (2.3, 0.6, 1.5 + k * 1.3), (0.9, 1.2, 0.9), [0.05, 0.05, 0.05, 1], shape="cylinder")
          for k in range(3)]
    o += [person("TukangTambal", (-1.3, 0, 5.8), [0.35, 0.3, 0.25, 1], yaw=270, face=True),
          item("Silver Key", (-2.1, 1.0, 5.0),
               deco("SilverKeyModel", (0, 0, 0), (0.14, 0.04, 0.07), [0.85, 0.88, 0.95, 1], emission=[0.5, 0.5, 0.55],
                    static=False),
               []),
          obj("Silver Key-Collected", comps=[{"type": "ShowIfCollected", "collectedObjects": [
              {"ref": "PatungPenari-StartPoint1"}, {"ref": "DoorCaption"}, {"ref": "BackDoorOpen"}]}]),
          # The back doorway is dark until the key; the door is used from inside, so the
          # doorway itself stays a wall.
          obj("BackDoorway", (0, 1.15, 8.5), scale=(1.6, 2.3, 0.3), comps=[
              mesh("box", [0.3, 0.2, 0.1, 1]), {"type": "BoxCollider"}]),
          deco("BackDoorOpen", (0.8, 1.05, 9.0), (0.1, 2.1, 1.2), [0.3, 0.2, 0.1, 1], static=False),
          caption("DoorCaption", "tambal.door", 5, clip="sfx/door-creak.ogg"),
          trigger("PatungPenari-StartPoint1", "Door", (0, 1.1, 7.9), [1.6, 2.2, 1.6]),
          objective("Objective", "obj.silver")]
    names = [x["name"] for x in o]
    o[names.index("BackDoorOpen")]["active"] = False
    o[names.index("PatungPenari-StartPoint1")]["active"] = False
    o += [subtitles("RumahTambalBan/Subt-", [2, 6.5, 12, 17])] + markers()
    o += coin_pair((-0.9, 0.7, 2.8), (1.9, 0.7, 5.3))  # by the door, on the way to the workbench; behind the tyres
    o += player((0, 0, 1))
    write("scenes/RumahTambalBan.json", {"scene": "RumahTambalBan", "objects": o})
    templates("RumahTambalBan/Subt-", ["tambal.guy1", "tambal.guy2", "tambal.raka", "tambal.compressor"],
              "RumahTambalBan-Subt-")


# --- PatungPenari: the dancer statue in its clearing -----------------------------------------

def patung_penari():
    o = scene_entry((0, 0, -12))
    o += [obj("CarPlacer", comps=[{"type": "AngkotPositioner"}]),
          render_settings([0.015, 0.02, 0.035, 1], [0.045, 0.05, 0.075, 1], 0.04),
          light("Moon", (0, 30, 0), [0.5, 0.55, 0.8, 1], 0.16, 0, "directional", rot=(60, 0, 0)),
          ambience("Night", "ambience/forest-night.ogg"),
          obj("Gamelan", (0, 1.5, 0), comps=[{"type": "AudioSource", "clip": "music/dancer-gamelan.ogg", "loop": True}]),
          solid("Ground", (0, -0.5, 0), (60, 1, 60), [0.12, 0.15, 0.1, 1]),
          wall("Ring", (0, 2, -16.5), (40, 4, 1))]
    # A ring of trunks around the clearing; a gap to the north is the forest path.
    k = 0
    for a in range(0, 360, 12):
        rad = math.radians(a)
        x, z = math.sin(rad) * 15, math.cos(rad) * 15
        if abs(a) < 20 or a > 340:
            continue
        o += tree(f"Ring{k}", x, z, 8, 0.45)
        k += 1
    for a in range(0, 360, 10):
        rad = math.radians(a)
        if a < 20 or a > 340:
            continue
        o.append(wall(f"RingWall{a}", (math.sin(rad) * 15.5, 2, math.cos(rad) * 15.5), (3, 4, 3)))
    o += [solid("Plinth", (0, 0.5, 2), (1.6, 1.0, 1.6), [0.4, 0.4, 0.42, 1]),
          deco("DancerBody", (0, 1.9, 2), (0.45, 0.9, 0.35), [0.45, 0.44, 0.42, 1], shape="capsule"),
          deco("DancerHead", (0, 2.95, 2), (0.26, 0.28, 0.26), [0.45, 0.44, 0.42, 1], shape="sphere"),
          deco("DancerArm", (0.45, 2.9, 2), (0.1, 0.8, 0.1), [0.45, 0.44, 0.42, 1], rot=(0, 0, -20)),
          light("StatueLight", (0, 0.3, -0.5), [0.6, 0.7, 1, 1], 1.2, 6),
          item("Golden Coin", (0, 1.4, 0.9),
               deco("GoldenCoinModel", (0, 0, 0), (0.14, 0.02, 0.14), [1, 0.8, 0.2, 1], emission=[0.8, 0.6, 0.1],
                    shape="cylinder", rot=(90, 0, 0), static=False),
               [objective("ObjectiveCoin", "obj.coin")]),
          obj("Golden Coin-Collected", comps=[{"type": "ShowIfCollected", "collectedObjects": [
              {"ref": "PenariGhost"}, {"ref": "TurnCaption"}, {"ref": "ObjectiveRun"}]}]),
          ghost("PenariGhost", (-11, 0, -2), "kuntilanak", comps=[
              {"type": "EnemyChasingPlayer", "MovementSpeed": 1.5, "minDistance": 10, "maxDistance": 18,
               "animatedCharacter": {"ref": "PenariGhostModel"}}], active=False),
          # Offerings of flowers and incense beside the plinth; the way round it.
          obj("Sesajen", (-2.6, 0, 1.5), children=[
              deco("SesajenTray", (0, 0.05, 0), (0.6, 0.1, 0.6), [0.3, 0.5, 0.2, 1], shape="cylinder"),
              deco("SesajenFlowers", (0, 0.18, 0), (0.35, 0.15, 0.35), [0.9, 0.85, 0.3, 1], shape="sphere")]),
          caption("TurnCaption", "penari.turn", 4, clip="sfx/stone-grind.ogg"),
          objective("ObjectiveRun", "obj.run", active=False),
          angkot_prop("Car", (-4, 0, -12), 20),
          trigger("Hutan-StartPoint1", "Door", (0, 1.1, 15), [4, 2.2, 1.5]),
          light("PathGlow", (0, 2.5, 15), [0.6, 0.7, 1, 1], 0.8, 8)]
    g = o[[x["name"] for x in o].index("PenariGhost")]
    g["children"].append(obj("PenariGhostModel", comps=[{"type": "Animator", "parameters": ["isChasing"]}]))
    o += [subtitles("PatungPenari/Subt-", [2, 7])] + markers()
    o += coin_pair((0, 0.7, -8), (7, 0.7, -4))  # on the path to the plinth; under the ring of trees
    o += player((0, 0, -12))
    write("scenes/PatungPenari.json", {"scene": "PatungPenari", "objects": o})
    templates("PatungPenari/Subt-", ["penari.1", "penari.raka"], "PatungPenari-Subt-")


# --- Hutan: the forest path to the temple gate -----------------------------------------------

def hutan():
    o = scene_entry((0, 0, 0))
    o += [render_settings([0.008, 0.012, 0.015, 1], [0.035, 0.045, 0.05, 1], 0.05),
          ambience("Forest", "ambience/forest-night.ogg"),
          solid("Ground", (0, -0.5, 50), (40, 1, 120), [0.1, 0.12, 0.08, 1]),
          deco("Path", (0, 0.01, 50), (2.4, 0.02, 100), [0.22, 0.18, 0.13, 1]),
          wall("BackWall", (0, 2, -4), (30, 4, 1)), wall("LeftWall", (-4.5, 2, 50), (1, 4, 110)),
          wall("RightWall", (4.5, 2, 50), (1, 4, 110)), wall("EndWall", (0, 2, 104), (30, 4, 1))]
    rnd = random.Random(11)
    k = 0
    for z in range(-3, 100, 3):
        for side in (-1, 1):
            o += tree(f"F{k}", side * (2.2 + rnd.random() * 2), z + rnd.random() * 2, 11, 0.3 + rnd.random() * 0.2, canopy=False)
            k += 1
            if rnd.random() < 0.5:
                o.append(deco(f"Bamboo{k}", (side * (5 + rnd.random() * 4), 5, z + 1), (0.12, 5, 0.12), [0.3, 0.4, 0.2, 1],
                              shape="cylinder"))
    for k, z in enumerate(range(8, 96, 11)):
        o.append(deco(f"Root{k}", (0.3 * (-1) ** k, 0.06, z), (1.6, 0.12, 0.18), [0.2, 0.14, 0.08, 1], rot=(0, 30 * (-1) ** k, 0)))
    o += [deco("Canopy", (0, 12, 50), (40, 0.5, 120), [0.02, 0.04, 0.02, 1]),
          light("Lantern1", (-1.4, 1.2, 40), [1, 0.6, 0.3, 1], 0.8, 7),
          light("Lantern2", (1.4, 1.2, 75), [1, 0.6, 0.3, 1], 0.8, 7),
          deco("LanternBox1", (-1.4, 1.2, 40), (0.15, 0.25, 0.15), [1, 0.6, 0.3, 1], emission=[1, 0.5, 0.2]),
          deco("LanternBox2", (1.4, 1.2, 75), (0.15, 0.25, 0.15), [1, 0.6, 0.3, 1], emission=[1, 0.5, 0.2])]
    # The pocong behind you, homing on your feet; slower than you walk.
    o += [obj("Pocong", (0, 1, -12), tag="Enemy2", comps=[
              {"type": "Rigidbody", "isKinematic": True}, {"type": "SphereCollider", "radius": 0.5, "isTrigger": True},
              {"type": "enemymover", "enemySpeed": 1.0}],
              children=[deco("PocongShroud", (0, -0.1, 0), (0.55, 0.9, 0.5), [0.86, 0.85, 0.8, 1], shape="capsule", static=False),
                        deco("PocongKnot", (0, 0.95, 0), (0.16, 0.16, 0.16), [0.8, 0.8, 0.75, 1], shape="sphere", static=False),
                        obj("PocongVoice", comps=[{"type": "AudioSource", "clip": "ghosts/pocong.ogg", "loop": True}])])]
    # The temple gate, locked with the silver key.
    o += [solid("GateL", (-2.4, 2, 98), (1.2, 4, 1.2), [0.3, 0.31, 0.3, 1]),
          solid("GateR", (2.4, 2, 98), (1.2, 4, 1.2), [0.3, 0.31, 0.3, 1]),
          deco("GateTop", (0, 4.3, 98), (6, 0.8, 1.2), [0.3, 0.31, 0.3, 1]),
          solid("GateBars", (0, 1.6, 98), (3.6, 3.2, 0.1), [0.5, 0.5, 0.55, 1]),
          light("GateMoon", (0, 6, 96), [0.6, 0.7, 1, 1], 1.4, 12),
          trigger("Candi-StartPoint1", "Door", (0, 1.1, 97), [3.6, 2.2, 1.6]),
          objective("Objective", "obj.run")]
    o += [subtitles("Hutan/Subt-", [2, 7, 20])] + markers()
    o += coin_pair((0, 0.7, 35), (-1.6, 0.7, 70))  # on the forest path; beside it further on
    o += player((0, 0, 0))
    write("scenes/Hutan.json", {"scene": "Hutan", "objects": o})
    templates("Hutan/Subt-", ["hutan.1", "hutan.raka", "hutan.whisper"], "Hutan-Subt-")


# --- Candi: the temple ----------------------------------------------------------------------

def candi():
    o = scene_entry((0, 0, 0))
    stone = [0.28, 0.29, 0.27, 1]
    moss = [0.2, 0.26, 0.18, 1]
    o += [render_settings([0.02, 0.025, 0.04, 1], [0.05, 0.055, 0.08, 1], 0.03),
          light("Moon", (0, 30, 0), [0.5, 0.55, 0.85, 1], 0.2, 0, "directional", rot=(35, 160, 0)),
          ambience("Wind", "ambience/temple-wind.ogg"),
          solid("Ground", (0, -0.5, 25), (60, 1, 70), [0.12, 0.14, 0.1, 1]),
          wall("BackWall", (0, 2, -5), (40, 4, 1)), wall("LeftWall", (-20, 4, 25), (1, 8, 60)),
          wall("RightWall", (20, 4, 25), (1, 8, 60)), wall("EndWall", (0, 4, 55), (40, 8, 1))]
    # Three terraces, 1.5 m each, stairs of 0.25 m rise and 0.3 m run up the middle.
    levels = [(30, 30, 35), (22, 22, 35), (14, 14, 35)]
    for lv, (w, d, cz) in enumerate(levels):
        top = 1.5 * (lv + 1)
        o.append(solid(f"Terrace{lv}", (0, top / 2, cz), (w, top, d), stone if lv % 2 == 0 else moss))
        front = cz - d / 2
        for s in range(6):
            h = 1.5 * lv + 0.25 * (s + 1)
            o.append(solid(f"Step{lv}_{s}", (0, h / 2, front - 1.8 + s * 0.3 + 0.15), (3, h, 0.3), [0.35, 0.35, 0.33, 1]))
        o += [solid(f"StairGateL{lv}", (-2.1, 1.5 * lv + 1.2, front - 1.9), (0.6, 2.4, 0.6), stone),
              solid(f"StairGateR{lv}", (2.1, 1.5 * lv + 1.2, front - 1.9), (0.6, 2.4, 0.6), stone)]
        # Bell-shaped stupas along the terrace edge.
        for k, x in enumerate([-w / 2 + 1.5, w / 2 - 1.5]):
            for kk, z in enumerate([cz - d / 2 + 1.5, cz + d / 2 - 1.5]):
                o += [solid(f"Stupa{lv}_{k}{kk}", (x, top + 1.0, z), (1.8, 1.0, 1.8), [0.33, 0.33, 0.31, 1], shape="sphere"),
                      deco(f"StupaTip{lv}_{k}{kk}", (x, top + 2.3, z), (0.3, 0.5, 0.3), [0.33, 0.33, 0.31, 1], shape="cylinder")]
        o.append(deco(f"Relief{lv}", (-4, top - 0.75, front - 0.02), (4, 0.8, 0.05), [0.38, 0.36, 0.3, 1]))
    top = 4.5
    o += [solid("Shrine", (0, top + 1.5, 36), (5, 3, 5), stone),
          deco("ShrineStupa", (0, top + 4, 36), (3.5, 2.5, 3.5), [0.33, 0.33, 0.31, 1], shape="sphere"),
          deco("StoneDoor", (0, top + 1.1, 33.45), (1.2, 2.2, 0.1), [0.18, 0.18, 0.17, 1]),
          deco("CoinSlot", (0, top + 1.4, 33.38), (0.2, 0.2, 0.02), [1, 0.8, 0.2, 1], emission=[0.8, 0.6, 0.1]),
          light("ShrineGlow", (0, top + 2.5, 32), [1, 0.7, 0.35, 1], 1.5, 10),
          obj("Incense", (1.2, top + 0.3, 33), comps=[{"type": "AudioSource", "clip": "sfx/incense-hiss.ogg", "loop": True}]),
          deco("IncenseSmoke", (1.2, top + 0.9, 33), (0.3, 1.0, 0.3), [0.6, 0.6, 0.6, 0.3], shape="sphere", static=False),
          light("StairTorch", (0, 1.5, 17.5), [1, 0.6, 0.3, 1], 1.2, 9),
          trigger("Dialog17-StartPoint1", "Door", (0, top + 1.1, 32.9), [2.4, 2.2, 1.6]),
          objective("Objective", "obj.top")]
    # The kuntilanak on the first terrace: once she hears you she floats towards you.
    o += [ghost("Kuntilanak", (-11, 1.5, 28), "kuntilanak", comps=[
        {"type": "MoxtelEnemyMover", "Speed": 0.9, "OrSpeed": 2, "WaitTime": 8, "MinDistanceToPlayer": 9}], yaw=90)]
    o += [subtitles("Candi/Subt-", [2, 7, 12])] + markers()
    o += coin_pair((0, 0.7, 8), (-8, 0.7, 10))  # at the foot of the temple; off to the side
    o += player((0, 0, 0))
    write("scenes/Candi.json", {"scene": "Candi", "objects": o})
    templates("Candi/Subt-", ["candi.1", "candi.raka", "candi.relief"], "Candi-Subt-")


# --- Dialog17: the room at the top -----------------------------------------------------------

DIALOG = ["d17.1", "d17.dimas", "d17.raka1", "d17.old1", "d17.old2", "d17.driver1", "d17.driver2", "d17.raka2",
          "d17.raka3", "d17.2"]


def dialog17():
    o = [obj("SceneInit", comps=[{"type": "SceneInit", "sceneLoadingOverlay": {"ref": "LoadingCover"}}]),
         obj("LoadingCover", comps=[rect((0, 0), (1, 1), (0, 0), (0, 0)), {"type": "Image", "color": [0, 0, 0, 1]}]),
         obj("StartPoint1", (0, 0, 0)),
         obj("PlayerArmature", (0, 0, 0), children=[
             obj("DialogCamera", (0, 1.5, 0), (5, 0, 0), tag="MainCamera", comps=[{"type": "Camera", "fieldOfView": 55}])]),
         render_settings([0.02, 0.015, 0.01, 1], [0.08, 0.06, 0.05, 1], 0.05),
         ambience("Room", "ambience/shrine-room.ogg"),
         deco("Floor", (0, -0.05, 4), (6, 0.1, 6), [0.3, 0.28, 0.25, 1]),
         deco("BackWall", (0, 1.5, 6.5), (6, 3, 0.2), [0.35, 0.3, 0.25, 1]),
         light("Candle", (0.5, 1.2, 4.5), [1, 0.7, 0.35, 1], 1.4, 7),
         person("DimasFigure", (-0.6, 0, 4.5), [0.2, 0.3, 0.55, 1], yaw=180),
         person("OldManFigure", (0.9, 0, 5.2), [0.45, 0.42, 0.35, 1], yaw=200, height=1.55),
         obj("Dialogue", comps=[{"type": "DialogSystem", "dTexts": [{"ref": f"Page{i}"} for i in range(len(DIALOG))]}]),
         obj("DialogPanel", comps=[rect((0.05, 0.05), (0.95, 0.4), (0, 0), (0, 0)), {"type": "Image", "color": [0, 0, 0, 0.75]}],
             children=[label(f"Page{i}", key, rect((0, 0.3), (1, 1), (0, 0), (-60, -20)), 32) for i, key in enumerate(DIALOG)] +
                      [button("NextButton", "Continue", "Dialogue", "DialogSystem", "ShowNext",
                              rt=rect((1, 0), (1, 0), (-30, 20), (300, 80), (1, 0))),
                       button("PrevButton", "Back", "Dialogue", "DialogSystem", "ShowPrev",
                              rt=rect((0, 0), (0, 0), (30, 20), (300, 80), (0, 0))),
                       button("SkipButton", "Skip Dialog", "Dialogue", "DialogSystem", "SkipDialog", "Ending",
                              rt=rect((0.5, 0), (0.5, 0), (0, 20), (300, 80), (0.5, 0)))])]
    # The last page carries its own way on, in place of the next button.
    last = o[-1]["children"][len(DIALOG) - 1]
    last["children"] = [button("EndButton", "Continue", "Dialogue", "DialogSystem", "SkipDialog", "Ending",
                               rt=rect((0.5, 1), (0.5, 1), (0, 40), (300, 80), (0.5, 0)))]
    write("scenes/Dialog17.json", {"scene": "Dialog17", "objects": o})


# --- Ending, Jumpscare, YouDied --------------------------------------------------------------

def screen(name, lines, buttons, next_scene=None, timer=0, extra=None):
    o = [obj("Camera", (0, 1.6, 0), tag="MainCamera", comps=[{"type": "Camera"}]),
         render_settings([0, 0, 0, 1], [0, 0, 0, 1], 0, fog=False),
         obj("MenuHandler", comps=[{"type": "ButtonClicks"}])]
    o += extra or []
    for i, (key, y, size, colour) in enumerate(lines):
        o.append(label(f"Line{i}", key, rect((0.1, y), (0.9, y), (0, 0), (0, 140)), size, colour))
    o += buttons
    if next_scene:
        o.append(obj("Return", comps=[{"type": "ChangeSceneAfterSeconds", "sceneName": next_scene, "timer": timer}]))
    write(f"scenes/{name}.json", {"scene": name, "objects": o})


def endings():
    screen("Ending", [("end.1", 0.7, 34, UI_TEXT), ("end.2", 0.55, 34, UI_TEXT), ("To be continued", 0.38, 48, [0.8, 0.2, 0.15, 1])],
           [button("MainMenuButton", "Main Menu", "MenuHandler", "ButtonClicks", "OpenScene", "MainMenu",
                   rt=rect((0.5, 0), (0.5, 0), (0, 120), (360, 90)))],
           "MainMenu", 30, [ambience("Gamelan", "music/ending-gamelan.ogg")])
    face = [obj("Face", (0, 1.6, 1.3), (0, 180, 0), children=[
        deco("FaceSkin", (0, 0, 0), (0.7, 0.9, 0.5), [0.9, 0.9, 0.86, 1], shape="sphere", emission=[0.4, 0.4, 0.38], static=False),
        deco("EyeL", (-0.15, 0.1, -0.22), (0.12, 0.1, 0.05), [0, 0, 0, 1], shape="sphere", static=False),
        deco("EyeR", (0.15, 0.1, -0.22), (0.12, 0.1, 0.05), [0, 0, 0, 1], shape="sphere", static=False),
        deco("Mouth", (0, -0.2, -0.2), (0.25, 0.15, 0.05), [0.2, 0, 0, 1], shape="sphere", static=False),
        deco("HairL", (-0.35, 0.1, 0.05), (0.2, 1.4, 0.5), [0.02, 0.02, 0.02, 1], static=False),
        deco("HairR", (0.35, 0.1, 0.05), (0.2, 1.4, 0.5), [0.02, 0.02, 0.02, 1], static=False)]),
        light("UnderLight", (0, 0.6, 0.7), [0.9, 0.95, 1, 1], 2.5, 4, "spot", rot=(-60, 0, 0), spot=70),
        obj("Scream", comps=[{"type": "AudioSource", "clip": "jumpscare/scream.ogg"}])]
    screen("Jumpscare", [("scare", 0.12, 40, [0.9, 0.1, 0.1, 1])], [], "YouDied", 2.5, face)
    screen("YouDied", [("You Died", 0.72, 64, [0.85, 0.1, 0.1, 1]), ("died.hint", 0.55, 30, UI_TEXT)],
           [button("PlayAgainButton", "Play Again", "MenuHandler", "ButtonClicks", "PlayTheGame",
                   rt=rect((0.5, 0.3), (0.5, 0.3), (-220, 0), (380, 100))),
            button("MainMenuButton", "Main Menu", "MenuHandler", "ButtonClicks", "OpenScene", "MainMenu",
                   rt=rect((0.5, 0.3), (0.5, 0.3), (220, 0), (380, 100)))],
           extra=[ambience("Drone", "ambience/death-drone.ogg")])


def main():
    intro()
    kamar_kosan()
    interlude()
    kampung()
    car_driving()
    rumah_tambal_ban()
    patung_penari()
    hutan()
    candi()
    dialog17()
    endings()
    write("texts/story.json", rows(STORY))
    write("texts/objectives.json", rows(OBJECTIVES))
    write("texts/story-extra.json", rows(EXTRA))


if __name__ == "__main__":
    main()
