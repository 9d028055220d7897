#!/usr/bin/env python3
"""Writes the runner scripts that play the whole story from the main menu to the ending,
in English and in Indonesian: tests/data/story/bot/en.json and id.json.

    python3 tools/story/make_bot.py        (from the project root)

The bot uses what a player has: the move axes, the interaction control, the on-screen
buttons, the car's pedals and its leave button; it never moves the player by hand. It
taps its buttons where they are drawn and checks the saved progress each time a scene has been entered. A "walk-to" holds the
script's clock while it walks, so the times below are the gaps between steps.
"""
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "tests", "data", "story", "bot")

PLAYER = "PlayerArmature"
# Button centres on the 2340x1080 screen of a headless run, pixels from the top left.
TAPS = {
    "PlayButton": [1170, 340],
    "IndonesianButton": [1020, 940],
    "InteractButton": [2100, 820],
    "GetOutButton": [2170, 200],
    "LaptopNext": [1170, 890],
    "NextButton": [2043, 966],
    "EndButton": [1170, 578],
    "PlayAgainButton": [950, 756],
    "MainMenuButton": [1170, 960],
    "CloseButton": [1170, 540],
    "HeadLightButton": [170, 200],
}
# Where the car stands once the scene has placed and boarded it (x, y, z, yaw).
CAR_AT_START = "0,0.03,4,0"


class Bot:
    def __init__(self, clicks=False):
        self.t = 0.0
        self.actions = []
        # Clicks raise the buttons' events directly: for a screenshot run, which draws
        # only its one moment and so has no drawn UI for taps to meet.
        self.clicks = clicks

    def at(self, do, **kw):
        a = {"at": round(self.t, 3), "do": do}
        a.update(kw)
        self.actions.append(a)

    def wait(self, s):
        self.t += s

    def walk(self, target, within=1.0, timeout=60):
        self.at("walk-to", object=PLAYER, target=target, within=within, timeout=timeout)
        self.wait(0.1)

    def drive(self, target, within=3.0, timeout=60):
        self.at("walk-to", object="Car", target=target, within=within, timeout=timeout)
        self.wait(0.1)

    def press(self):
        """The interaction button (the hand), shown while something is in reach."""
        self.tap("InteractButton", 0.5)

    def collect(self):
        """Picks up what is in reach and closes the "You've found the ..." pop-up."""
        self.press()
        self.wait(1)
        self.tap("CloseButton", 0.5)

    def tap(self, button, then=0.5):
        """A finger on a button, through the UI's hit testing."""
        if self.clicks:
            self.at("click", object=button)
        else:
            self.at("tap", position=TAPS[button])
        self.wait(then)

    def expect(self, key, value, within=None):
        kw = {"pref": key, "equals": value}
        if within is not None:
            kw["within"] = within
        self.at("expect", **kw)

    def entered(self, scene, items, start="StartPoint1", action=None):
        """After a scene has placed the player: the progress saved on entry."""
        self.expect("KumbaringGame-scene", scene)
        self.expect("KumbaringGame-startPoint", start)
        if items:
            self.expect("KumbaringGame", "".join("@" + i for i in items))
        if action is not None:
            self.expect("KumbaringGame-currentAction", action)


def story(language, clicks=False):
    b = Bot(clicks)
    b.wait(5)
    if language == "id":
        b.tap("IndonesianButton")
        b.expect("GameLanguage", "id")
    b.tap("PlayButton", 3.5)

    # The lane up to the boarding house.
    b.entered("IntroScene", [], action="")
    b.wait(2)
    b.walk("KamarKosan")
    b.wait(2.5)

    # Dimas's room: the key, the knock, the laptop.
    b.entered("KamarKosan", [], action="")
    b.walk("Angkot Key", 1.0)
    b.collect()
    b.expect("KumbaringGame", "@Angkot Key")
    b.expect("KumbaringGame-currentAction", "KamarKosan-Action2")
    b.wait(3)
    for _ in range(5):
        b.tap("LaptopNext", 1.5)

    # The interlude, then the village street.
    b.wait(20)
    b.entered("Kampung", ["Angkot Key"], action="KamarKosan-Action2")
    for trigger in ("VTPenjualDegan", "VTBakulPulsa", "VTLiktun"):
        b.walk(trigger, 1.5)
        b.wait(2)
    b.walk("Important Key 2")
    b.collect()
    b.expect("KumbaringGame", "@Angkot Key@Important Key 2")
    b.walk("CarDriving")
    b.press()
    b.wait(5.5)

    # The night road: in the car from the start, round the pocong, to the shed.
    b.entered("CarDriving", ["Angkot Key", "Important Key 2"])
    b.expect("KumbaringGame-angkotPos", CAR_AT_START, within=0.1)
    b.tap("HeadLightButton")
    b.expect("KumbaringGame-headLightOn", 1)
    b.drive("RoadMarkA")
    b.drive("RoadMarkB")
    b.drive("ShedStop")
    b.at("key", name="Space", down=True)
    b.wait(3)
    b.at("key", name="Space", down=False)
    b.tap("GetOutButton")
    b.expect("KumbaringGame-angkotPos", "1.5,0.03,228,0", within=4)
    b.walk("Crowbar", 1.0)
    b.collect()
    b.expect("KumbaringGame", "@Angkot Key@Important Key 2@Crowbar")
    b.walk("RumahTambalBan-StartPoint1")
    b.press()
    b.wait(2.5)

    # The tyre-repair house.
    items = ["Angkot Key", "Important Key 2", "Crowbar"]
    b.entered("RumahTambalBan", items)
    b.wait(6)
    b.walk("Silver Key", 1.1)
    b.collect()
    items.append("Silver Key")
    b.expect("KumbaringGame", "".join("@" + i for i in items))
    b.wait(1)
    b.walk("PatungPenari-StartPoint1")
    b.press()
    b.wait(2.5)

    # The dancer: take the coin, round her plinth, into the forest.
    b.entered("PatungPenari", items)
    b.walk("Golden Coin")
    b.collect()
    items.append("Golden Coin")
    b.expect("KumbaringGame", "".join("@" + i for i in items))
    b.walk("Sesajen", 1.2)
    b.walk("Hutan-StartPoint1")
    b.press()
    b.wait(2.5)

    # The forest: stand still once and the pocong takes you; play again and run.
    b.entered("Hutan", items)
    b.wait(25)
    b.expect("KumbaringGame-scene", "Hutan")
    b.tap("PlayAgainButton", 3)
    b.entered("Hutan", items)
    b.walk("Candi-StartPoint1", 1.0, 90)
    b.press()
    b.wait(2.5)

    # The temple: up the stairs to the stone door.
    b.entered("Candi", items)
    b.walk("Dialog17-StartPoint1", 1.0, 60)
    b.press()
    b.wait(2.5)

    # The room at the top, the ending, back to the menu.
    b.entered("Dialog17", items)
    for _ in range(9):
        b.tap("NextButton", 1.5)
    b.tap("EndButton", 5)
    b.expect("KumbaringGame-scene", "Dialog17")
    b.tap("MainMenuButton", 2)
    b.expect("KumbaringGame-scene", "Dialog17")
    # "Play Now" continues where the story was saved: the last dialogue.
    b.tap("PlayButton", 3)
    b.entered("Dialog17", items)
    return b


def main():
    if len(sys.argv) in (3, 4) and sys.argv[1] == "--clicks":
        # python3 tools/story/make_bot.py --clicks FILE [en|id]: a run for screenshots.
        with open(sys.argv[2], "w", encoding="utf-8") as f:
            json.dump(story(sys.argv[3] if len(sys.argv) == 4 else "en", clicks=True).actions, f)
        return
    os.makedirs(OUT, exist_ok=True)
    for language in ("en", "id"):
        b = story(language)
        with open(os.path.join(OUT, f"{language}.json"), "w", encoding="utf-8") as f:
            f.write("[\n" + ",\n".join(" " + json.dumps(a, ensure_ascii=False) for a in b.actions) + "\n]\n")
        print(f"{language}: {len(b.actions)} actions, {b.t:.0f} s of script time")


if __name__ == "__main__":
    main()
