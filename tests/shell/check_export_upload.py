#!/usr/bin/env python3
"""The program's save export, as docs/saves.md runs it: a campaign played for
60 frames leaves its cloud copies in the documents' "cloud/" folder, and
"export_save console" with "upload_base_address" pointed at put_server.py
sends two PUTs there and logs each as uploaded; a base whose user part names
this machine while its host is another address (127.0.0.2) sends nothing and
says why. The program starts without libcurl (it loads it at the first
upload): with a libcurl.so.4 that does not load it runs, refuses the address
and says why.

usage: check_export_upload.py VORN_PROGRAM
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "..", "tools", "put_server.py")
SETTING = "upload_base_address"


def fail(text):
    print("check_export_upload: " + text)
    sys.exit(1)


def export(vorn, documents, host, base, env=None):
    """Runs "export_save console" with the setting at base (its PORT filled
    in) and put_server.py listening on host: the requests it saw and the
    program's output."""
    record = os.path.join(documents, "requests.txt")
    if os.path.exists(record):
        os.remove(record)
    server = subprocess.Popen([sys.executable, SERVER, "--host", host, "--record", record, "--lifetime", "300"],
                              stdout=subprocess.PIPE, text=True)
    try:
        port = server.stdout.readline().strip()
        # The one line of docs/saves.md: the setting's file in the user settings.
        setting = os.path.join(documents, ".defaults", "d_" + SETTING.encode().hex())
        with open(setting, "w", encoding="ascii") as out:
            out.write(base.replace("PORT", port))
        run = subprocess.run([vorn, "--documents", documents, "--exec", "export_save console", "--frames", "60"],
                             stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=600, env=env)
    finally:
        server.terminate()
        server.wait()
    output = run.stdout + run.stderr
    if run.returncode != 0:
        fail("the export run failed:\n" + output)
    requests = []
    if os.path.exists(record):
        with open(record, encoding="utf-8") as recorded:
            requests = [line.split()[1:] for line in recorded if line.startswith("request ")]
    return requests, output


def main():
    vorn = sys.argv[1]
    with tempfile.TemporaryDirectory() as documents:
        run = subprocess.run([vorn, "--documents", documents, "--campaign", "easy", "--frames", "60"],
                             stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=600)
        if run.returncode != 0:
            fail("the campaign run failed:\n" + run.stdout + run.stderr)
        copies = sorted(os.listdir(os.path.join(documents, "cloud")))
        pattern = r"TQV_camp\.console\.(\d+)(\.meta)?\.[0-9a-f]{8}\.sg"
        if len(copies) != 2 or not all(re.fullmatch(pattern, name) for name in copies):
            fail("the cloud folder holds %s" % copies)
        requests, output = export(vorn, documents, "127.0.0.1", "http://127.0.0.1:PORT/internalsave/")
        progress = re.fullmatch(pattern, copies[0]).group(1)
        name = "/internalsave/TQV_camp.console." + progress
        # Both transfers run at once, so either may reach the server first.
        if sorted(requests) != [["PUT", name], ["PUT", name + ".meta"]]:
            fail("the server saw %s" % requests)
        if output.count("' uploaded!") != 2:
            fail("the program did not log both uploads:\n" + output)
        # A base with a query and a fragment: the name joins the path, the
        # query stays with both, and the fragment (never sent) goes, where
        # the name once landed in the query or fragment and both PUTs went
        # to one address.
        for base, query in (("http://127.0.0.1:PORT/internalsave/?sig=abc", "?sig=abc"),
                            ("http://127.0.0.1:PORT/internalsave#part", ""),
                            ("http://127.0.0.1:PORT/internalsave?k=1#part", "?k=1")):
            requests, output = export(vorn, documents, "127.0.0.1", base)
            if sorted(requests) != sorted([["PUT", name + query], ["PUT", name + ".meta" + query]]):
                fail("with the base %s the server saw %s, not %s" % (base, requests, name + query))
        # A user part names this machine while the host is another address:
        # nothing may go there, and the refusal says why without the password.
        requests, output = export(vorn, documents, "127.0.0.2", "http://localhost:x@127.0.0.2:PORT/internalsave/")
        if requests:
            fail("a base with a user part sent %s" % requests)
        if "Nothing sent: no upload address accepted" not in output or \
                not re.search(r"'http://127\.0\.0\.2:\d+/internalsave/' refused: it carries a user or password",
                              output) or "localhost:x" in output:
            fail("the refusal was not explained:\n" + output)
        needed = subprocess.run(["readelf", "-d", vorn], capture_output=True, text=True, check=True).stdout
        if "libcurl" in needed:
            fail("the program needs libcurl to start:\n" + needed)
        # The dynamic loader finds this file first and cannot load it.
        broken = os.path.join(documents, "broken")
        os.mkdir(broken)
        with open(os.path.join(broken, "libcurl.so.4"), "w", encoding="ascii") as out:
            out.write("not a library\n")
        env = dict(os.environ, LD_LIBRARY_PATH=broken)
        requests, output = export(vorn, documents, "127.0.0.1", "http://127.0.0.1:PORT/internalsave/", env)
        if requests or "Nothing sent: no upload address accepted" not in output or \
                "refused: libcurl, which reads it, cannot be loaded: " + broken not in output:
            fail("without libcurl the export did not say why it sent nothing:\n" + output)
    print("check_export_upload: two PUTs uploaded, also under a base with a query or fragment; "
          "a base with a user part refused; without libcurl the program starts and says why nothing is sent")


if __name__ == "__main__":
    main()
