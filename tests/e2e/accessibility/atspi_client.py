#!/usr/bin/python3
"""A small client of the accessibility bus, used as a screen reader would use it.

atspi_client.py PID: finds the application of that process, prints every object
of its main window as "control=ROLE|NAME|VALUE", then listens for name changes
("told=ROLE|NAME") while it
  1. sets the red bar to 0 through its value, as a screen reader's slider keys do,
     and waits to be told a new contrast verdict,
  2. presses space (the picker on) with xdotool and waits to be told the picker's
     message and then a colour's name, then presses space again (off).
Each wait ends when the awaited name is told, or after 20 s: a busy machine may take
its time, and a fault shows as a missing line, never as a hang.
"""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def find_application(pid, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == pid and app.get_child_count() > 0:
                    return app
            except GLib.GError:
                pass
        time.sleep(0.2)
    return None


def value_of(obj):
    value = obj.get_value_iface()
    return "" if value is None else "%g" % value.get_current_value()


def walk(obj, found):
    found.append(obj)
    for i in range(obj.get_child_count()):
        child = obj.get_child_at_index(i)
        if child is not None:
            walk(child, found)


def role_name(obj):
    # at-spi2-core 2.56 (Debian 13) calls a push button "button"; 2.46 (Debian 12) "push button".
    if obj.get_role() == Atspi.Role.PUSH_BUTTON:
        return "push button"
    return obj.get_role_name()


def line(obj):
    return "%s|%s" % (role_name(obj), obj.get_name().replace("\n", "\\n"))


def run_loop(seconds):
    loop = GLib.MainLoop()
    GLib.timeout_add(int(seconds * 1000), loop.quit)
    loop.run()


def run_until(done, seconds=20.0):
    end = time.monotonic() + seconds
    while not done() and time.monotonic() < end:
        run_loop(0.05)


def main():
    pid = int(sys.argv[1])
    app = find_application(pid)
    if app is None:
        print("error=no application of process %d on the accessibility bus" % pid)
        return 1
    objects = []
    walk(app, objects)
    for obj in objects:
        print("control=%s|%s" % (line(obj), value_of(obj)))
    sys.stdout.flush()

    heard = []

    def told(event):
        # The name the event told, not the source's name now: on a busy machine the
        # picker's first sample may have renamed the status before this runs.
        name = event.any_data
        if isinstance(name, GLib.Variant):
            name = name.unpack()
        elif hasattr(name, "get_value"):
            name = name.get_value()
        if not isinstance(name, str):
            name = event.source.get_name()
        heard.append("%s|%s" % (role_name(event.source), name.replace("\n", "\\n")))
        print("told=%s" % heard[-1])
        sys.stdout.flush()

    def status_told(test):
        return lambda: any(t.startswith("status bar|") and test(t[len("status bar|"):]) for t in heard)

    listener = Atspi.EventListener.new(told)
    listener.register("object:property-change:accessible-name")
    run_loop(0.5)

    red = [o for o in objects if o.get_role_name() == "slider" and o.get_name() == "Red"]
    verdict = [t for t in heard if t.startswith("status bar|Contrast ")]
    if red:
        red[0].get_value_iface().set_current_value(0)
        run_until(status_told(lambda s: s.startswith("Contrast ") and "status bar|" + s not in verdict))
    subprocess.run(["xdotool", "key", "space"], check=False)
    run_until(status_told(lambda s: s.startswith("Picking")))
    run_until(status_told(lambda s: s.endswith("Space to cancel") and not s.startswith("Picking")))
    subprocess.run(["xdotool", "key", "space"], check=False)
    run_loop(0.5)
    for obj in red:
        print("after=%s|%s" % (line(obj), value_of(obj)))
    listener.deregister("object:property-change:accessible-name")
    return 0


if __name__ == "__main__":
    sys.exit(main())
