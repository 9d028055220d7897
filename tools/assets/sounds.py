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


def make_effects(root):
    for name, parts in EFFECTS.items():
        out = os.path.join(root, "sounds", name + ".ogg")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        mix(out, parts)
    # the scream: a falling shriek over noise, loudest of everything
    out = os.path.join(root, "jumpscare", "scream.ogg")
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
