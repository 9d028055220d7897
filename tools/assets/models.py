"""The game's figures and props as low-poly glTF models (1 unit = 1 metre, feet at y = 0,
front towards +Z)."""
import math

from gltf_writer import Mesh, Skeleton

SKIN = (0.55, 0.38, 0.26)
SKIN_PALE = (0.78, 0.74, 0.70)
BLACK_HAIR = (0.04, 0.03, 0.03)
WHITE_CLOTH = (0.88, 0.87, 0.82)


# The figures' skeleton: hips at the root, a spine of three, the head on a neck, arms of
# two parts from the chest, legs of three from the hips. Joint indices:
HIPS, SPINE, CHEST, NECK, HEAD = 0, 1, 2, 3, 4
ARM_L, FOREARM_L, ARM_R, FOREARM_R = 5, 6, 7, 8
THIGH_L, SHIN_L, FOOT_L, THIGH_R, SHIN_R, FOOT_R = 9, 10, 11, 12, 13, 14


def figure_skeleton(hip_y, chest_y, shoulder_y, neck_y, shoulder_x, hip_x, knee_y, ankle_y=0.08, elbow_drop=0.28):
    """The 15 joints of a standing figure, placed at its hips, chest, shoulders and knees."""
    return Skeleton([
        ("hips", -1, (0, hip_y, 0)),
        ("spine", HIPS, (0, hip_y + 0.15, 0)),
        ("chest", SPINE, (0, chest_y, 0)),
        ("neck", CHEST, (0, neck_y, 0)),
        ("head", NECK, (0, neck_y + 0.08, 0)),
        ("arm.L", CHEST, (shoulder_x, shoulder_y, 0)),
        ("forearm.L", ARM_L, (shoulder_x, shoulder_y - elbow_drop, 0)),
        ("arm.R", CHEST, (-shoulder_x, shoulder_y, 0)),
        ("forearm.R", ARM_R, (-shoulder_x, shoulder_y - elbow_drop, 0)),
        ("thigh.L", HIPS, (hip_x, hip_y, 0)),
        ("shin.L", THIGH_L, (hip_x, knee_y, 0)),
        ("foot.L", SHIN_L, (hip_x, ankle_y, 0)),
        ("thigh.R", HIPS, (-hip_x, hip_y, 0)),
        ("shin.R", THIGH_R, (-hip_x, knee_y, 0)),
        ("foot.R", SHIN_R, (-hip_x, ankle_y, 0)),
    ])


def _quat(x=0.0, y=0.0, z=0.0):
    """Degrees about X, then Y, then Z (each about the figure's own axes) as x, y, z, w."""
    def axis(deg, i):
        h = math.radians(deg) / 2
        q = [0.0, 0.0, 0.0, math.cos(h)]
        q[i] = math.sin(h)
        return q

    def mul(a, b):
        ax, ay, az, aw = a
        bx, by, bz, bw = b
        return [aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
                aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz]

    return [round(v, 6) for v in mul(mul(axis(z, 2), axis(y, 1)), axis(x, 0))]


def _cycle(period, keys=8):
    return [round(period * i / keys, 4) for i in range(keys + 1)]


def _swing(joint, period, amplitude, phase=0.0, bias=0.0, axis="x", keys=8):
    """A rotation channel swinging `amplitude` degrees either side of `bias`, once a period."""
    times = _cycle(period, keys)
    values = [_quat(**{axis: bias + amplitude * math.sin(2 * math.pi * (i / keys) + phase)}) for i in range(keys + 1)]
    return (joint, "rotation", times, values)


def _bob(joint, period, height, cycles=1, keys=8, forward=0.0):
    """A translation channel bobbing up by `height` `cycles` times a period (steps)."""
    times = _cycle(period, keys)
    values = [[0.0, round(height * abs(math.sin(math.pi * cycles * i / keys)), 5), forward] for i in range(keys + 1)]
    return (joint, "translation", times, values)


def _knee(joint, period, amplitude, phase=0.0, keys=8):
    """A knee bending only backwards, most while its leg swings forward."""
    times = _cycle(period, keys)
    values = [_quat(x=amplitude * max(0.0, math.sin(2 * math.pi * (i / keys) + phase))) for i in range(keys + 1)]
    return (joint, "rotation", times, values)


def walking_clips(sk, stride=1.0, hop=False):
    """idle, walk and run for a figure on two legs (a negative angle about X swings a limb forward)."""
    sk.clips["idle"] = [
        _swing(CHEST, 3.0, 1.5), _swing(HEAD, 3.0, 4, phase=1.0, axis="y"),
        _swing(ARM_L, 3.0, 2, bias=0, axis="z"), _swing(ARM_R, 3.0, -2, axis="z"), _bob(HIPS, 3.0, 0.008, cycles=2)]
    for clip, period, legs, arms, lean, bob in (("walk", 1.0, 24, 20, 3, 0.03), ("run", 0.6, 42, 45, 12, 0.07)):
        legs *= stride
        sk.clips[clip] = [
            _swing(THIGH_L, period, legs), _swing(THIGH_R, period, legs, phase=math.pi),
            _knee(SHIN_L, period, legs * 1.2, phase=math.pi), _knee(SHIN_R, period, legs * 1.2),
            _swing(ARM_L, period, arms, phase=math.pi), _swing(ARM_R, period, arms),
            _swing(FOREARM_L, period, arms * 0.4, bias=-arms * 0.6, phase=math.pi),
            _swing(FOREARM_R, period, arms * 0.4, bias=-arms * 0.6),
            _swing(SPINE, period / 2, 1.5, bias=lean), _bob(HIPS, period, bob, cycles=2)]
    return sk


def person(shirt, trousers, skin=SKIN, hair=BLACK_HAIR, height=1.7, sarong=None, hat=None, apron=None,
           bald=False, build=1.0):
    """A villager on the figures' skeleton: every box follows the joint it hangs from."""
    m = Mesh()
    k = height / 1.7
    w = build
    leg_h = 0.8 * k
    knee = leg_h * 0.5
    torso_h = 0.6 * k
    top = leg_h + torso_h
    # legs (or a sarong over them) and shoes
    if sarong:
        m.use_joint(HIPS)
        m.cylinder(sarong, (0, leg_h / 2 + 0.05, 0), 0.2 * w, leg_h - 0.1, sides=8, top_radius=0.19 * w)
    else:
        for x, thigh, shin in ((0.1, THIGH_L, SHIN_L), (-0.1, THIGH_R, SHIN_R)):
            m.use_joint(thigh)
            m.box(trousers, (x * w, (leg_h + knee) / 2, 0), (0.15 * w, leg_h - knee, 0.17))
            m.use_joint(shin)
            m.box(trousers, (x * w, (knee + 0.08) / 2 + 0.01, 0), (0.14 * w, knee - 0.06, 0.16))
    for x, foot in ((0.1, FOOT_L), (-0.1, FOOT_R)):
        m.use_joint(foot)
        m.box((0.1, 0.09, 0.08), (x * w, 0.04, 0.04), (0.14 * w, 0.08, 0.26))
    # torso
    m.use_joint(SPINE)
    m.box(shirt, (0, leg_h + torso_h / 2, 0), (0.44 * w, torso_h, 0.24 * w))
    if apron:
        m.box(apron, (0, leg_h + torso_h * 0.3, 0.125 * w), (0.36 * w, torso_h * 0.7, 0.01))
    # arms hang beside the torso, hands below the sleeves
    for x, arm, forearm in ((0.29, ARM_L, FOREARM_L), (-0.29, ARM_R, FOREARM_R)):
        m.use_joint(arm)
        m.box(shirt, (x * w, top - 0.15 * k, 0), (0.12 * w, 0.3 * k, 0.13))
        m.use_joint(forearm)
        m.box(skin, (x * w, top - 0.42 * k, 0), (0.1 * w, 0.26 * k, 0.1))
    # neck and head
    m.use_joint(NECK)
    m.box(skin, (0, top + 0.04 * k, 0), (0.1, 0.08 * k, 0.1))
    m.use_joint(HEAD)
    head_c = (0, top + 0.19 * k, 0)
    m.box(skin, head_c, (0.22, 0.26 * k, 0.24))
    # eyes
    for x in (-0.05, 0.05):
        m.box((0.05, 0.04, 0.04), (x, head_c[1] + 0.02, 0.121), (0.035, 0.02, 0.01))
    if not bald:
        m.box(hair, (0, head_c[1] + 0.11 * k, -0.01), (0.24, 0.07, 0.26))
        m.box(hair, (0, head_c[1] + 0.02, -0.115), (0.24, 0.2 * k, 0.04))
    if hat == "peci":
        m.box((0.05, 0.05, 0.06), (0, head_c[1] + 0.17 * k, 0), (0.23, 0.09, 0.25))
    elif hat == "caping":
        m.cylinder((0.72, 0.6, 0.36), (0, head_c[1] + 0.17 * k, 0), 0.4, 0.14, sides=10, top_radius=0.0)
    elif hat == "cap":
        m.box(hat_color := (0.7, 0.15, 0.1), (0, head_c[1] + 0.14 * k, 0), (0.24, 0.07, 0.26))
        m.box(hat_color, (0, head_c[1] + 0.11 * k, 0.17), (0.2, 0.02, 0.12))
    sk = figure_skeleton(leg_h, leg_h + 0.4 * k, top - 0.03 * k, top, 0.29 * w, 0.1 * w, knee,
                         elbow_drop=0.28 * k)
    # A sarong hides the legs: shorter steps under it.
    return m, walking_clips(sk, stride=0.6 if sarong else 1.0)


def kuntilanak():
    """A woman in a long white dress, long black hair hanging over the face. She does not
    walk: her clips drift, floating above the ground, arms reaching out when she chases."""
    m = Mesh()
    m.use_joint(HIPS)
    m.cylinder(WHITE_CLOTH, (0, 0.75, 0), 0.34, 1.5, sides=10, top_radius=0.2)
    m.use_joint(CHEST)
    m.box(WHITE_CLOTH, (0, 1.45, 0), (0.4, 0.2, 0.24))
    for x, arm, forearm in ((0.26, ARM_L, FOREARM_L), (-0.26, ARM_R, FOREARM_R)):  # arms hanging, sleeves long
        m.use_joint(arm)
        m.box(WHITE_CLOTH, (x, 1.33, 0.02), (0.1, 0.32, 0.11))
        m.use_joint(forearm)
        m.box(WHITE_CLOTH, (x, 1.03, 0.02), (0.1, 0.3, 0.11))
        m.box(SKIN_PALE, (x, 0.82, 0.03), (0.07, 0.12, 0.07))
    m.use_joint(HEAD)
    m.box(SKIN_PALE, (0, 1.68, 0), (0.2, 0.24, 0.22))
    # hair: a curtain over the face, down the back to the knees
    m.box(BLACK_HAIR, (0, 1.74, 0.0), (0.26, 0.1, 0.27))
    m.box(BLACK_HAIR, (0, 1.45, 0.125), (0.25, 0.62, 0.03))
    m.use_joint(CHEST)
    m.box(BLACK_HAIR, (0, 1.2, -0.13), (0.3, 1.1, 0.05))
    m.use_joint(HEAD)
    # two red eyes glinting through the hair
    for x in (-0.045, 0.045):
        m.box((0.8, 0.05, 0.03), (x, 1.7, 0.142), (0.03, 0.015, 0.005))
    sk = figure_skeleton(0.9, 1.35, 1.48, 1.56, 0.26, 0.1, 0.45, elbow_drop=0.3)
    for clip, period, lift, lean, reach, sway in (("idle", 4.0, 0.06, 0, 4, 3), ("walk", 2.4, 0.1, 6, 15, 5),
                                                  ("run", 1.6, 0.16, 14, 70, 7)):
        sk.clips[clip] = [
            _bob(HIPS, period, lift, cycles=1, forward=0.0), _swing(HIPS, period, sway, axis="z"),
            _swing(SPINE, period, 2, bias=lean), _swing(HEAD, period, 6, phase=0.7, bias=8, axis="z"),
            _swing(ARM_L, period, 4, bias=-reach, phase=0.4), _swing(ARM_R, period, 4, bias=-reach, phase=2.0),
            _swing(FOREARM_L, period, 3, bias=-reach * 0.2), _swing(FOREARM_R, period, 3, bias=-reach * 0.2)]
    return m, sk


def pocong():
    """A body bound in a white shroud, tied above the head, at the neck and at the feet. It
    cannot walk: it hops, feet together, the whole body rising and falling."""
    m = Mesh()
    m.use_joint(HIPS)
    m.cylinder(WHITE_CLOTH, (0, 0.8, 0), 0.24, 1.5, sides=10, top_radius=0.22)
    m.use_joint(HEAD)
    m.sphere(WHITE_CLOTH, (0, 1.62, 0), 0.2, scale=(1, 1.15, 1))
    m.cylinder(WHITE_CLOTH, (0, 1.9, 0), 0.06, 0.2, sides=6, top_radius=0.1)  # the knot's tuft
    for y in (1.84, 1.4, 0.25):
        m.use_joint(HEAD if y > 1.5 else HIPS)
        m.cylinder((0.78, 0.76, 0.7), (0, y, 0), 0.21 if y > 1 else 0.2, 0.05, sides=10)
    # the face showing through the opening: grey, dark eye holes
    m.use_joint(HEAD)
    m.box((0.35, 0.33, 0.3), (0, 1.62, 0.17), (0.16, 0.2, 0.06))
    for x in (-0.04, 0.04):
        m.box((0.02, 0.02, 0.02), (x, 1.65, 0.205), (0.035, 0.035, 0.01))
    sk = figure_skeleton(0.05, 1.2, 1.35, 1.45, 0.2, 0.08, 0.03, ankle_y=0.01)
    sk.clips["idle"] = [_swing(HIPS, 3.0, 2.5, axis="z"), _swing(HEAD, 3.0, 5, phase=1.2, axis="z")]
    for clip, period, height in (("walk", 0.8, 0.18), ("run", 0.5, 0.32)):
        sk.clips[clip] = [_bob(HIPS, period, height, cycles=1, keys=10), _swing(HIPS, period, 4, bias=4, keys=10),
                          _swing(HEAD, period, 6, phase=1.0, keys=10)]
    return m, sk


def genderuwo():
    """A tall hairy dark shape with red eyes, lumbering on short legs, long arms swinging."""
    m = Mesh()
    fur = (0.12, 0.09, 0.07)
    m.use_joint(SPINE)
    m.cylinder(fur, (0, 1.25, 0), 0.45, 1.5, sides=8, top_radius=0.35)
    for x, thigh in ((0.2, THIGH_L), (-0.2, THIGH_R)):
        m.use_joint(thigh)
        m.cylinder(fur, (x, 0.38, 0), 0.2, 0.76, sides=6, top_radius=0.24)
    m.use_joint(HEAD)
    m.sphere(fur, (0, 2.2, 0), 0.33)
    for x, arm in ((0.5, ARM_L), (-0.5, ARM_R)):
        m.use_joint(arm)
        m.box(fur, (x, 1.3, 0), (0.2, 1.1, 0.22))
    m.use_joint(HEAD)
    for x in (-0.11, 0.11):
        m.box((1.0, 0.1, 0.05), (x, 2.25, 0.3), (0.07, 0.04, 0.03))
    sk = figure_skeleton(0.76, 1.6, 1.85, 1.95, 0.5, 0.2, 0.38)
    return m, walking_clips(sk, stride=0.7)


def angkot(wheels=True):
    """The village minibus: blue livery, a white roof stripe, sliding side door, head lights.
    Without wheels for a car whose own spinning wheels are drawn by the scene."""
    m = Mesh()
    body = (0.13, 0.35, 0.62)
    glass = (0.12, 0.15, 0.18)
    m.box(body, (0, 0.95, 0), (1.7, 1.2, 4.1))
    m.box((0.9, 0.9, 0.86), (0, 1.6, 0), (1.68, 0.1, 4.0))
    m.box(body, (0, 0.72, 2.3), (1.66, 0.74, 0.5))  # the bonnet
    m.box(glass, (0, 1.25, 2.06), (1.5, 0.5, 0.02))
    for x in (-0.86, 0.86):
        for z in (-1.2, 0.0, 1.2):
            m.box(glass, (x, 1.25, z), (0.02, 0.45, 0.9))
        m.box((0.95, 0.7, 0.1), (x, 0.7, 0), (0.02, 0.12, 4.0))  # yellow stripe
    m.box((0.07, 0.08, 0.1), (0.86, 0.85, 0.2), (0.03, 0.9, 0.9))  # the side door's opening
    for x in (-0.6, 0.6):
        m.box((1.0, 0.95, 0.75), (x, 0.78, 2.56), (0.26, 0.16, 0.02))  # head lights
        m.box((0.7, 0.05, 0.04), (x, 0.8, -2.06), (0.2, 0.12, 0.02))  # tail lights
    m.box((0.1, 0.1, 0.1), (0, 0.45, 2.58), (1.6, 0.12, 0.08))
    m.box((0.1, 0.1, 0.1), (0, 0.45, -2.06), (1.6, 0.12, 0.08))
    if wheels:
        for x in (-0.78, 0.78):
            for z in (-1.35, 1.55):
                m.cylinder((0.05, 0.05, 0.05), (x, 0.32, z), 0.32, 0.22, sides=10, rot_z=math.pi / 2)
    return m


def house():
    """A single-storey village house: plastered walls, a red tiled roof, a front terrace."""
    m = Mesh()
    wall = (0.82, 0.78, 0.66)
    roof = (0.55, 0.2, 0.12)
    m.box(wall, (0, 1.4, 0), (6.0, 2.8, 5.0))
    m.box((0.45, 0.43, 0.4), (0, 0.1, 3.25), (6.0, 0.2, 1.5))  # terrace floor
    for x in (-2.8, 2.8):
        m.box((0.9, 0.9, 0.88), (x, 1.45, 3.85), (0.15, 2.5, 0.15))
    # a pitched roof: two slopes meeting along X, overhanging the terrace
    slope = math.atan2(1.4, 3.2)
    for sign in (-1, 1):
        m.box(roof, (0, 3.5, sign * 1.7), (6.6, 0.12, 3.7), rot_x=sign * slope)
    for sign in (-1, 1):  # gable ends
        m.box(wall, (sign * 2.99, 3.1, 0), (0.02, 0.6, 3.2))
    m.box((0.35, 0.22, 0.12), (0, 1.05, 2.51), (0.9, 2.1, 0.04))  # door
    for x in (-1.8, 1.8):
        m.box((0.95, 0.8, 0.45), (x, 1.5, 2.51), (1.0, 0.8, 0.04))  # lit windows
    return m


def kos_house():
    """The boarding house: a long two-storey row of rented rooms, each with its door and
    window, a tiled eave over the front walk on posts, a low pitched roof."""
    m = Mesh()
    wall = (0.78, 0.76, 0.66)
    tile = (0.5, 0.19, 0.12)
    wood = (0.33, 0.22, 0.13)
    m.box(wall, (0, 2.0, 0), (14.0, 4.0, 2.0))
    m.box((0.6, 0.58, 0.5), (0, 2.05, 1.02), (14.0, 0.12, 0.06))  # the floor line
    m.box((0.45, 0.43, 0.4), (0, 0.08, 1.7), (14.0, 0.16, 1.4))  # the front walk
    for i, x in enumerate((-5.4, -2.7, 0.0, 2.7, 5.4)):
        m.box(wood, (x - 0.45, 0.95, 1.02), (0.8, 1.9, 0.04))  # a room's door
        lit = (0.95, 0.8, 0.45) if i in (1, 4) else (0.12, 0.13, 0.15)
        m.box(lit, (x + 0.6, 1.3, 1.02), (0.7, 0.6, 0.04))
        m.box((0.12, 0.13, 0.15) if i != 2 else (0.9, 0.75, 0.42), (x, 3.0, 1.02), (1.2, 0.7, 0.04))
    for x in (-6.9, -3.45, 0.0, 3.45, 6.9):
        m.box(wood, (x, 1.3, 2.3), (0.12, 2.6, 0.12))  # the eave's posts
    m.box(tile, (0, 2.7, 1.75), (14.4, 0.1, 1.7), rot_x=0.18)  # the eave over the walk
    slope = math.atan2(0.9, 1.2)
    for sign in (-1, 1):
        m.box(tile, (0, 4.45, sign * 0.6), (14.6, 0.12, 1.6), rot_x=sign * slope)
    return m


def yard_wall():
    """A plastered yard wall, 3.5 m long, with a tiled coping and a post at each end."""
    m = Mesh()
    plaster = (0.72, 0.7, 0.62)
    m.box(plaster, (0, 0.9, 0), (3.5, 1.8, 0.2))
    m.box((0.5, 0.2, 0.13), (0, 1.85, 0), (3.6, 0.1, 0.32))
    for x in (-1.7, 1.7):
        m.box(plaster, (x, 1.0, 0), (0.3, 2.0, 0.3))
    m.box((0.45, 0.38, 0.3), (0, 0.12, 0.11), (3.5, 0.24, 0.02))  # the damp line along the foot
    return m


def mosque_pole():
    """The mosque's loudspeaker pole: a steel mast, two horn speakers facing apart, a
    junction box and the cable down."""
    m = Mesh()
    steel = (0.35, 0.36, 0.38)
    horn = (0.75, 0.74, 0.7)
    m.cylinder(steel, (0, 3.0, 0), 0.08, 6.0, sides=6, top_radius=0.06)
    m.box(steel, (0, 5.75, 0), (0.9, 0.06, 0.06))  # the cross arm
    for sign in (-1, 1):
        # a horn: its driver on the arm, the bell opening outwards along X
        m.cylinder(horn, (sign * 0.42, 5.75, 0.12), 0.07, 0.14, sides=8, rot_z=math.pi / 2)
        m.cylinder(horn, (sign * 0.62, 5.75, 0.12), 0.07, 0.32, sides=8, top_radius=0.22,
                   rot_z=-sign * math.pi / 2)
    m.box((0.5, 0.5, 0.45), (0, 1.5, 0.1), (0.22, 0.3, 0.12))  # the junction box
    m.box((0.05, 0.05, 0.05), (0.05, 3.6, 0.09), (0.02, 4.2, 0.02))  # the cable
    return m


def depot_wall():
    """The angkot depot's wall, 5 m: rendered blocks between brick piers, a coping, a
    painted band, and broken glass along the top."""
    m = Mesh()
    render = (0.52, 0.52, 0.5)
    brick = (0.45, 0.22, 0.15)
    m.box(render, (0, 1.5, 0), (4.6, 3.0, 0.3))
    for x in (-2.3, 2.3):
        m.box(brick, (x, 1.6, 0), (0.4, 3.2, 0.4))
    m.box((0.4, 0.4, 0.38), (0, 3.04, 0), (4.7, 0.08, 0.36))
    m.box((0.2, 0.35, 0.3), (0, 0.6, 0.16), (4.6, 0.35, 0.02))  # the painted band
    m.box((0.2, 0.35, 0.3), (0, 0.6, -0.16), (4.6, 0.35, 0.02))
    for i in range(9):  # shards set in the coping
        m.box((0.35, 0.55, 0.45), (-2.0 + i * 0.5, 3.13, 0.03 * (i % 3 - 1)), (0.05, 0.1, 0.02),
              rot_z=0.3 * (i % 3 - 1))
    return m


def depot_gate():
    """The depot's steel gate, 4 m wide: a frame of rails and upright bars."""
    m = Mesh()
    steel = (0.24, 0.3, 0.26)
    for y in (0.1, 1.25, 2.4):
        m.box(steel, (0, y, 0), (4.0, 0.1, 0.08))
    for i in range(17):
        m.box(steel, (-1.95 + i * 0.24375, 1.25, 0), (0.04, 2.4, 0.04))
    m.box((0.7, 0.6, 0.2), (1.7, 1.2, 0.08), (0.18, 0.14, 0.08))  # the padlock's hasp
    return m


def warung(goods):
    """A roadside stall: a wooden counter, four posts, a canvas roof, goods on the counter."""
    m = Mesh()
    wood = (0.42, 0.28, 0.16)
    m.box(wood, (0, 0.5, 0), (2.0, 1.0, 0.8))
    for x in (-0.95, 0.95):
        for z in (-0.35, 0.35):
            m.box(wood, (x, 1.2, z), (0.08, 2.4, 0.08))
    m.box((0.75, 0.2, 0.15), (0, 2.45, 0.1), (2.3, 0.06, 1.3), rot_x=-0.12)
    if goods == "coconut":
        for i in range(6):
            m.sphere((0.25, 0.5, 0.15), (-0.7 + i * 0.28, 1.12, 0.05 * (i % 2)), 0.12, rings=4, sides=6)
    elif goods == "credit":
        m.box((0.95, 0.85, 0.2), (0, 1.9, 0.42), (1.6, 0.45, 0.03))  # the hand-painted sign
        m.box((0.9, 0.1, 0.1), (0, 1.9, 0.44), (1.3, 0.12, 0.01))
        m.box((0.7, 0.75, 0.78), (0, 1.2, 0), (1.2, 0.4, 0.4))  # the glass case
    elif goods == "satay":
        m.box((0.2, 0.2, 0.2), (0, 1.08, 0), (1.4, 0.16, 0.3))  # the grill
        for i in range(7):
            m.box((0.6, 0.3, 0.15), (-0.5 + i * 0.16, 1.2, 0), (0.04, 0.03, 0.4))
        for x in (-0.8, 0.8):  # cart wheels
            m.cylinder((0.15, 0.15, 0.15), (x, 0.3, 0.42), 0.3, 0.06, sides=10, rot_x=math.pi / 2)
    elif goods == "phone":
        m.box((0.1, 0.1, 0.12), (0, 1.12, 0), (1.0, 0.24, 0.35))
        m.box((0.9, 0.9, 0.9), (0, 1.9, 0.42), (1.6, 0.4, 0.03))
        m.box((0.1, 0.25, 0.7), (0, 1.9, 0.44), (1.3, 0.12, 0.01))
    return m


def street_lamp():
    m = Mesh()
    grey = (0.3, 0.3, 0.32)
    m.cylinder(grey, (0, 2.5, 0), 0.07, 5.0, sides=6)
    m.box(grey, (0, 4.95, 0.5), (0.08, 0.08, 1.0))
    m.box((1.0, 0.9, 0.6), (0, 4.85, 0.95), (0.28, 0.1, 0.4))
    return m


def power_pole():
    m = Mesh()
    wood = (0.3, 0.27, 0.24)
    m.cylinder(wood, (0, 4.5, 0), 0.12, 9.0, sides=6, top_radius=0.09)
    m.box(wood, (0, 8.3, 0), (1.8, 0.12, 0.12))
    for x in (-0.7, 0.0, 0.7):
        m.cylinder((0.8, 0.8, 0.75), (x, 8.42, 0), 0.04, 0.12, sides=5)
    return m


def tree(kind):
    m = Mesh()
    bark = (0.25, 0.17, 0.1)
    if kind == "banana":
        m.cylinder((0.3, 0.4, 0.18), (0, 1.4, 0), 0.12, 2.8, sides=6, top_radius=0.09)
        for i in range(6):
            a = 2 * math.pi * i / 6
            m.box((0.2, 0.45, 0.12), (0.7 * math.cos(a), 2.8, 0.7 * math.sin(a)), (1.5, 0.04, 0.45),
                  rot_y=-a, rot_z=-0.4)
    else:
        m.cylinder(bark, (0, 3.0, 0), 0.25, 6.0, sides=7, top_radius=0.16)
        for y, r in ((5.0, 2.0), (6.3, 1.6), (7.4, 1.0)):
            m.cylinder((0.08, 0.2, 0.1), (0, y, 0), r, 1.6, sides=8, top_radius=r * 0.35)
    return m


def tyre_stack():
    m = Mesh()
    for i in range(4):
        m.cylinder((0.06, 0.06, 0.06), (0, 0.12 + i * 0.24, 0), 0.35, 0.22, sides=10)
        m.cylinder((0.3, 0.3, 0.3), (0, 0.12 + i * 0.24, 0), 0.16, 0.225, sides=8)
    return m


def stupa():
    """A bell-shaped stone stupa on a square base, with its spire."""
    m = Mesh()
    stone = (0.32, 0.33, 0.3)
    moss = (0.22, 0.3, 0.2)
    m.box(stone, (0, 0.2, 0), (2.4, 0.4, 2.4))
    m.cylinder(moss, (0, 0.5, 0), 1.05, 0.2, sides=12)
    m.sphere(stone, (0, 1.1, 0), 1.0, rings=6, sides=12, scale=(1, 0.9, 1))
    m.box(stone, (0, 2.1, 0), (0.5, 0.3, 0.5))
    m.cylinder(stone, (0, 2.75, 0), 0.18, 1.0, sides=8, top_radius=0.04)
    return m


def bed():
    m = Mesh()
    m.box((0.35, 0.24, 0.14), (0, 0.18, 0), (0.95, 0.36, 2.0))
    m.box((0.6, 0.62, 0.7), (0, 0.42, 0), (0.9, 0.12, 1.95))
    m.box((0.85, 0.85, 0.8), (0, 0.52, -0.8), (0.6, 0.1, 0.3))
    return m


def wardrobe():
    m = Mesh()
    m.box((0.2, 0.42, 0.55), (0, 0.9, 0), (0.9, 1.8, 0.5))
    m.box((0.1, 0.2, 0.3), (0, 0.9, 0.251), (0.01, 1.7, 0.01))
    return m


def desk():
    m = Mesh()
    wood = (0.45, 0.3, 0.18)
    m.box(wood, (0, 0.74, 0), (1.1, 0.04, 0.55))
    for x in (-0.5, 0.5):
        for z in (-0.23, 0.23):
            m.box(wood, (x, 0.36, z), (0.05, 0.72, 0.05))
    m.box((0.15, 0.15, 0.17), (0, 0.77, 0), (0.36, 0.02, 0.25))  # the laptop
    m.box((0.15, 0.15, 0.17), (0, 0.9, -0.12), (0.36, 0.25, 0.02), rot_x=-0.2)
    m.box((0.5, 0.6, 0.85), (0, 0.9, -0.11), (0.32, 0.2, 0.005), rot_x=-0.2)
    return m


def dancer():
    """A stone dancer on a plinth, one arm raised."""
    m = Mesh()
    stone = (0.4, 0.4, 0.37)
    m.box(stone, (0, 0.5, 0), (1.0, 1.0, 1.0))
    m.cylinder(stone, (0, 1.55, 0), 0.25, 1.1, sides=8, top_radius=0.15)
    m.box(stone, (0, 2.3, 0), (0.36, 0.5, 0.2))
    m.box(stone, (0, 2.7, 0), (0.18, 0.24, 0.2))
    m.cylinder(stone, (0, 2.9, 0), 0.08, 0.18, sides=6, top_radius=0.02)
    m.box(stone, (0.3, 2.75, 0), (0.08, 0.6, 0.08), rot_z=0.4)
    m.box(stone, (-0.35, 2.2, 0.05), (0.08, 0.5, 0.08), rot_z=-1.0)
    return m


FIGURES = {
    "hero": lambda: person((0.2, 0.3, 0.45), (0.15, 0.15, 0.18)),
    "friend": lambda: person((0.6, 0.2, 0.15), (0.25, 0.22, 0.18), height=1.65),
    "driver": lambda: person((0.35, 0.33, 0.25), (0.2, 0.2, 0.2), hat="cap", build=1.15),
    "oldman": lambda: person((0.75, 0.72, 0.62), (0.3, 0.25, 0.2), sarong=(0.3, 0.2, 0.35), hat="peci",
                             height=1.6),
    "tyreman": lambda: person((0.3, 0.3, 0.3), (0.2, 0.17, 0.14), apron=(0.1, 0.08, 0.06), bald=True, build=1.1),
    "satayseller": lambda: person((0.8, 0.75, 0.6), (0.25, 0.2, 0.15), hat="peci", apron=(0.6, 0.6, 0.55)),
    "phoneman": lambda: person((0.15, 0.3, 0.2), (0.12, 0.12, 0.15)),
    "coconutseller": lambda: person((0.55, 0.35, 0.2), (0.2, 0.18, 0.15), hat="caping"),
    "creditseller": lambda: person((0.75, 0.4, 0.55), (0.2, 0.2, 0.3), sarong=(0.4, 0.25, 0.15), height=1.55),
    "liktun": lambda: person((0.5, 0.45, 0.35), (0.22, 0.2, 0.16), sarong=(0.2, 0.3, 0.25), height=1.6,
                             build=0.95),
    "keygiver": lambda: person((0.25, 0.25, 0.35), (0.18, 0.16, 0.14), hat="peci", height=1.62),
    "kuntilanak": kuntilanak,
    "pocong": pocong,
    "genderuwo": genderuwo,
}

PROPS = {
    "angkot": angkot,
    "angkot-wheelless": lambda: angkot(wheels=False),
    "house": house,
    "kos-house": kos_house,
    "yard-wall": yard_wall,
    "mosque-pole": mosque_pole,
    "depot-wall": depot_wall,
    "depot-gate": depot_gate,
    "warung-coconut": lambda: warung("coconut"),
    "warung-credit": lambda: warung("credit"),
    "warung-satay": lambda: warung("satay"),
    "warung-phone": lambda: warung("phone"),
    "street-lamp": street_lamp,
    "power-pole": power_pole,
    "tree": lambda: tree("forest"),
    "banana-tree": lambda: tree("banana"),
    "tyres": tyre_stack,
    "stupa": stupa,
    "bed": bed,
    "wardrobe": wardrobe,
    "desk": desk,
    "dancer-statue": dancer,
}
