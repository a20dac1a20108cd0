"""Records the sound of the title, the intro and a mission through the program
and measures it.

usage: check_screen_sound.py music PROGRAM WORKDIR [SCREEN]...
       check_screen_sound.py fight PROGRAM WORKDIR

music: each screen is a headless run of its own (a fresh documents folder,
a small view) whose sound goes to WORKDIR/<screen>.wav (--audio-wav): the
title as the start-up shows it; the intro as a new-campaign card starts it
from the title ("setup_campaign easy"); the jungle mission. The level of
every second (RMS and peak of each side) is printed. Each screen's last
second must sound on both sides and hold its own music track (the left
and right tones the sample-sound writer gives it, tools/audio/make_sounds.py)
near full level; the intro's first entry must also be heard playing the
helicopter's drop.

fight: the jungle mission with the turret drill, whose raiders walk into
the squad's fire, in a window (run it under Xvfb) whose sound SDL's disk
driver writes to WORKDIR/fight.raw; a window's start-up loads the sounds a
headless one leaves out, the fight's among them. The mission's music must
hold at the end, and the fight must be heard over it: its shots' noise, read
through a second difference (which passes the noise and all but silences
the music's low tones), stands well above the music's own.
"""
import math
import os
import shutil
import subprocess
import sys
import wave
from array import array

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "audio"))
from make_sounds import MUSIC_TONES  # noqa: E402

RATE = 44100
# A sounding second: a music tone at full level is far above this (a peak
# of 9000 is an RMS of 6364).
LEAST_RMS = 1000.0
# The screen's track at 0.8 of its tone's peak or more: the music's fade
# in (one second, or two after another screen's track) is over.
LEAST_TRACK = 0.8
# The fight: the loudest tenth of a second's second difference, against the
# music's own (a 208 Hz tone of peak 9000 gives 5).
LEAST_FIGHT = 40.0

MISSION = ["go Scenario_Jungle_A"]
TURRET_DRILL = MISSION + ["sim prepare /game.sim.world_map.events.drill_events.turret_drill"]
# The intro's first entry plays the helicopter's drop, a 95 Hz rotor tone
# (make_sounds.py's heli_drop) swelling for 1.5 s: its loudest second holds
# the tone at this or more.
ROTOR = (95, 1000.0, "the helicopter's drop")
# name, script lines, frames after them, music track (its samples' prefix),
# a sound cue over the music (None or frequency, least amplitude, what)
SCREENS = [
    ("title", [], 180, "music_title", None),
    ("intro", ["cutscene cutscene_title 1", "setup_campaign easy"], 240, "music_intro", ROTOR),
    ("mission", MISSION, 180, "music_jungle", None),
]


def run(name, args, env=None):
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True, env=env)
    if done.returncode != 0:
        sys.exit("%s: the run ended with exit code %d:\n%s" % (name, done.returncode, done.stdout))


def prepare(workdir, name, lines, recording):
    """The run's fresh documents folder and its script (None without lines)."""
    documents = os.path.join(workdir, name + "_documents")
    shutil.rmtree(documents, ignore_errors=True)
    if os.path.exists(recording):
        os.remove(recording)
    if not lines:
        return documents, None
    script = os.path.join(workdir, name + ".txt")
    with open(script, "w") as fh:
        fh.write("\n".join(lines) + "\n")
    return documents, script


def record(program, workdir, name, lines, frames):
    path = os.path.join(workdir, name + ".wav")
    documents, script = prepare(workdir, name, lines, path)
    args = [program, "--headless"] + ([script] if script else []) + [
        "--documents", documents, "--size", "160x120", "--frames", str(frames), "--audio-wav", path]
    run(name, args)
    with wave.open(path, "rb") as w:
        if w.getnchannels() != 2 or w.getsampwidth() != 2 or w.getframerate() != RATE:
            sys.exit("%s: %s is not 16-bit stereo at %d Hz" % (name, path, RATE))
        data = array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        data.byteswap()
    return data[0::2], data[1::2]


def record_window(program, workdir, name, lines, frames):
    """SDL's disk driver writes the device's stream as it is: 16-bit stereo
    in the machine's order at the rate the mixer asked for."""
    path = os.path.join(workdir, name + ".raw")
    documents, script = prepare(workdir, name, lines, path)
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=path)
    run(name, [program, "--window", script, "--documents", documents, "--size", "160x120", "--frames", str(frames)], env)
    with open(path, "rb") as fh:
        data = array("h", fh.read())
    return data[0::2], data[1::2]


def rms(v, start, end):
    end = min(end, len(v))
    return math.sqrt(sum(x * x for x in v[start:end]) / (end - start)) if end > start else 0.0


def peak(v, start, end):
    return max((abs(x) for x in v[start:end]), default=0)


def tone(v, start, end, freq):
    """The amplitude of a whole-hertz tone over a whole second (a Goertzel
    filter at its bin)."""
    coeff = 2 * math.cos(2 * math.pi * freq / RATE)
    s1 = s2 = 0.0
    for x in v[start:end]:
        s1, s2 = x + coeff * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - coeff * s1 * s2
    return 2 * math.sqrt(max(power, 0.0)) / (end - start)


def loudest_difference(v, window):
    best, at = 0.0, 0
    for start in range(2, len(v) - window, window // 2):
        d = [v[i] - 2 * v[i - 1] + v[i - 2] for i in range(start, start + window)]
        level = math.sqrt(sum(x * x for x in d) / len(d))
        if level > best:
            best, at = level, start
    return best, at


def check(name, left, right, track, tones, faults):
    """Prints the recording's seconds and checks that its last second holds
    the track near full level."""
    seconds = len(left) // RATE
    print("%s: %.2f s recorded" % (name, len(left) / RATE))
    for s in range(seconds):
        a, b = s * RATE, (s + 1) * RATE
        print("  second %d: left RMS %7.1f peak %5d, right RMS %7.1f peak %5d"
              % (s, rms(left, a, b), peak(left, a, b), rms(right, a, b), peak(right, a, b)))
    if seconds < 2:
        faults.append("%s: only %.2f s recorded" % (name, len(left) / RATE))
        return
    a, b = (seconds - 1) * RATE, seconds * RATE
    silent = [side for side, v in (("left", left), ("right", right)) if rms(v, a, b) < LEAST_RMS]
    if silent:
        faults.append("%s: silent on the %s in its last second (RMS under %.0f)"
                      % (name, " and ".join(silent), LEAST_RMS))
        return
    for side, v in (("left", left), ("right", right)):
        key = track + ("_l" if side == "left" else "_r")
        if key not in tones:
            faults.append("%s: the sample sounds have no track %s" % (name, key))
            continue
        freq, level = tones[key]
        heard = tone(v, a, b, freq)
        print("  %s track %s: %d Hz at %.0f of its peak %d" % (side, key, freq, heard, level))
        if heard < LEAST_TRACK * level:
            faults.append("%s: its %s track (%d Hz) at %.0f in the last second, %.0f expected"
                          % (name, side, freq, heard, LEAST_TRACK * level))


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ("music", "fight"):
        sys.exit(__doc__)
    mode, program, workdir = sys.argv[1:4]
    wanted = sys.argv[4:]
    os.makedirs(workdir, exist_ok=True)
    tones = {name: (freq, level) for name, freq, level in MUSIC_TONES}
    faults = []
    if mode == "music":
        for name, lines, frames, track, cue in SCREENS:
            if not wanted or name in wanted:
                left, right = record(program, workdir, name, lines, frames)
                check(name, left, right, track, tones, faults)
                if cue:
                    freq, least, what = cue
                    heard = max(tone(left, a, a + RATE, freq) for a in range(0, len(left) - RATE + 1, RATE // 4))
                    print("  %s: %d Hz at %.0f in its loudest second" % (what, freq, heard))
                    if heard < least:
                        faults.append("%s: %s not heard (%d Hz at %.0f, %.0f expected)" % (name, what, freq, heard, least))
    else:
        left, right = record_window(program, workdir, "fight", TURRET_DRILL, 300)
        check("fight", left, right, "music_jungle", tones, faults)
        fight, at = loudest_difference(left, RATE // 10)
        print("  fight: second difference at RMS %.1f from %.2f s" % (fight, at / RATE))
        if fight < LEAST_FIGHT:
            faults.append("fight: not heard (the loudest tenth of a second's second difference at %.1f, "
                          "%.0f expected)" % (fight, LEAST_FIGHT))
    if faults:
        sys.exit("\n".join(faults))
    print("the title, the intro and the mission each play their music" if mode == "music"
          else "the mission's fight is heard over its music")


if __name__ == "__main__":
    main()
