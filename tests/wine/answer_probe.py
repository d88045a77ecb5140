#!/usr/bin/env python3
"""How soon the dialog answers each key: presses the keys one at a time (XTest, into the
focused window) and after each one reads the pixels of a box of the screen straight from the X
server until they change. Usage: answer_probe.py X Y W H LIMIT_MS KEYSYM...
Prints one line per key ("KEY MS"); exits 1 when a key was answered after LIMIT_MS or not
within 10 s, 2 when the X server cannot be used."""
import ctypes
import sys
import time

ZPIXMAP = 2
ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def main():
    if len(sys.argv) < 7:
        print(__doc__, file=sys.stderr)
        return 2
    x, y, w, h, limit = (int(v) for v in sys.argv[1:6])
    keys = sys.argv[6:]
    try:
        xlib = ctypes.CDLL("libX11.so.6")
        xtst = ctypes.CDLL("libXtst.so.6")
    except OSError as e:
        print(f"cannot load the X libraries: {e}", file=sys.stderr)
        return 2
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGetImage.restype = ctypes.POINTER(XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                               ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
    xlib.XStringToKeysym.restype = ctypes.c_ulong
    xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
    xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
    xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    dpy = xlib.XOpenDisplay(None)
    if not dpy:
        print("cannot open the display", file=sys.stderr)
        return 2
    root = xlib.XDefaultRootWindow(dpy)

    def grab():
        img = xlib.XGetImage(dpy, root, x, y, w, h, ALL_PLANES, ZPIXMAP)
        if not img:
            raise RuntimeError("XGetImage failed")
        data = ctypes.string_at(img.contents.data, img.contents.bytes_per_line * h)
        xlib.XDestroyImage(img)
        return data

    worst = 0
    for key in keys:
        code = xlib.XKeysymToKeycode(dpy, xlib.XStringToKeysym(key.encode()))
        if not code:
            print(f"no key code for {key}", file=sys.stderr)
            return 2
        before = grab()
        t0 = time.monotonic()
        xtst.XTestFakeKeyEvent(dpy, code, 1, 0)
        xtst.XTestFakeKeyEvent(dpy, code, 0, 0)
        xlib.XFlush(dpy)
        answered = None
        while time.monotonic() - t0 < 10:
            if grab() != before:
                answered = (time.monotonic() - t0) * 1000
                break
            time.sleep(0.002)
        if answered is None:
            print(f"{key} not answered within 10 s")
            return 1
        print(f"{key} {answered:.0f}")
        worst = max(worst, answered)
        # The next key once the window has had a moment, as a quick typist leaves it.
        time.sleep(0.15)
    return 1 if worst > limit else 0


if __name__ == "__main__":
    sys.exit(main())
