#!/usr/bin/env python3
"""The program as a user gets it, from a build's install rules.

    package_test.py --build BUILD_DIR

A plain install into a prefix and one under DESTDIR: the whole layout, and
nothing outside the prefix. Then the Debian package: its name, its control
fields, its files; unpacked into a temporary root, where the desktop entry,
the metadata and the package pass their validators, the icons decode at their
sizes as the program's airplane, and the program, started through its link
the way the desktop entry starts it, shows the scene on a private desktop and
ends with exit 0 on Alt+F4.
"""

import argparse
import configparser
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import desktop as dt  # noqa: E402
from scene_view import SceneView, default_markers  # noqa: E402

ICON_SIZES = (16, 32, 48, 256)
PICTURES = ("background.bmp", "sprite.bmp", "plane1.bmp")
SILVER, YELLOW = (192, 192, 192), (255, 255, 0)  # the icon art's fuselage and wing tips


def log(text):
    print(f"[{time.monotonic() - START:6.2f} s] {text}", flush=True)


def run(*argv, env=None, cwd=None, timeout=120, check=True):
    result = subprocess.run(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                            text=True, timeout=timeout)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(argv)} failed ({result.returncode}):\n"
                             f"{result.stdout}{result.stderr}")
    return result


def program_version():
    """The version block's FileVersion text, "1, 0, 0, 1", as 1.0.0.1."""
    with open(os.path.join(ROOT, "res", "version_info.cpp"), encoding="utf-8") as source:
        match = re.search(r'"FileVersion", "([0-9, ]+)"', source.read())
    assert match, "no FileVersion in the version block"
    return ".".join(part.strip() for part in match.group(1).split(","))


def tree(top):
    """Every file and link under top, as paths relative to it."""
    found = set()
    for folder, _, files in os.walk(top):
        found.update(os.path.relpath(os.path.join(folder, name), top) for name in files)
    return found


def app_id(usr):
    entries = glob.glob(os.path.join(usr, "share", "applications", "*.desktop"))
    assert len(entries) == 1, f"expected one desktop entry, found {entries}"
    return os.path.basename(entries[0])[:-len(".desktop")]


def expected_files(ident):
    return ({"bin/quorvel", "lib/quorvel/Quorvel"}
            | {f"lib/quorvel/{picture}" for picture in PICTURES}
            | {f"share/applications/{ident}.desktop", f"share/metainfo/{ident}.metainfo.xml",
               "share/man/man1/quorvel.1.gz", "share/doc/quorvel/changelog.gz",
               "share/doc/quorvel/copyright"}
            | {f"share/icons/hicolor/{s}x{s}/apps/{ident}.png" for s in ICON_SIZES})


def check_layout(usr):
    """Exactly the program's files; the link on PATH relative and reaching the program."""
    ident = app_id(usr)
    files = tree(usr)
    assert files == expected_files(ident), (
        f"unexpected: {sorted(files - expected_files(ident))}, "
        f"missing: {sorted(expected_files(ident) - files)}")
    link = os.path.join(usr, "bin", "quorvel")
    assert os.path.islink(link) and not os.path.isabs(os.readlink(link)), \
        f"bin/quorvel must be a relative link, is {os.readlink(link) if os.path.islink(link) else 'a file'}"
    assert os.path.realpath(link) == os.path.realpath(os.path.join(usr, "lib", "quorvel", "Quorvel"))
    assert os.access(link, os.X_OK)
    return ident


def check_plain_installs(build, scratch):
    prefix = os.path.join(scratch, "prefix")
    run("cmake", "--install", build, "--prefix", prefix)
    check_layout(prefix)
    log(f"installed into a prefix: {len(tree(prefix))} files, the layout as expected")
    # Removed as the README says: the files the install listed in its manifest.
    run("bash", "-c", "xargs -d '\\n' rm -f -- < install_manifest.txt", cwd=build)
    assert not tree(prefix), f"left after removal: {sorted(tree(prefix))}"
    log("removed by its manifest: no file left in the prefix")

    # Under DESTDIR every file lands below DESTDIR + prefix, and the manifest
    # lists each by where it will end up: the prefix without DESTDIR.
    dest = os.path.join(scratch, "dest")
    run("cmake", "--install", build, "--prefix", "/opt/quorvel",
        env=dict(os.environ, DESTDIR=dest))
    staged = os.path.join(dest, "opt", "quorvel")
    check_layout(staged)
    outside = tree(dest) - {os.path.join("opt", "quorvel", path) for path in tree(staged)}
    assert not outside, f"installed outside the prefix: {sorted(outside)}"
    with open(os.path.join(build, "install_manifest.txt"), encoding="utf-8") as manifest:
        listed = manifest.read().split()
    assert sorted(listed) == sorted(os.path.join("/opt/quorvel", path) for path in tree(staged)), listed
    log(f"installed under DESTDIR: all {len(listed)} files below DESTDIR/opt/quorvel")


def make_package(build, scratch):
    out = os.path.join(scratch, "packages")
    run("cpack", "-G", "DEB", "-B", out, "--config", os.path.join(build, "CPackConfig.cmake"))
    version = program_version()
    arch = run("dpkg", "--print-architecture").stdout.strip()
    deb = os.path.join(out, f"quorvel_{version}_{arch}.deb")
    assert os.path.isfile(deb), f"no {os.path.basename(deb)} in {os.listdir(out)}"
    fields = dict(re.findall(r"^ (\w[\w-]*): (.*)$", run("dpkg-deb", "--info", deb).stdout, re.M))
    log(f"package {os.path.basename(deb)}: Depends: {fields.get('Depends')}")
    assert fields["Package"] == "quorvel" and fields["Version"] == version
    assert fields["Architecture"] == arch
    assert re.match(r".+ <[^@\s]+@[^@\s]+>$", fields["Maintainer"]), fields["Maintainer"]
    assert fields["Description"].strip()
    # Computed from what the executable links: the C++ runtime and SDL at least.
    for library in ("libc6", "libstdc++6", "libsdl2-2.0-0"):
        assert re.search(rf"(^|, ){re.escape(library)} \(>= ", fields["Depends"]), fields["Depends"]
    print(run("dpkg-deb", "--contents", deb).stdout, end="", flush=True)
    return deb


def check_validators(root, usr, ident, deb):
    checks = (
        ("desktop entry", ["desktop-file-validate",
                           os.path.join(usr, "share", "applications", f"{ident}.desktop")]),
        ("metadata", ["appstreamcli", "validate", "--no-net",
                      os.path.join(usr, "share", "metainfo", f"{ident}.metainfo.xml")]),
        ("metadata with the tree", ["appstreamcli", "validate-tree", "--no-net", root]),
        # Errors fail it; warnings and notes are shown.
        ("package", ["lintian", "--fail-on", "error", "--info", deb]),
    )
    for what, argv in checks:
        result = run(*argv, check=False, timeout=300)
        log(f"{what}: {argv[0]} exit {result.returncode}")
        print((result.stdout + result.stderr).strip() or "(no output)", flush=True)
        assert result.returncode == 0, f"{' '.join(argv)} failed"


def check_entries(usr, ident):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(os.path.join(usr, "share", "applications", f"{ident}.desktop"), encoding="utf-8")
    section = entry["Desktop Entry"]
    assert section["Icon"] == ident and section["Exec"] == "quorvel", dict(section)
    component = ElementTree.parse(os.path.join(usr, "share", "metainfo", f"{ident}.metainfo.xml")).getroot()
    assert component.findtext("id") == ident
    assert component.findtext("launchable") == f"{ident}.desktop"
    assert component.find("description/p") is not None
    assert component.findtext("screenshots/screenshot/image", "").startswith("https://")
    return section["Exec"]


def decode_png(path):
    """(width, height, rows of RGBA) of a palette PNG, read with zlib."""
    with open(path, "rb") as png:
        data = png.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, chunks = 8, {}
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        assert struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0] == zlib.crc32(kind + body)
        chunks[kind] = chunks.get(kind, b"") + body
        at += 12 + length
    width, height, depth, colour_type = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    assert colour_type == 3 and depth in (1, 2, 4, 8), (colour_type, depth)
    palette = [tuple(chunks[b"PLTE"][i:i + 3]) for i in range(0, len(chunks[b"PLTE"]), 3)]
    alpha = list(chunks.get(b"tRNS", b"")) + [255] * len(palette)
    raw = zlib.decompress(chunks[b"IDAT"])
    stride = (width * depth + 7) // 8
    rows = []
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        assert line[0] == 0, "an unfiltered row"
        indices = [(line[1 + x * depth // 8] >> (8 - depth - (x * depth) % 8)) & ((1 << depth) - 1)
                   for x in range(width)]
        rows.append([palette[i] + (alpha[i],) for i in indices])
    return width, height, rows


def check_icons(usr, ident):
    for size in ICON_SIZES:
        width, height, rows = decode_png(os.path.join(
            usr, "share", "icons", "hicolor", f"{size}x{size}", "apps", f"{ident}.png"))
        assert (width, height) == (size, size), (size, width, height)
        corners = [rows[0][0], rows[0][-1], rows[-1][0], rows[-1][-1]]
        assert all(pixel[3] == 0 for pixel in corners), f"{size} px: corners not clear: {corners}"
        # The airplane: a silver fuselage in the middle, yellow wing tips.
        assert rows[size // 2][size // 2] == SILVER + (255,), rows[size // 2][size // 2]
        tip_row = int(0.5 * size)
        assert any(rows[tip_row][x][:3] == YELLOW for x in range(size)), f"{size} px: no wing tips"
    log(f"icons at {', '.join(map(str, ICON_SIZES))} px: decoded, clear around, the airplane")


def run_installed(usr, command):
    program = shutil.which(command, path=os.path.join(usr, "bin"))
    assert program, f"{command} is not on the installed PATH"
    real = os.path.realpath(os.path.join(usr, "lib", "quorvel", "Quorvel"))
    markers = default_markers()
    with dt.Desktop(1280, 720) as desk:
        process = desk.start([program], cwd=desk.env["HOME"])
        log(f"started {command} from the package (pid {process.pid})")
        try:
            view = dt.wait_for("the scene", lambda: process.poll() is None and (
                (v := SceneView(desk.screenshot(), markers)).scene_complete() and v), 15)
        except dt.Timeout:
            raise AssertionError(f"no scene (exit {process.poll()}); last screen: "
                                 f"{SceneView(desk.screenshot(), markers).describe()}") from None
        log(f"scene shown: {view.describe()}")
        assert os.path.realpath(f"/proc/{process.pid}/exe") == real, "not the installed program"
        window = dt.wait_for("the program's window", lambda: desk.windows_named("Quorvel"), 5)[0]
        dt.wait_for("the program's window to be active", lambda: desk.x(
            "xdotool", "getactivewindow", check=False).strip() == str(window), 10)
        desk.x("xdotool", "key", "--clearmodifiers", "alt+F4")
        code = dt.wait_for("the program to exit",
                           lambda: process.poll() is not None and [process.returncode], 10)[0]
        log(f"closed with Alt+F4: exit {code}")
        assert code == 0, f"expected exit 0 after Alt+F4, got {code}"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="a configured and built build folder")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    missing = [tool for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps", "desktop-file-validate",
                                 "appstreamcli", "lintian") if shutil.which(tool) is None]
    missing += dt.missing_tools()
    if missing:
        print(f"missing tools: {', '.join(missing)}", file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory(prefix="qv-package-") as scratch:
        check_plain_installs(build, scratch)
        deb = make_package(build, scratch)
        root = os.path.join(scratch, "root")
        run("dpkg-deb", "-x", deb, root)
        usr = os.path.join(root, "usr")
        ident = check_layout(usr)
        check_validators(root, usr, ident, deb)
        command = check_entries(usr, ident)
        check_icons(usr, ident)
        run_installed(usr, command)
    log("package passed")
    return 0


START = time.monotonic()

if __name__ == "__main__":
    sys.exit(main())
