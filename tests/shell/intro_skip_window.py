"""A new campaign's intro skipped by a player's taps in a window at
1024 x 768, played with the pointer through xdotool.

usage: intro_skip_window.py OUT_DIR PROGRAM ARG...

From a fresh documents folder: NEW GAME, the first difficulty's card, and
once the intro plays (the telnet console's "/game.current" names
"Cutscene_Intro"), a tap in the middle of the screen must show the skip
text blinking in the top-right corner, and a tap on it must end the intro
in the campaign's setup: its CREATE button then starts the camp. All of it
well before the intro's shots would have reached the setup on their own
(INTRO_SECONDS), so it was the taps that skipped. The console only reads.
Without an X server the check is skipped (exit code 77).
"""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from camp_to_map import CREATE, FIRST_DIFFICULTY, INTRO_SKIP, INTRO_TAP, NEW_GAME, SIZE, Walk  # noqa: E402
from check_screenshot import end_run  # noqa: E402
from station_window import open_session, tap  # noqa: E402
import station_window  # noqa: E402

SKIP = 77
# The three shots and the logo's wait before the setup shows unasked
# (data/bar/cutscenes/data/cutscenes/Cutscene_Intro).
INTRO_SECONDS = 8 + 9 + 12 + 1
# The skipper's corner box, where its text is drawn in white.
CORNER = (784, 0, 1024, 100)
# The light pixels the text adds there: drawn at 1024 / 1440 of its view
# units in a 1024 x 768 window, its thin white strokes light some 15 to 30.
SHOWN = 10


def corner_text(rows):
    x0, y0, x1, y1 = CORNER
    return sum(1 for y in range(y0, y1) for x in range(x0, x1)
               if min(rows[y][x * 3:x * 3 + 3]) > 225)


def play(w, failures):
    def fail(step, why):
        w.shot(step + "_failed")
        failures.append("%s: %s" % (step, why))

    time.sleep(5)
    if not w.wait("title", lambda: w.stage() is not None):
        return fail("title", "the program never showed a stage")
    tap(*NEW_GAME)
    time.sleep(3)
    tap(*FIRST_DIFFICULTY)
    if not w.wait("intro", lambda: w.stage() == "Cutscene_Intro"):
        return fail("intro", "the intro never started")
    started = time.time()
    time.sleep(3)
    quiet = corner_text(w.shot("intro_playing"))
    # The text blinks at 0.75 s: the most lit of a few frames over a second.
    shown = 0
    for attempt in range(3):
        tap(*INTRO_TAP)
        for _ in range(5):
            time.sleep(0.25)
            shown = max(shown, corner_text(w.screen.grab()))
        if shown > quiet + SHOWN:
            break
    w.shot("skip_corner")
    if shown <= quiet + SHOWN:
        return fail("skip_corner", "no skip text in the top-right corner after a tap (%d light pixels, %d before)"
                    % (shown, quiet))
    tap(*INTRO_SKIP)
    time.sleep(4)
    w.shot("campaign_setup")
    # A tap that comes while the setup still deals its panel in is not
    # taken (seen on a loaded machine): CREATE is tapped again while the
    # program still shows the cutscene's stage.
    if not w.wait("camp", lambda: w.stage() == "Basecamp",
                  lambda: tap(*CREATE) if w.stage() != "Basecamp" else None, tries=6):
        return fail("camp", "CREATE after the skip never reached the camp")
    # The setup's CREATE was tapped 4 s after the skip; the camp loads after.
    if time.time() - started > INTRO_SECONDS + 30:
        return fail("camp", "the camp came %.0f s after the intro started: the skip was not taken"
                    % (time.time() - started))
    w.shot("camp")


def main():
    out_dir, program = sys.argv[1], sys.argv[2:]
    station_window.SCREEN = SIZE
    started = open_session("intro_skip", out_dir)
    if not started:
        return SKIP
    server, display = started
    documents = tempfile.mkdtemp(prefix="intro_skip_")
    w = Walk(out_dir, program, documents)
    failures = []
    try:
        w.start(display)
        play(w, failures)
    except Exception as error:  # the run's own lines say more than the trace
        failures.append("%s: %s" % (type(error).__name__, error))
    finally:
        if w.console:
            w.console.close()
        if w.screen:
            w.screen.close()
        if w.run:
            fault = end_run(w.run, 120)
            if fault:
                failures.append(fault)
        server.terminate()
        server.wait()
        shutil.rmtree(documents, ignore_errors=True)
    for failure in failures:
        print("intro_skip: " + failure, file=sys.stderr)
    if failures:
        print("intro_skip: the frames looked at are in " + out_dir, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
