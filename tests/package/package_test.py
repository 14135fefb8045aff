#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The program as a user gets it, from a build's install rules.

    package_test.py --build BUILD_DIR --package-script scripts/package
    package_test.py --arch arm64 --package-script scripts/package

A plain install into a prefix, then a package made, then the install removed
as the README says: the prefix is left empty and the package's files are
untouched. An install under DESTDIR: the whole layout, and nothing outside
the prefix. Then the Debian package: its name, its control fields, its files,
its licence and no made-up address; unpacked into a temporary root, where the
desktop entry, the metadata and the package pass their validators (lintian
with no hardening tag), the icons decode at their sizes as the program's
airplane, and the program, started through its link the way the desktop
entry starts it, shows the scene on a private desktop in a window whose class
is the desktop entry's, and ends with exit 0 on Alt+F4. Last, the source
release (scripts/dist: tracked files only), unpacked elsewhere and packaged
in another folder, gives the same bytes, and there, with the tests turned on,
builds and passes the system's app and scene tests and the desktop test.

Each package is built in a folder of its own, build/package-test-<arch>, kept
for the next run. With --arch, the package of another architecture,
cross-built: the same checks of its fields, files and validators,
its dependencies computed from that architecture's libraries, its executable
built for it, its entries those of the build machine's own package file for
file, and its program started under the cross build's emulator.
"""

import argparse
import configparser
import glob
import hashlib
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
# The packages this test makes are signed by it; nothing else may name an
# address or a domain that cannot exist.
MAINTAINER = "Package Test <package-test@example.org>"
MADE_UP = re.compile(r"[\w.-]+\.(example|invalid|test|localhost)\b|@localhost\b")
# What README.md says removes a prefix install, run in the build folder.
REMOVE_RECIPE = "xargs -d '\\n' rm -f -- < install_manifest.txt"
ELF_MACHINES = {"amd64": 62, "arm64": 183}


def log(text):
    print(f"[{time.monotonic() - START:6.2f} s] {text}", flush=True)


def run(*argv, env=None, cwd=None, timeout=120, check=True):
    result = subprocess.run(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                            text=True, timeout=timeout)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(argv)} failed ({result.returncode}):\n"
                             f"{result.stdout}{result.stderr}")
    return result


def native_arch():
    return run("dpkg", "--print-architecture").stdout.strip()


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


def digests(top):
    """Each file's or link's content (a link by its target), by path under top."""
    found = {}
    for path in tree(top):
        full = os.path.join(top, path)
        if os.path.islink(full):
            found[path] = "-> " + os.readlink(full)
        else:
            with open(full, "rb") as data:
                found[path] = hashlib.sha256(data.read()).hexdigest()
    return found


def check_install_and_removal(build, scratch, package_script):
    """Install into a prefix (stripped, as the README's route does), package,
    remove by the manifest: only the install goes."""
    prefix = os.path.join(scratch, "prefix")
    run("cmake", "--install", build, "--prefix", prefix, "--strip")
    check_layout(prefix)
    executable = os.path.join(prefix, "lib", "quorvel", "Quorvel")
    sections = run("readelf", "-S", "-W", executable).stdout
    assert ".symtab" not in sections and ".debug_info" not in sections, \
        f"the installed executable kept its symbols or debug information: {executable}"
    log(f"installed into a prefix: {len(tree(prefix))} files, the layout as expected, the executable "
        f"stripped ({os.path.getsize(executable)} bytes)")

    deb = make_package(package_script, kept_folder(native_arch()))
    installed = os.path.join(scratch, "installed")
    run("dpkg-deb", "-x", deb, installed)
    before = digests(installed)

    with open(os.path.join(build, "install_manifest.txt"), encoding="utf-8") as manifest:
        listed = manifest.read().split("\n")
    outside = [path for path in listed if path and not path.startswith(prefix + os.sep)]
    # Checked before removing anything: the recipe must never reach outside the prefix.
    assert not outside, f"after packaging, the install's manifest lists files outside it: {outside[:5]}"
    run("bash", "-c", REMOVE_RECIPE, cwd=build)
    assert not tree(prefix), f"left after removal: {sorted(tree(prefix))}"
    assert digests(installed) == before, "removing the install changed the package's files"
    log("packaged, then removed by its manifest: no file left in the prefix, the package's untouched")
    return deb


def check_destdir_install(build, scratch):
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


def make_package(package_script, folder, arch=None):
    """Builds the package as scripts/package does, in a folder of its own."""
    started = time.monotonic()
    arch = arch or native_arch()
    env = dict(os.environ, QV_MAINTAINER=MAINTAINER)
    run(package_script, "--arch", arch, folder, env=env, timeout=1800)
    log(f"packaged in {os.path.basename(folder)} ({time.monotonic() - started:.0f} s)")
    version = program_version()
    out = os.path.join(folder, "packages")
    deb = os.path.join(out, f"quorvel_{version}_{arch}.deb")
    assert os.path.isfile(deb), f"no {os.path.basename(deb)} in {os.listdir(out)}"
    return deb


def check_package(deb, arch):
    version = program_version()
    fields = dict(re.findall(r"^ (\w[\w-]*): (.*)$", run("dpkg-deb", "--info", deb).stdout, re.M))
    log(f"package {os.path.basename(deb)}: Depends: {fields.get('Depends')}")
    assert fields["Package"] == "quorvel" and fields["Version"] == version
    assert fields["Architecture"] == arch
    assert fields["Maintainer"] == MAINTAINER, fields["Maintainer"]
    assert "Homepage" not in fields, f"a home page that was never configured: {fields['Homepage']}"
    assert fields["Description"].strip()
    # Computed from what the executable links: the C++ runtime and SDL at least.
    for library in ("libc6", "libstdc++6", "libsdl2-2.0-0"):
        assert re.search(rf"(^|, ){re.escape(library)} \(>= ", fields["Depends"]), fields["Depends"]
    print(run("dpkg-deb", "--contents", deb).stdout, end="", flush=True)


def package_files(deb):
    """Path, type and mode of every entry of a package, sizes and times aside."""
    listing = run("dpkg-deb", "--contents", deb).stdout.splitlines()
    return sorted((line.split()[0], line.split(maxsplit=5)[5]) for line in listing)


def check_same_files(deb, other):
    ours, theirs = package_files(deb), package_files(other)
    assert ours == theirs, (f"{os.path.basename(deb)} and {os.path.basename(other)} differ: "
                            f"only in ours {sorted(set(ours) - set(theirs))}, "
                            f"only in theirs {sorted(set(theirs) - set(ours))}")
    log(f"{os.path.basename(deb)} holds the same {len(ours)} entries as {os.path.basename(other)}")


def check_machine(program, arch):
    """The executable is built for the package's architecture."""
    with open(program, "rb") as elf:
        header = elf.read(20)
    assert header[:4] == b"\x7fELF", f"{program} is not an ELF file"
    machine = struct.unpack("<H", header[18:20])[0]
    assert machine == ELF_MACHINES[arch], f"{program}: ELF machine {machine}, not {arch}'s"
    log(f"the program is an {arch} executable (ELF machine {machine})")


def launcher(build):
    """What a build's programs are started through here: its emulator, if it has one."""
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
        found = re.search(r"^CMAKE_CROSSCOMPILING_EMULATOR(?::\w+)?=(.*)$", cache.read(), re.M)
    return [word for word in (found.group(1) if found else "").split(";") if word]


def make_source_release(package_script, scratch):
    """scripts/dist's tarball: the tracked files only, unpacked outside the clone."""
    dist = os.path.join(os.path.dirname(package_script), "dist")
    tarball = run(dist, os.path.join(scratch, "dist")).stdout.strip().splitlines()[-1]
    listed = run("tar", "-tzf", tarball).stdout.split()
    top = os.path.commonpath(listed)
    files = {os.path.relpath(path, top) for path in listed if not path.endswith("/")}
    tracked = set(run("git", "-C", ROOT, "ls-files").stdout.split())
    extra = files - tracked - {"packaging/source_date_epoch"}
    assert not extra, f"the source release holds untracked files: {sorted(extra)[:10]}"
    missing = {path for path in tracked if os.path.exists(os.path.join(ROOT, path))} - files
    assert not missing, f"the source release lacks tracked files: {sorted(missing)[:10]}"
    source = os.path.join(scratch, "source")
    os.makedirs(source)
    run("tar", "-xzf", tarball, "-C", source)
    log(f"source release {os.path.basename(tarball)}: {len(files)} files, every one tracked")
    return os.path.join(source, top)


def in_git_checkout():
    return subprocess.run(["git", "-C", ROOT, "rev-parse", "--is-inside-work-tree"],
                          stdin=subprocess.DEVNULL, capture_output=True).returncode == 0


def check_reproducible(package_script, scratch, deb):
    """The same commit packaged from its source release, unpacked elsewhere and
    built in another folder: the same bytes. Run inside a source release
    (no git checkout to make one of), the same tree packaged in another folder."""
    if in_git_checkout():
        script = os.path.join(make_source_release(package_script, scratch), "scripts", "package")
        where = "from the source release in other folders"
    else:
        script = package_script
        where = "in another folder (this tree is a source release, with no commits to make one of)"
    again = make_package(script, os.path.join(scratch, "package-b"))
    first, second = (hashlib.sha256(open(path, "rb").read()).hexdigest() for path in (deb, again))
    if first != second:
        roots = [os.path.join(scratch, name) for name in ("diff-a", "diff-b")]
        for path, root in zip((deb, again), roots):
            run("dpkg-deb", "-R", path, root)
        a, b = (digests(root) for root in roots)
        differ = sorted(path for path in set(a) | set(b) if a.get(path) != b.get(path))
        raise AssertionError(f"two builds of one commit differ ({first} and {second}): "
                             f"{differ or 'only in the archive itself'}")
    log(f"packaged again {where}: the same bytes (sha256 {first})")
    return os.path.join(scratch, "package-b")


def check_source_release_tests(folder):
    """The source release's own tests, built beside its package: the package's
    build with the tests on compiles only the tests."""
    started = time.monotonic()
    run("cmake", "-DQV_BUILD_TESTS=ON", folder, timeout=300)
    run("cmake", "--build", folder, "--target", "app_test", "scene_test", "forgetful_wm", timeout=1800)
    for test in ("app_test", "scene_test"):
        result = run(os.path.join(folder, "tests", test), "--gtest_brief=1", timeout=600, check=False)
        assert result.returncode == 0, f"{test} failed in the source release:\n{result.stdout}{result.stderr}"
    result = run("ctest", "--test-dir", folder, "-R", "^e2e_desktop$", "--no-tests=error",
                 "--output-on-failure", timeout=300, check=False)
    assert result.returncode == 0, f"the desktop test failed in the source release:\n{result.stdout}"
    log(f"the source release's app and scene tests and its desktop test passed "
        f"({time.monotonic() - started:.0f} s)")


def check_shipped_words(root):
    """The licence as LICENSE states it; no address or domain that cannot exist."""
    with open(os.path.join(root, "usr", "share", "doc", "quorvel", "copyright"), encoding="utf-8") as f:
        copyright_text = f.read()
    assert copyright_text.startswith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"), copyright_text[:80]
    stanzas = [dict(re.findall(r"^([\w-]+): ?(.*(?:\n .*)*)", stanza, re.M))
               for stanza in copyright_text.split("\n\n")]
    files = [stanza for stanza in stanzas if "Files" in stanza]
    assert files and all(stanza.get("License") == "MIT" for stanza in files), files
    licence = [stanza["License"] for stanza in stanzas if "Files" not in stanza
               and stanza.get("License", "").startswith("MIT\n")]
    assert len(licence) == 1, "no stand-alone MIT licence text in the copyright file"
    text = "\n".join("" if line == " ." else line[1:] for line in licence[0].split("\n")[1:])
    with open(os.path.join(ROOT, "LICENSE"), encoding="utf-8") as f:
        assert text.strip() in f.read(), "the copyright file's MIT text is not LICENSE's"
    for path in tree(root):
        full = os.path.join(root, path)
        if os.path.islink(full):
            continue
        with open(full, "rb") as f:
            data = f.read()
        if path.endswith(".gz"):
            data = zlib.decompress(data, 31)
        words = data.decode("latin-1").replace(MAINTAINER, "")
        made_up = MADE_UP.search(words)
        assert not made_up, f"{path} names {made_up.group(0)}"
    log("copyright: machine-readable, MIT as in LICENSE; no made-up address or domain")


def check_validators(root, usr, ident, deb):
    checks = (
        ("desktop entry", ["desktop-file-validate",
                           os.path.join(usr, "share", "applications", f"{ident}.desktop")]),
        ("metadata", ["appstreamcli", "validate", "--pedantic", "--no-net",
                      os.path.join(usr, "share", "metainfo", f"{ident}.metainfo.xml")]),
        ("metadata with the tree", ["appstreamcli", "validate-tree", "--no-net", root]),
        # Errors fail it, and any hardening tag; the rest is shown.
        ("package", ["lintian", "--pedantic", "-I", "--fail-on", "error", deb]),
    )
    for what, argv in checks:
        result = run(*argv, check=False, timeout=300)
        out = (result.stdout + result.stderr).strip()
        log(f"{what}: {argv[0]} exit {result.returncode}")
        print(out or "(no output)", flush=True)
        assert result.returncode == 0, f"{' '.join(argv)} failed"
        if argv[0] == "appstreamcli":
            problems = re.findall(r"^[EW]: .*$", out, re.M)
            assert not problems, f"{what}: {problems}"
        if argv[0] == "lintian":
            hardening = re.findall(r"^\w: quorvel: hardening-.*$", out, re.M)
            assert not hardening, f"built without the distribution's hardening: {hardening}"


def check_entries(usr, ident):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(os.path.join(usr, "share", "applications", f"{ident}.desktop"), encoding="utf-8")
    section = entry["Desktop Entry"]
    assert section["Icon"] == ident and section["Exec"] == "quorvel", dict(section)
    assert section.get("StartupWMClass") == ident, dict(section)
    component = ElementTree.parse(os.path.join(usr, "share", "metainfo", f"{ident}.metainfo.xml")).getroot()
    assert component.findtext("id") == ident
    assert component.findtext("launchable") == f"{ident}.desktop"
    assert component.findtext("metadata_license") == "MIT"
    assert component.findtext("project_license") == "MIT"
    assert component.findtext("developer/name", "").strip(), "no developer"
    assert component.find("content_rating[@type='oars-1.1']") is not None
    releases = [(r.get("version"), r.get("date")) for r in component.findall("releases/release")]
    assert releases and releases[0][0] == program_version(), releases
    assert re.fullmatch(r"\d{4}-\d\d-\d\d", releases[0][1] or ""), releases
    described = " ".join(" ".join("".join(p.itertext()).split()) for p in component.findall("description/p"))
    for words in ("pauses", "without sleeping"):
        assert words in described, f"the description does not say that the scene {words}"
    # No web address was configured, so none is claimed.
    assert component.find("url") is None and component.find("screenshots") is None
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


def runs_file(pid, path):
    """Whether the process maps the file: how an emulated program shows what it
    runs, its /proc/PID/exe being the emulator."""
    with open(f"/proc/{pid}/maps", encoding="utf-8", errors="replace") as maps:
        return any(line.split(maxsplit=5)[5:] == [path + "\n"] for line in maps)


def run_installed(usr, ident, command, emulator=()):
    program = shutil.which(command, path=os.path.join(usr, "bin"))
    assert program, f"{command} is not on the installed PATH"
    real = os.path.realpath(os.path.join(usr, "lib", "quorvel", "Quorvel"))
    markers = default_markers()
    with dt.Desktop(1280, 720) as desk:
        process = desk.start(list(emulator) + [program], cwd=desk.env["HOME"])
        log(f"started {command} from the package (pid {process.pid})")
        try:
            view = dt.wait_for("the scene", lambda: process.poll() is None and (
                (v := SceneView(desk.screenshot(), markers)).scene_complete() and v), 15)
        except dt.Timeout:
            raise AssertionError(f"no scene (exit {process.poll()}); last screen: "
                                 f"{SceneView(desk.screenshot(), markers).describe()}") from None
        log(f"scene shown: {view.describe()}")
        if emulator:
            assert runs_file(process.pid, real), f"{emulator[0]} does not run the installed program"
        else:
            assert os.path.realpath(f"/proc/{process.pid}/exe") == real, "not the installed program"
        window = dt.wait_for("the program's window", lambda: desk.windows_named("Quorvel"), 5)[0]
        wm_class = desk.x("xprop", "-id", str(window), "WM_CLASS")
        log(f"window class: {wm_class.strip()}")
        assert re.fullmatch(rf'WM_CLASS\(STRING\) = "[^"]*", "{re.escape(ident)}"\s*', wm_class), \
            f"the window's class is not the desktop entry's {ident}: {wm_class.strip()}"
        dt.wait_for("the program's window to be active", lambda: desk.x(
            "xdotool", "getactivewindow", check=False).strip() == str(window), 10)
        desk.x("xdotool", "key", "--clearmodifiers", "alt+F4")
        code = dt.wait_for("the program to exit",
                           lambda: process.poll() is not None and [process.returncode], 10)[0]
        log(f"closed with Alt+F4: exit {code}")
        assert code == 0, f"expected exit 0 after Alt+F4, got {code}"


def check_unpacked(deb, arch, root, emulator=()):
    """The package unpacked into root: its files, words, validators, entries and
    icons, and its program run (through the emulator, if one is given)."""
    run("dpkg-deb", "-x", deb, root)
    usr = os.path.join(root, "usr")
    ident = check_layout(usr)
    check_machine(os.path.join(usr, "lib", "quorvel", "Quorvel"), arch)
    check_shipped_words(root)
    check_validators(root, usr, ident, deb)
    command = check_entries(usr, ident)
    check_icons(usr, ident)
    run_installed(usr, ident, command, emulator)


def kept_folder(arch):
    """Where the package of an architecture is built, kept for the next run: the
    cross check finds the build machine's own there, made by the native check."""
    return os.path.join(ROOT, "build", f"package-test-{arch}")


def check_cross_package(package_script, arch):
    """A cross-built package beside the build machine's own, each made in a
    kept folder of its own."""
    folders = {a: kept_folder(a) for a in (arch, native_arch())}
    deb = make_package(package_script, folders[arch], arch)
    check_package(deb, arch)
    check_same_files(deb, make_package(package_script, folders[native_arch()]))
    with tempfile.TemporaryDirectory(prefix="qv-package-") as scratch:
        check_unpacked(deb, arch, os.path.join(scratch, "root"), launcher(folders[arch]))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", help="a configured and built build folder, whose installs are checked")
    parser.add_argument("--package-script", required=True, help="scripts/package")
    parser.add_argument("--arch", help="check the package cross-built for this architecture instead")
    args = parser.parse_args()
    if bool(args.build) == bool(args.arch):
        parser.error("give either --build or --arch")
    package_script = os.path.abspath(args.package_script)
    missing = [tool for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps", "desktop-file-validate",
                                 "appstreamcli", "lintian") if shutil.which(tool) is None]
    missing += dt.missing_tools()
    if missing:
        print(f"missing tools: {', '.join(missing)}", file=sys.stderr)
        return 1
    if args.arch:
        check_cross_package(package_script, args.arch)
        log(f"{args.arch} package passed")
        return 0
    build = os.path.abspath(args.build)
    with tempfile.TemporaryDirectory(prefix="qv-package-") as scratch:
        deb = check_install_and_removal(build, scratch, package_script)
        check_destdir_install(build, scratch)
        check_package(deb, native_arch())
        check_unpacked(deb, native_arch(), os.path.join(scratch, "root"))
        check_source_release_tests(check_reproducible(package_script, scratch, deb))
    log("package passed")
    return 0


START = time.monotonic()

if __name__ == "__main__":
    sys.exit(main())
