"""What the end-to-end scripts ask of the X server beyond xdotool and
xwininfo, through Xlib itself, so that no further tool is needed:

  xlib.py close WINDOW          asks the window to close, as a window manager
                                does (WM_DELETE_WINDOW)
  xlib.py chord CODE...         presses key codes through XTest and releases
                                them in reverse order
  xlib.py keycode KEYSYM        prints the key code that types KEYSYM, or 0
  xlib.py resources TEXT        sets the screen's resources, as xrdb does
  xlib.py cover SECONDS         covers the screen with a blue window for a while
  xlib.py icon WINDOW           prints the sizes of the window's icons
                                (_NET_WM_ICON), smallest first: 16 for 16 x 16,
                                16x24 for 16 x 24
  xlib.py icon WINDOW SIZE      writes its SIZE x SIZE icon as RGBA bytes, 8 bits
                                each, row by row; exits 1 without one

Exits 1 when the display does not answer or the request fails."""
import ctypes
import ctypes.util
import sys
import time

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
x11.XCreateSimpleWindow.restype = ctypes.c_ulong
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                   ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
x11.XFree.argtypes = [ctypes.c_void_p]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]  # an XEvent is 24 longs


def close(display, window):
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = int(window)
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    return x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event)) != 0


def chord(display, *codes):
    xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    for code in codes:
        xtst.XTestFakeKeyEvent(display, int(code), 1, 0)
    for code in reversed(codes):
        xtst.XTestFakeKeyEvent(display, int(code), 0, 0)
    return True


def keycode(display, keysym):
    print(x11.XKeysymToKeycode(display, x11.XStringToKeysym(keysym.encode())))
    return True


def resources(display, text):
    # The resources live in the root window's RESOURCE_MANAGER property.
    data = (text + "\n").encode()
    XA_RESOURCE_MANAGER, XA_STRING, PropModeReplace = 23, 31, 0
    x11.XChangeProperty(display, x11.XDefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                        PropModeReplace, data, len(data))
    return True


def cover(display, seconds):
    # Without a window manager or backing store, what the window uncovers
    # shows only what the programs below it paint again.
    window = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), 0, 0, x11.XDisplayWidth(display, 0),
                                     x11.XDisplayHeight(display, 0), 0, 0, 0x0000FF)
    x11.XMapWindow(display, window)
    x11.XSync(display, 0)
    time.sleep(float(seconds))
    x11.XDestroyWindow(display, window)
    return True


def icon(display, window, size=None):
    # The property is a list of icons: width, height, then one ARGB word per
    # pixel, row by row. Xlib hands 32-bit items over as longs.
    atom = x11.XInternAtom(display, b"_NET_WM_ICON", 0)
    kind, format_, count, after, data = (ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(),
                                         ctypes.c_void_p())
    XA_CARDINAL = 6
    if x11.XGetWindowProperty(display, int(window, 0), atom, 0, 1 << 24, 0, XA_CARDINAL, ctypes.byref(kind),
                              ctypes.byref(format_), ctypes.byref(count), ctypes.byref(after),
                              ctypes.byref(data)) != 0 or not data:
        return False
    words = [w & 0xFFFFFFFF for w in ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value]]
    x11.XFree(data)
    if format_.value != 32 or after.value:
        return False
    icons, k = [], 0
    while k + 2 <= len(words):
        width, height = words[k], words[k + 1]
        icons.append((width, height, words[k + 2:k + 2 + width * height]))
        k += 2 + width * height
    if size is None:
        print(" ".join(str(w) if w == h else f"{w}x{h}" for w, h, _ in sorted(icons)))
        return bool(icons)
    for width, height, pixels in icons:
        if width == height == int(size) and len(pixels) == width * height:
            sys.stdout.buffer.write(bytes(b for argb in pixels
                                          for b in (argb >> 16 & 255, argb >> 8 & 255, argb & 255, argb >> 24)))
            return True
    return False


def main():
    requests = {"close": close, "chord": chord, "keycode": keycode, "resources": resources, "cover": cover,
                "icon": icon}
    if len(sys.argv) < 2 or sys.argv[1] not in requests:
        sys.exit(__doc__)
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit(1)
    ok = requests[sys.argv[1]](display, *sys.argv[2:])
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)
    sys.exit(0 if ok else 1)


main()
