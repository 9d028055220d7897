#!/usr/bin/env python3
"""Regenerates every model and sound of the game into data/resources/.

    tools/make-assets            (installs tools/asset-packages.txt first)
    python3 tools/assets/make_assets.py [--only models|sounds|voices]

Models: art/NAME.glb. Images: jumpscare/face.png. Sounds: sounds/..., jumpscare/scream.ogg. Voices: for every template
whose AudioSource names voices/NAME.ogg and whose Say (or Text) holds a line of data/texts,
the English line goes to voices/NAME.ogg and the Indonesian one to voices/id/NAME.ogg.
"""
import argparse
import glob
import json
import os
import re

import models
import sounds
import textures
from gltf_writer import write_glb

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
RES = os.path.join(ROOT, "data", "resources")
GHOST_SPEAKERS = ("Kuntilanak", "Pocong", "Ghost", "Hantu")


def make_models():
    os.makedirs(os.path.join(RES, "art"), exist_ok=True)
    for name, build in {**models.FIGURES, **models.PROPS}.items():
        made = build()
        mesh, skeleton = made if isinstance(made, tuple) else (made, None)  # figures come with their skeleton
        write_glb(os.path.join(RES, "art", name + ".glb"), mesh, name, skeleton)
        print("art/%s.glb: %d triangles%s" % (name, mesh.triangle_count(),
                                              ", %d joints, clips %s" % (len(skeleton.joints), ", ".join(skeleton.clips))
                                              if skeleton else ""))


def text_rows():
    rows = {}
    for f in sorted(glob.glob(os.path.join(ROOT, "data", "texts", "**", "*.json"), recursive=True)):
        for row in json.load(open(f, encoding="utf-8"))["rows"]:
            rows[row["en"]] = row["id"]
    return rows


def voice_lines():
    """(clip name, English line) for every object of a scene or template that speaks one."""
    lines = []

    def walk(obj):
        if isinstance(obj, dict):
            comps = obj.get("components", [])
            clip = next((c.get("clip", "") for c in comps if isinstance(c, dict) and c.get("type") == "AudioSource"), "")
            m = re.fullmatch(r"voices/([^/]+)\.ogg", clip or "")
            if m:
                say = next((c.get("defaultText") for c in comps if c.get("type") == "Say"), None)
                text = say or next((c.get("text") for c in comps if c.get("type") == "Text"), None)
                if text and (m.group(1), text) not in lines:
                    lines.append((m.group(1), text))
            for value in obj.values():
                walk(value)
        elif isinstance(obj, list):
            for value in obj:
                walk(value)

    for folder in ("scenes", "resources"):
        for f in sorted(glob.glob(os.path.join(ROOT, "data", folder, "**", "*.json"), recursive=True)):
            walk(json.load(open(f, encoding="utf-8")))
    return lines


def spoken(line):
    """The words only: the speaker's name before a colon is shown, not said."""
    speaker, sep, words = line.partition(": ")
    return (words, speaker) if sep and len(speaker) < 24 else (line, "")


def make_voices(only_new=False):
    rows = text_rows()
    os.makedirs(os.path.join(RES, "voices", "id"), exist_ok=True)
    for name, english in voice_lines():
        if only_new and os.path.exists(os.path.join(RES, "voices", name + ".ogg")):
            continue
        if english not in rows:
            print("voices/%s: '%s' has no row in data/texts; skipped" % (name, english))
            continue
        for language, line, out in (("en", english, "voices/%s.ogg" % name),
                                    ("id", rows[english], "voices/id/%s.ogg" % name)):
            words, speaker = spoken(line)
            sounds.speak(words, language, os.path.join(RES, out), ghost=speaker.startswith(GHOST_SPEAKERS))
            print(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--only", choices=["models", "textures", "sounds", "voices"])
    parser.add_argument("--new", action="store_true", help="only the clips that do not exist yet")
    args = parser.parse_args()
    if args.only in (None, "models"):
        make_models()
    if args.only in (None, "textures"):
        textures.make_textures(RES)
    if args.only in (None, "sounds"):
        sounds.make_effects(RES, only_new=args.new)
    if args.only in (None, "voices"):
        make_voices(only_new=args.new)


if __name__ == "__main__":
    main()
