#!/usr/bin/python3
"""Installs the built application into a fresh prefix, as `cmake --install` does for a packager, and checks the
three things a desktop needs: the executable, the desktop entry that starts exactly it, and the icon it names.
The prefix holds a space and a dollar sign, so the entry's quoting is put to the test as GLib reads it."""
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

import gi

gi.require_version("GLib", "2.0")
from gi.repository import GLib  # noqa: E402

cmake, build = sys.argv[1], sys.argv[2]
app_id = "org.tolvenmark.Tolvenmark"


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


with tempfile.TemporaryDirectory() as folder:
    prefix = os.path.join(folder, "pre fix $HOME")
    result = subprocess.run([cmake, "--install", build, "--prefix", prefix], capture_output=True, text=True)
    if result.returncode != 0:
        fail("cmake --install failed:\n" + result.stdout + result.stderr)

    executable = os.path.join(prefix, "bin", "tolvenmark")
    if not os.access(executable, os.X_OK):
        fail("no executable at " + executable)

    entry = os.path.join(prefix, "share", "applications", app_id + ".desktop")
    keys = GLib.KeyFile()
    keys.load_from_file(entry, GLib.KeyFileFlags.NONE)
    group = "Desktop Entry"
    if keys.get_string(group, "Type") != "Application" or keys.get_string(group, "Name") != "Tolvenmark":
        fail("not an application named Tolvenmark")
    if keys.get_string(group, "Icon") != app_id:
        fail("the icon is not named by the application ID")
    categories = keys.get_string_list(group, "Categories")
    if "System" not in categories or "Monitor" not in categories:
        fail("categories: " + ", ".join(categories))
    # GLib runs the Exec value's first word, unquoted as the desktop-entry rules say.
    ok, argv = GLib.shell_parse_argv(keys.get_string(group, "Exec"))
    if not ok or argv != [executable]:
        fail("Exec runs %r, not %r" % (argv, executable))
    # A launcher then hands its startup id to a second start, which passes it on to the running copy: its
    # settings window may take the focus where the window manager prevents focus stealing.
    try:
        notifies = keys.get_boolean(group, "StartupNotify")
    except GLib.Error:
        notifies = False
    if not notifies:
        fail("the entry does not ask launchers for a startup id")
    validate = shutil.which("desktop-file-validate")
    if validate:
        checked = subprocess.run([validate, entry], capture_output=True, text=True)
        if checked.returncode != 0:
            fail("desktop-file-validate: " + checked.stdout + checked.stderr)

    icon = os.path.join(prefix, "share", "icons", "hicolor", "scalable", "apps", app_id + ".svg")
    root = ElementTree.parse(icon).getroot()
    if root.tag != "{http://www.w3.org/2000/svg}svg":
        fail("the icon is no SVG picture")

print("installed the executable, its desktop entry and its icon")
