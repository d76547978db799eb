#!/usr/bin/python3
"""A window of one colour drawn by a native Wayland client (GTK 4), which Xwayland never
sees: another program's window for the picker to read.

    wayland_window.py TITLE RED GREEN BLUE WIDTH HEIGHT
"""
import sys

import gi

gi.require_version("Gdk", "4.0")
gi.require_version("Gtk", "4.0")
from gi.repository import Gdk, Gio, GLib, Gtk  # noqa: E402


def main():
    title = sys.argv[1]
    red, green, blue, width, height = (int(a) for a in sys.argv[2:7])
    # A picture of the colour rather than a style: nothing between the numbers and the pixels.
    pixels = GLib.Bytes.new(bytes((red, green, blue)) * (width * height))
    texture = Gdk.MemoryTexture.new(width, height, Gdk.MemoryFormat.R8G8B8, pixels, width * 3)
    app = Gtk.Application(application_id="org.velmora.WaylandProbe", flags=Gio.ApplicationFlags.NON_UNIQUE)

    def activate(application):
        window = Gtk.ApplicationWindow(application=application, title=title, decorated=False)
        picture = Gtk.Picture.new_for_paintable(texture)
        picture.set_size_request(width, height)
        window.set_child(picture)
        window.set_resizable(False)
        window.present()

    app.connect("activate", activate)
    return app.run([sys.argv[0]])


if __name__ == "__main__":
    sys.exit(main())
