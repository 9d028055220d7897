"""Effects and ambience synthesised with sox, voices spoken by espeak-ng and shaped with sox.
Every clip is OGG Vorbis, mono, 22.05 kHz, at a low quality to keep the files small."""
import os
import subprocess
import tempfile

RATE = "22050"
OGG = ["-C", "0", "-r", RATE, "-c", "1"]


def sox(args, out):
    subprocess.run(["sox", *args, *OGG, out], check=True)


def mix(out, parts, effects=()):
    with tempfile.TemporaryDirectory() as tmp:
        files = []
        for i, (seconds, gens, fx) in enumerate(parts):
            f = os.path.join(tmp, "p%d.wav" % i)
            subprocess.run(["sox", "-n", "-r", RATE, "-c", "1", f, "synth", str(seconds), *gens, "gain", "-6", *fx], check=True)
            files.append(f)
        if len(files) == 1:
            subprocess.run(["sox", files[0], *OGG, out, *effects], check=True)
        else:
            subprocess.run(["sox", "-m", *files, *OGG, out, *effects], check=True)


EFFECTS = {
    # ambience: wind as shaped brown noise, crickets as fast tremolo on a high tone, far dogs
    "ambience/night": [(12, ["brownnoise"], ["lowpass", "400", "tremolo", "0.15", "60", "gain", "-24"]),
                       (12, ["sine", "4300"], ["tremolo", "28", "95", "tremolo", "0.7", "80", "gain", "-33"]),
                       (12, ["sine", "3900"], ["tremolo", "31", "95", "tremolo", "0.45", "90", "gain", "-35"])],
    "ambience/forest": [(12, ["pinknoise"], ["lowpass", "700", "tremolo", "0.1", "70", "gain", "-25"]),
                        (12, ["brownnoise"], ["lowpass", "120", "gain", "-22"])],
    "ambience/room": [(10, ["brownnoise"], ["lowpass", "200", "gain", "-30"]),
                      (10, ["sine", "50"], ["gain", "-34"])],
    "footstep": [(0.18, ["brownnoise"], ["lowpass", "900", "fade", "0", "0.18", "0.15", "gain", "-8"])],
    "engine": [(3, ["sawtooth", "38", "sawtooth", "57"], ["lowpass", "500", "tremolo", "9", "40", "gain", "-14"])],
    "door-open": [(0.9, ["sine", "300-180"], ["tremolo", "18", "60", "bandpass", "400", "200", "fade", "0.05", "0.9",
                                             "0.3", "gain", "-10"])],
    "door-locked": [(0.12, ["square", "90"], ["lowpass", "600", "fade", "0", "0.12", "0.08", "repeat", "2",
                                              "gain", "-8"])],
    "pickup": [(0.35, ["sine", "880-1760"], ["fade", "0", "0.35", "0.2", "gain", "-10"])],
    "ui-click": [(0.05, ["square", "1400"], ["fade", "0", "0.05", "0.04", "gain", "-16"])],
    "ghost-presence": [(8, ["sine", "55"], ["tremolo", "0.3", "70", "gain", "-14"]),
                       (8, ["pinknoise"], ["bandpass", "900", "300", "tremolo", "0.2", "90", "gain", "-26"]),
                       (8, ["sine", "440"], ["tremolo", "5", "30", "gain", "-34"])],
}


def gamelan(notes, beat, seconds, level):
    """A slow metallophone line: each note a decaying bell (a tone and its fifth)."""
    return [(seconds, ["pluck", "%d" % f, "sine", "%d" % (f * 1.5)],
             ["delay", "%.2f" % (i * beat), "%.2f" % (i * beat), "fade", "0", "%.2f" % (i * beat + beat * 2),
              "%.2f" % (beat * 2), "gain", "%d" % level]) for i, f in enumerate(notes)]


# The clips the story's scenes name, by their names there.
STORY = {
    "ambience/village-night": EFFECTS["ambience/night"],
    "ambience/kos-night": EFFECTS["ambience/room"] + [EFFECTS["ambience/night"][1]],
    "ambience/forest-night": EFFECTS["ambience/forest"] + [EFFECTS["ambience/night"][2]],
    "ambience/road-wind": [(12, ["brownnoise"], ["lowpass", "500", "tremolo", "0.2", "80", "gain", "-22"])],
    "ambience/temple-wind": [(12, ["pinknoise"], ["bandpass", "600", "400", "tremolo", "0.12", "85", "gain", "-24"])],
    "ambience/shed-drip": EFFECTS["ambience/room"] + [
        (10, ["sine", "1800-900"], ["fade", "0", "0.05", "0.04", "pad", "0", "1.2", "repeat", "7", "trim", "0", "10",
                                    "gain", "-24"])],
    "ambience/shrine-room": [(10, ["sine", "110"], ["tremolo", "0.2", "60", "gain", "-28"]),
                             (10, ["brownnoise"], ["lowpass", "250", "gain", "-30"])],
    "ambience/death-drone": [(8, ["sine", "45"], ["tremolo", "0.25", "80", "gain", "-12"]),
                             (8, ["sawtooth", "47"], ["lowpass", "200", "gain", "-20"])],
    "ambience/dogs-far": [(0.35, ["square", "420-300"], ["lowpass", "900", "fade", "0.02", "0.35", "0.2", "pad", "0",
                                                          "0.3", "repeat", "2", "pad", "0", "5", "reverb", "60",
                                                          "gain", "-22"])],
    "ghosts/kuntilanak": [(3, ["sine", "1100-1500"], ["tremolo", "7", "80", "reverb", "80", "gain", "-10"]),
                          (3, ["sine", "1650-2200"], ["tremolo", "6", "80", "gain", "-18"])],
    "ghosts/pocong": [(2, ["brownnoise"], ["lowpass", "300", "tremolo", "1.5", "100", "gain", "-10"]),
                      (2, ["sine", "70"], ["tremolo", "1.5", "100", "gain", "-14"])],
    "music/dancer-gamelan": gamelan([294, 330, 392, 440, 392, 330, 294, 262], 0.9, 9, -14),
    "music/ending-gamelan": gamelan([392, 440, 523, 440, 392, 330, 294, 330, 392], 1.0, 11, -14),
    "music/interlude-gamelan": gamelan([330, 294, 262, 294, 330], 1.1, 7, -16),
    "sfx/angkot-engine": EFFECTS["engine"],
    "sfx/compressor": [(4, ["sawtooth", "60"], ["tremolo", "25", "60", "lowpass", "900", "gain", "-14"]),
                       (4, ["whitenoise"], ["highpass", "3000", "gain", "-26"])],
    "sfx/door-creak": EFFECTS["door-open"],
    "sfx/incense-hiss": [(4, ["pinknoise"], ["highpass", "2500", "tremolo", "0.5", "40", "gain", "-26"])],
    "sfx/knock-three": [(0.09, ["brownnoise"], ["lowpass", "500", "fade", "0", "0.09", "0.07", "pad", "0", "0.35",
                                                "repeat", "2", "gain", "-4"])],
    "sfx/mosque-speaker": [(6, ["sine", "220-247"], ["tremolo", "4", "30", "highpass", "300", "lowpass", "3000",
                                                     "overdrive", "10", "reverb", "70", "gain", "-20"])],
    "sfx/stone-grind": [(2.5, ["brownnoise"], ["bandpass", "200", "150", "tremolo", "12", "70", "gain", "-6"])],
}


# Peak levels (dBFS) of the clips that mixing leaves too quiet.
LEVELS = {"music/dancer-gamelan": -14, "music/ending-gamelan": -14, "music/interlude-gamelan": -16,
          "ghosts/kuntilanak": -10, "ghosts/pocong": -12, "sfx/knock-three": -10, "sfx/stone-grind": -14,
          "ambience/dogs-far": -24}


def make_effects(root, only_new=False):
    for name, parts in {**{"sounds/" + k: v for k, v in EFFECTS.items()}, **STORY}.items():
        out = os.path.join(root, name + ".ogg")
        if only_new and os.path.exists(out):
            continue
        os.makedirs(os.path.dirname(out), exist_ok=True)
        mix(out, parts, effects=["norm", str(LEVELS[name])] if name in LEVELS else ())
    # the scream: a falling shriek over noise, loudest of everything
    out = os.path.join(root, "jumpscare", "scream.ogg")
    if only_new and os.path.exists(out):
        return
    os.makedirs(os.path.dirname(out), exist_ok=True)
    mix(out, [(1.6, ["sawtooth", "1500-700"], ["tremolo", "11", "50", "overdrive", "20", "gain", "-8"]),
              (1.6, ["whitenoise"], ["highpass", "1500", "gain", "-14"])],
        effects=["fade", "0.02", "1.6", "0.6", "norm", "-3"])


def speak(text, language, out, ghost=False):
    """One voice line: espeak-ng's en-us or id voice, a little room reverb, -12 dBFS."""
    voice = "en-us" if language == "en" else "id"
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "v.wav")
        subprocess.run(["espeak-ng", "-v", voice, "-s", "150", "-w", wav, text], check=True)
        fx = ["pitch", "-400", "reverb", "70", "tempo", "0.9"] if ghost else ["reverb", "15"]
        subprocess.run(["sox", wav, *OGG, out, *fx, "norm", "-12"], check=True)
