#!/usr/bin/env python3
"""A keyboard for a GNOME session without one, through Mutter's RemoteDesktop D-Bus API.

Starts a remote-desktop session on the session bus, which gives the seat a keyboard as a real session has
(wl-copy and the toolkits look for one), prints "ready", then reads one line per press from standard input:
key symbols in hex (e.g. "0xffe3 0xffe9 0x61" for Ctrl+Alt+A), pressed in that order, held for a moment
and let go in reverse. Prints "pressed" after each. Ends the session at the end of the input.
"""
import sys
import time

import dbus

# How long the keys are held down, about as long as a hand holds them.
HOLD_SECONDS = 0.1

bus = dbus.SessionBus()
desktop = bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
path = desktop.CreateSession(dbus_interface="org.gnome.Mutter.RemoteDesktop")
session = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", path),
                         "org.gnome.Mutter.RemoteDesktop.Session")
session.Start()
print("ready", flush=True)
for line in sys.stdin:
    keys = [dbus.UInt32(int(word, 16)) for word in line.split()]
    for key in keys:
        session.NotifyKeyboardKeysym(key, True)
    time.sleep(HOLD_SECONDS)
    for key in reversed(keys):
        session.NotifyKeyboardKeysym(key, False)
    print("pressed", flush=True)
session.Stop()
