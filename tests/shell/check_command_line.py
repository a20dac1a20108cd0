"""Runs the program as a person first meets it on the command line and checks
what it says: the help, the version, a wrong option, and the reasons it
gives when no window or no OpenGL ES can be had, alone and through
`make run`'s script.

usage: check_command_line.py RUN_SCRIPT PROGRAM

--help and -h print every option with a line of what it does on standard
output and end with 0 before the self test; --version prints the version;
an unknown option prints the usage and where the help is, with 2. A window
on an X display nobody serves, and EGL without its vendor library, each end
with 1 and one line that says in words what is missing and what to do. The
run script falls back to the console mode when no window opens (the console
then reads an empty input and ends with 0), but not when OpenGL ES is
missing (the window's reason, exit 1), which needs an X server of its own:
that case is left out where none can be started.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from station_window import start_x_server  # noqa: E402

# Every option the program takes, as the help must name it at a line's start.
OPTIONS = ["FOLDER", "--documents DIR", "--campaign SETTINGS", "--resume NAME", "--exec LINE", "--model ID",
           "--tablet", "--seed N", "--window", "--headless", "SCRIPT", "--size WxH", "--frames N", "--touch-log",
           "--screenshot FILE", "--ntp HOST", "--telnet PORT", "--frame-log", "--frame-sleep SECONDS",
           "--metal-record FILE", "--audio-wav FILE", "--help, -h", "--version"]
# A vendor list of glvnd's that names no file: EGL finds no driver.
NO_EGL = {"__EGL_VENDOR_LIBRARY_FILENAMES": "/nonexistent/vorn_no_egl.json"}


def dead_display():
    """A display number no X server listens on."""
    for number in range(97, 200):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and not os.path.exists("/tmp/.X%d-lock" % number):
            return ":%d" % number
    raise SystemExit("no free display number")


def run(command, env=None, stdin=subprocess.DEVNULL):
    environment = dict(os.environ)
    environment.pop("WAYLAND_DISPLAY", None)
    environment.update(env or {})
    done = subprocess.run(command, env=environment, stdin=stdin, capture_output=True, text=True, timeout=300)
    return done.returncode, done.stdout, done.stderr


def lines_of(text, prefix):
    return [line for line in text.splitlines() if line.startswith(prefix)]


def main():
    run_script, program = sys.argv[1], sys.argv[2]
    faults = []

    def expect(condition, what, output=""):
        if not condition:
            faults.append(what + ("\n    " + output.strip().replace("\n", "\n    ") if output else ""))

    for flag in ("--help", "-h"):
        code, out, err = run([program, flag])
        expect(code == 0, "%s ended with %d" % (flag, code), err)
        expect("self test" not in out, "%s ran the self test first" % flag, out)
        expect(err == "", "%s wrote to standard error" % flag, err)
        for option in OPTIONS:
            described = [line for line in out.splitlines()
                         if line.startswith("  " + option + " ") and len(line.split(None, len(option.split()))) > 1]
            expect(described, "%s does not describe %s on a line of its own" % (flag, option), out)

    code, out, err = run([program, "--version"])
    parts = out.split()
    expect(code == 0 and len(parts) == 2 and parts[0] == "vorn" and parts[1][:1].isdigit(),
           "--version printed %r with %d" % (out, code))

    code, out, err = run([program, "--no-such-option"])
    expect(code == 2 and "usage: vorn" in err and "vorn --help" in err,
           "an unknown option ended with %d without the usage and the help's name" % code, err)

    home = tempfile.mkdtemp(prefix="vorn_command_line_")
    documents = {"XDG_DATA_HOME": home}
    display = dead_display()
    code, out, err = run([program, "--window", "--frames", "1"], dict(documents, DISPLAY=display))
    said = lines_of(err, "vorn: no window: ")
    expect(code == 1 and said and display in said[0] and "xvfb-run" in said[0] and "--headless" in said[0],
           "a window on the dead display %s ended with %d without saying why and what to do" % (display, code), err)

    code, out, err = run([program, "--headless", "--frames", "1"], dict(documents, **NO_EGL))
    said = lines_of(err, "vorn: no OpenGL ES: ")
    expect(code == 1 and said and "EGL" in said[0] and "apt-get install" in said[0] and "0x" in said[0],
           "headless without EGL ended with %d without saying what is missing and what to install" % code, err)

    # `make run` without a window: the reason, then the console mode on
    # an empty input, which ends cleanly.
    code, out, err = run(["bash", run_script, program], dict(documents, DISPLAY=display))
    said = lines_of(out, "vorn: no window (")
    expect(code == 0 and said and said[0].endswith("): the console mode") and display in said[0],
           "the run script on a dead display ended with %d without falling back to the console" % code, out + err)

    started = start_x_server()
    if started:
        server, live = started
        try:
            code, out, err = run(["bash", run_script, program], dict(documents, DISPLAY=live, **NO_EGL))
        finally:
            server.terminate()
            server.wait()
        expect(code == 1 and lines_of(err, "vorn: no OpenGL ES: ") and "the console mode" not in out,
               "the run script without EGL ended with %d, or promised the console that cannot start" % code,
               out + err)
    else:
        print("check_command_line: no X server could be started; the run script without EGL is not checked")

    for fault in faults:
        print("check_command_line: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
