#!/usr/bin/env python3
"""Makes a stand-in package index (a PEP 503 "simple" folder) with small
wheels of "yt-dlp" and "deno", for the tests of Vornik's own yt-dlp.

    make_ytdlp_index.py ROOT INDEX VERSION[:KIND] [VERSION[:KIND] ...] [--deno V]

ROOT/INDEX/simple/ is the index (served from ROOT by nginx). Each yt-dlp
version is one wheel; KIND says what its program does:
  ok      --version prints the version; anything else is logged (with the
          runtime it was given, --js-runtimes, which the system's yt-dlp of
          2023 does not know) in its environment's "stand-in.log" and handed
          to the system's yt-dlp
  broken  --version fails (an update that must not be put in place)
  old     like ok, but for downloads it prints one of yt-dlp's "update me"
          errors and fails
The deno wheel puts a program "deno" in the environment that answers
"deno V (stable, ...)".
"""
import base64
import hashlib
import os
import sys
import zipfile

YTDLP_MODULE = r'''
import os, shutil, sys
VERSION = %(version)r
KIND = %(kind)r

def main():
    args = sys.argv[1:]
    if args == ["--version"]:
        if KIND == "broken":
            sys.stderr.write("Traceback (most recent call last):\nImportError: broken stand-in\n")
            sys.exit(1)
        print(VERSION)
        return 0
    runtime = []
    rest = []
    i = 0
    while i < len(args):
        if args[i] == "--js-runtimes" and i + 1 < len(args):
            runtime.append(args[i + 1])
            i += 2
            continue
        rest.append(args[i])
        i += 1
    with open(os.path.join(sys.prefix, "stand-in.log"), "a") as log:
        log.write("yt-dlp %%s runtime=%%s args=%%s\n" %% (VERSION, ",".join(runtime), " ".join(rest)))
    if KIND == "old":
        sys.stderr.write("ERROR: [generic] clip: Requested format is not available. Use --list-formats for a list of available formats\n")
        sys.exit(1)
    own = os.path.realpath(os.path.join(sys.prefix, "bin"))
    path = os.pathsep.join(p for p in os.environ.get("PATH", "").split(os.pathsep)
                           if p and os.path.realpath(p) != own)
    system = shutil.which("yt-dlp", path=path)
    if not system:
        sys.stderr.write("ERROR: the system's yt-dlp is not installed\n")
        sys.exit(1)
    os.execv(system, [system] + rest)
'''

DENO_SCRIPT = '''#!/bin/sh
if [ "$1" = "--version" ]; then
  echo "deno %(version)s (stable, release, x86_64-unknown-linux-gnu)"
  echo "v8 14.0.0"
  echo "typescript 5.9.2"
  exit 0
fi
echo "stand-in deno: $*" >&2
exit 1
'''


def record_line(name, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return "%s,sha256=%s,%d" % (name, digest, len(data))


def write_wheel(path, dist, version, files, metadata_extra=""):
    info = "%s-%s.dist-info" % (dist, version)
    files = dict(files)
    files[info + "/METADATA"] = ("Metadata-Version: 2.1\nName: %s\nVersion: %s\n%s" % (
        dist.replace("_", "-"), version, metadata_extra)).encode()
    files[info + "/WHEEL"] = b"Wheel-Version: 1.0\nGenerator: vornik-tests\nRoot-Is-Purelib: true\nTag: py3-none-any\n"
    record = [record_line(name, data) for name, data in files.items()]
    record.append(info + "/RECORD,,")
    files[info + "/RECORD"] = ("\n".join(record) + "\n").encode()
    with zipfile.ZipFile(path, "w") as wheel:
        for name, data in files.items():
            entry = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            entry.external_attr = (0o100755 if "/scripts/" in name else 0o100644) << 16
            wheel.writestr(entry, data)


def sha(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    root, index = argv[1], argv[2]
    deno_version = "2.6.1"
    versions = []
    rest = argv[3:]
    i = 0
    while i < len(rest):
        if rest[i] == "--deno":
            deno_version = rest[i + 1]
            i += 2
            continue
        versions.append(rest[i])
        i += 1
    files = os.path.join(root, index, "files")
    os.makedirs(files, exist_ok=True)
    links = {"yt-dlp": [], "deno": []}
    for wanted in versions:
        version, _, kind = wanted.partition(":")
        kind = kind or "ok"
        name = "yt_dlp-%s-py3-none-any.whl" % version
        module = (YTDLP_MODULE % {"version": version, "kind": kind}).encode()
        write_wheel(os.path.join(files, name), "yt_dlp", version, {
            "yt_dlp/__init__.py": module,
            "yt_dlp/__main__.py": b"import sys\nfrom yt_dlp import main\nsys.exit(main())\n",
            "yt_dlp-%s.dist-info/entry_points.txt" % version: b"[console_scripts]\nyt-dlp = yt_dlp:main\n",
        }, "Provides-Extra: default\nProvides-Extra: deno\nRequires-Dist: deno; extra == \"deno\"\n")
        links["yt-dlp"].append(name)
    name = "deno-%s-py3-none-any.whl" % deno_version
    write_wheel(os.path.join(files, name), "deno", deno_version, {
        "deno-%s.data/scripts/deno" % deno_version: (DENO_SCRIPT % {"version": deno_version}).encode(),
    })
    links["deno"].append(name)
    simple = os.path.join(root, index, "simple")
    for project, wheels in links.items():
        os.makedirs(os.path.join(simple, project), exist_ok=True)
        anchors = "".join('<a href="../../files/%s#sha256=%s">%s</a><br>\n' % (w, sha(os.path.join(files, w)), w)
                          for w in wheels)
        with open(os.path.join(simple, project, "index.html"), "w") as page:
            page.write("<!DOCTYPE html>\n<html><body>\n%s</body></html>\n" % anchors)
    with open(os.path.join(simple, "index.html"), "w") as page:
        page.write("<!DOCTYPE html>\n<html><body>\n%s</body></html>\n" % "".join(
            '<a href="%s/">%s</a><br>\n' % (p, p) for p in links))
    # serve-nginx.sh reads the sample site's tokens from here; an index has none.
    open(os.path.join(root, "site.txt"), "a").close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
