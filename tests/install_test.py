#!/usr/bin/env python3
"""The installed tree (cmake --install into a temporary prefix): the runtime
and bound executables find the Qt module in ../lib/veskar; the desktop entry,
the file type of program images, the icon, the man pages and bash completion
are in place and work."""
import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

BUILD = CMAKE = INSTALL_PREFIX = PACKAGE_PREFIX = VERSION = None
PREFIX = None  # the temporary prefix, installed once for all cases

# Waits for a key: only scripted input through the Qt module can give it.
KEY_PROGRAM = 'PRINT "Taste?"\nWAITKEY\nPRINT "Taste: ";@CHR$(%KEYRESULT)\n'
KEY_OUTPUT = "Taste?\nTaste: q\n"


def run(args, cwd=None, env=None, **kw):
    return subprocess.run(args, cwd=cwd, env=env, capture_output=True, timeout=120, **kw)


def clean_env(**extra):
    """No display and no module override: the runtime must find the module itself."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "VESKAR_QT_MODULE")}
    env.update(extra)
    return env


def installed(*names):
    return os.path.join(PREFIX, *names)


class Layout(unittest.TestCase):
    def test_files_in_their_places(self):
        for path in ("bin/veskar", "bin/veskar-asm", "bin/veskar-res"):
            self.assertTrue(os.access(installed(path), os.X_OK), path)
        for path in ("lib/veskar/libveskar_qt.so",
                     "share/man/man1/veskar.1", "share/man/man1/veskar-asm.1", "share/man/man1/veskar-res.1",
                     "share/applications/veskar.desktop", "share/mime/packages/veskar.xml",
                     "share/icons/hicolor/scalable/apps/veskar.svg",
                     "share/icons/hicolor/48x48/apps/veskar.png",
                     "share/bash-completion/completions/veskar",
                     "share/bash-completion/completions/veskar-asm",
                     "share/doc/veskar/README.md", "share/doc/veskar/docs/events.md",
                     "share/doc/veskar/examples/hello.vks"):
            self.assertTrue(os.path.isfile(installed(path)), path)
        # The module is not beside the executables: the runtime must look in ../lib/veskar.
        self.assertFalse(os.path.exists(installed("bin/libveskar_qt.so")))

    def test_icon_png_is_48_pixels_square(self):
        with open(installed("share/icons/hicolor/48x48/apps/veskar.png"), "rb") as f:
            head = f.read(24)
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(head[12:16], b"IHDR")
        self.assertEqual(struct.unpack(">II", head[16:24]), (48, 48))

    def test_man_pages(self):
        for command, name_line, synopsis in (
                ("veskar", "veskar \\- run VESKAR programs on Linux", "PROGRAM"),
                ("veskar-asm", "veskar-asm \\- assemble, list and bind VESKAR programs", "LISTING.vks"),
                ("veskar-res", "veskar-res \\- list and extract the resources of Windows modules", "MODULE")):
            with open(installed("share/man/man1", command + ".1"), encoding="utf-8") as f:
                page = f.read()
            self.assertIn(f'\n.TH {command.upper()} "1" ', page)
            self.assertIn(f' "veskar {VERSION}" "User Commands"\n', page)
            self.assertIn(f"\n.SH NAME\n{name_line}\n.SH SYNOPSIS\n.B {command}\n", page)
            synopsis_part = page[page.index(".SH SYNOPSIS"):page.index(".SH DESCRIPTION")]
            self.assertIn(synopsis, synopsis_part)
            for section in (".SH OPTIONS", '.SH "EXIT STATUS"', ".SH EXAMPLES", '.SH "SEE ALSO"'):
                self.assertIn(f"\n{section}\n", page)


class ModuleLookup(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="veskar-install-")
        with open(os.path.join(self.dir, "key.vks"), "w") as f:
            f.write(KEY_PROGRAM)
        with open(os.path.join(self.dir, "key.events"), "w") as f:
            f.write("key q\n")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def assemble(self):
        r = run([installed("bin/veskar-asm"), "key.vks", "-o", "key.VKC"], self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)

    def run_scripted(self, executable, *program):
        return run([executable, "--headless", "--virtual-clock", "--events", "key.events", *program],
                   self.dir, env=clean_env())

    def test_installed_runtime(self):
        self.assemble()
        r = self.run_scripted(installed("bin/veskar"), "key.VKC")
        self.assertEqual((r.returncode, r.stdout.decode()), (0, KEY_OUTPUT), r.stderr)
        # The same through a symbolic link elsewhere: the link's target counts.
        os.symlink(installed("bin/veskar"), os.path.join(self.dir, "veskar-link"))
        r = self.run_scripted(os.path.join(self.dir, "veskar-link"), "key.VKC")
        self.assertEqual((r.returncode, r.stdout.decode()), (0, KEY_OUTPUT), r.stderr)

    def test_bound_executable_copied_into_the_installed_tree(self):
        app = installed("bin", "keyapp")
        r = run([installed("bin/veskar-asm"), "--bind", app, "key.vks"], self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        try:
            r = self.run_scripted(app)
            self.assertEqual((r.returncode, r.stdout.decode()), (0, KEY_OUTPUT), r.stderr)
        finally:
            os.remove(app)

    def test_places_looked_in(self):
        # A bound executable in a folder without ../lib/veskar names every place
        # it looked: its own folder, ../lib/veskar, the install prefix's folder.
        os.mkdir(os.path.join(self.dir, "bin"))
        app = os.path.join(self.dir, "bin", "keyapp")
        r = run([installed("bin/veskar-asm"), "--bind", app, "key.vks"], self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        compiled_in = os.path.join(INSTALL_PREFIX, "lib/veskar/libveskar_qt.so")
        for prefix in (INSTALL_PREFIX, PACKAGE_PREFIX):
            if os.path.exists(os.path.join(prefix, "lib/veskar/libveskar_qt.so")):
                self.skipTest(f"veskar is installed at {prefix}: the bound executable finds it there")
        r = self.run_scripted(app)
        self.assertEqual(r.returncode, 4, r.stderr)
        looked = re.search(r"libveskar_qt\.so not found \(looked for ([^)]*)\)", r.stderr.decode())
        self.assertIsNotNone(looked, r.stderr)
        places = looked.group(1).split(", ")
        self.assertEqual(places[:2], [os.path.join(self.dir, "bin", "libveskar_qt.so"),
                                      os.path.join(self.dir, "lib/veskar/libveskar_qt.so")])
        self.assertIn(compiled_in, places[2:])


class Desktop(unittest.TestCase):
    def test_desktop_entry_is_valid(self):
        path = installed("share/applications/veskar.desktop")
        r = run(["desktop-file-validate", path])
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"", b""))
        with open(path, encoding="utf-8") as f:
            entry = f.read()
        self.assertIn("\nExec=veskar %f\n", entry)
        self.assertIn("\nMimeType=application/x-veskar-program;\n", entry)
        self.assertIn("\nIcon=veskar\n", entry)

    def test_file_type_of_program_images(self):
        xml = installed("share/mime/packages/veskar.xml")
        r = run(["xmllint", "--noout", xml])
        self.assertEqual(r.returncode, 0, r.stderr)
        # What the system's trigger does after installing, then the lookup a
        # desktop does (GLib over the shared MIME database).
        mime_root = tempfile.mkdtemp(prefix="veskar-mime-")
        try:
            share = os.path.join(mime_root, "share")
            shutil.copytree(installed("share/mime/packages"), os.path.join(share, "mime/packages"))
            r = run(["update-mime-database", os.path.join(share, "mime")])
            self.assertEqual(r.returncode, 0, r.stderr)
            image = b"\x20ZDM-VESKAR3 DATEI\x1a" + bytes(13) + b"\x05\x8e\"hi\""
            files = {"noname": image, "image.bin": image, "upper.VKC": b"text", "lower.vkc": b"text",
                     "text.txt": b"plain text\n", "almost": b"\x20ZDM-VESKA"}
            for name, data in files.items():
                with open(os.path.join(mime_root, name), "wb") as f:
                    f.write(data)
            env = {**os.environ, "XDG_DATA_HOME": os.path.join(mime_root, "home"),
                   "XDG_DATA_DIRS": share + ":/usr/share"}
            types = {}
            for name in files:
                r = run(["gio", "info", "-a", "standard::content-type", os.path.join(mime_root, name)],
                        env=env)
                self.assertEqual(r.returncode, 0, r.stderr)
                types[name] = re.search(r"standard::content-type: (\S+)", r.stdout.decode()).group(1)
            ours = "application/x-veskar-program"
            self.assertEqual({n: types[n] == ours for n in files},
                             {"noname": True, "image.bin": True, "upper.VKC": True, "lower.vkc": True,
                              "text.txt": False, "almost": False}, types)
        finally:
            shutil.rmtree(mime_root)


class Completion(unittest.TestCase):
    """The installed completion scripts, in a plain bash without the
    bash-completion package."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="veskar-complete-")
        for name in ("a.VKC", "b.vkc", "c.vks", "d e.VKC", "f.png", "g.txt"):
            open(os.path.join(self.dir, name), "w").close()
        os.mkdir(os.path.join(self.dir, "sub"))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def complete(self, *words):
        command = words[0]
        script = installed("share/bash-completion/completions", command)
        shell = ('source "$1"; shift; complete -p "$1" >/dev/null || exit 9; '
                 'COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); '
                 'function=$(complete -p "$1" | sed -E "s/.*-F ([^ ]+) .*/\\1/"); "$function"; '
                 'printf "%s\\n" "${COMPREPLY[@]}"')
        r = run(["bash", "-c", shell, "bash", script, *words], self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        return sorted(line for line in r.stdout.decode().split("\n") if line)

    def help_options(self, command):
        r = run([installed("bin", command), "--help"])
        names = set()
        for item in re.findall(r"(?m)^  (-\S+)", r.stdout.decode()):
            names.update(item.split(","))
        return sorted(names)

    def test_options_are_those_of_help(self):
        for command in ("veskar", "veskar-asm"):
            self.assertEqual(self.complete(command, "-"), self.help_options(command), command)
        self.assertEqual(self.complete("veskar", "--he"), ["--headless", "--help"])

    def test_arguments(self):
        self.assertEqual(self.complete("veskar", ""), ["a.VKC", "b.vkc", "d e.VKC", "sub"])
        self.assertEqual(self.complete("veskar", "--headless", "--events", "g.txt", ""),
                         ["a.VKC", "b.vkc", "d e.VKC", "sub"])
        self.assertEqual(self.complete("veskar", "--screenshot", ""), ["f.png", "sub"])
        # After PROGRAM every word is the program's: any file.
        self.assertEqual(self.complete("veskar", "a.VKC", ""),
                         ["a.VKC", "b.vkc", "c.vks", "d e.VKC", "f.png", "g.txt", "sub"])
        self.assertEqual(self.complete("veskar", "--drive", "D", "=", ".", ""), ["a.VKC", "b.vkc", "d e.VKC", "sub"])
        self.assertEqual(self.complete("veskar-asm", ""), ["c.vks", "sub"])
        self.assertEqual(self.complete("veskar-asm", "--list", ""), ["a.VKC", "b.vkc", "d e.VKC", "sub"])
        self.assertEqual(self.complete("veskar-asm", "c.vks", "-o", "g"), ["g.txt"])


def install(work):
    global PREFIX
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    PREFIX = os.path.join(work, "prefix")
    r = run([CMAKE, "--install", BUILD, "--prefix", PREFIX])
    if r.returncode != 0:
        sys.stderr.write(r.stdout.decode() + r.stderr.decode())
        sys.exit(1)


if __name__ == "__main__":
    p = argparse.ArgumentParser()
    p.add_argument("--build", required=True, help="the build folder to install from")
    p.add_argument("--cmake", required=True)
    p.add_argument("--install-prefix", required=True, help="the prefix the build was configured with")
    p.add_argument("--package-prefix", required=True, help="the Debian package's prefix")
    p.add_argument("--project-version", required=True)
    p.add_argument("--work", required=True)
    a, rest = p.parse_known_args()
    BUILD, CMAKE, INSTALL_PREFIX = os.path.abspath(a.build), a.cmake, a.install_prefix
    PACKAGE_PREFIX = a.package_prefix
    VERSION = a.project_version
    install(os.path.abspath(a.work))
    unittest.main(argv=[sys.argv[0], *rest])
