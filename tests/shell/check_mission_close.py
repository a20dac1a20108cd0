"""Ends the jungle mission each way and closes its debriefing, then reads
what the campaign made of it.

usage: check_mission_close.py PROGRAM ARG...

For each outcome the program runs "go Scenario_Jungle_A", the screen's
command that forces the outcome, "ui_scenario_close_debriefing" (which
hands the outcome to the campaign as "sim scenario_victory", "sim
scenario_retreat" or "sim scenario_defeat") and lists the round's
expedition output. A victory counts a mission, a defeat marks the round
lost, a retreat does neither (the round keeps no output).
"""
import re
import subprocess
import sys
import tempfile

# outcome: the round's output after the close, None for none.
CASES = {
    "victory": {"missions": "1", "defeat": "false"},
    "retreat": None,
    "defeat": {"missions": "0", "defeat": "true"},
}


def round_output(program, outcome):
    lines = ["go Scenario_Jungle_A", "ui_scenario_force_" + outcome, "ui_scenario_close_debriefing",
             "ls gamestate.campaign.simulation.expedition_output.round_0"]
    with tempfile.TemporaryDirectory() as documents:
        run = subprocess.run(program + ["--documents", documents], input="".join(l + "\n" for l in lines),
                             capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        sys.exit("%s: the program failed (%d):\n%s%s" % (outcome, run.returncode, run.stdout[-3000:], run.stderr[-3000:]))
    block = re.search(r"sim_ExpeditionOutput round_0\n\{\n(.*?)\n\}", run.stdout, re.S)
    if not block:
        return None
    return dict(re.findall(r"^\s*\w+ (\w+) = (\S+)$", block.group(1), re.M))


def main():
    program = sys.argv[1:]
    faults = []
    for outcome, want in CASES.items():
        got = round_output(program, outcome)
        if want is None and got is not None:
            faults.append("%s: the round has an output %s" % (outcome, got))
        elif want is not None and (got is None or any(got.get(k) != v for k, v in want.items())):
            faults.append("%s: the round's output is %s, not %s" % (outcome, got, want))
    if faults:
        sys.exit("\n".join(faults))
    print("mission close: victory, retreat and defeat each reach the campaign as themselves")


if __name__ == "__main__":
    main()
