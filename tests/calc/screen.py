"""A screen for the office's windows in tests: an Xvfb of its own, the windows on it found by title, keys typed
through the X test extension (xdotool), and pictures of windows as PNG files taken from the server's frame
buffer, which Xvfb keeps as an XWD file (-fbdir), so that no screenshot tool is needed."""
import os
import struct
import subprocess
import tempfile
import time
import zlib


class NoScreen(Exception):
    """Xvfb is missing or could not start."""


class Screen:
    def __init__(self, width=1280, height=900):
        self.fbdir = tempfile.mkdtemp(prefix="torvane-screen-")
        read, write = os.pipe()
        try:
            self.server = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width, height), "-nolisten", "tcp",
                 "-fbdir", self.fbdir], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except OSError as error:
            raise NoScreen("Xvfb cannot be run (%s)" % error)
        finally:
            os.close(write)
        number = b""
        deadline = time.time() + 10
        while time.time() < deadline and not number.endswith(b"\n"):
            chunk = os.read(read, 16) if _readable(read, deadline - time.time()) else b""
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip().isdigit():
            self.close()
            raise NoScreen("Xvfb did not start (no display number within 10 s)")
        self.display = ":" + number.decode().strip()

    def env(self, base):
        env = dict(base)
        env["DISPLAY"] = self.display
        return env

    def xdotool(self, *args, check=True):
        done = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env(os.environ), capture_output=True,
                              text=True, timeout=20)
        if check and done.returncode != 0:
            raise AssertionError("xdotool %s failed: %s" % (" ".join(map(str, args)), done.stderr))
        return done.stdout

    def wait_window(self, title, timeout=20):
        """The id of the visible window whose title is exactly title."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % title, check=False).split()
            if found:
                time.sleep(0.5)  # mapped is not yet painted nor taking keys
                return found[-1]
            time.sleep(0.1)
        names = [self.xdotool("getwindowname", w, check=False).strip() for w in self.xdotool("search", "--name", ".", check=False).split()]
        raise AssertionError("no window %r came up within %d s; there are %s" % (title, timeout, names))

    def wait_gone(self, window, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if subprocess.run(["xdotool", "getwindowname", window], env=self.env(os.environ),
                              capture_output=True).returncode != 0:
                return
            visible = self.xdotool("search", "--onlyvisible", "--name", ".", check=False).split()
            if window not in visible:
                return
            time.sleep(0.1)
        raise AssertionError("window %s is still there after %d s" % (window, timeout))

    def geometry(self, window):
        values = dict(line.split("=", 1) for line in self.xdotool("getwindowgeometry", "--shell", window).split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def focus(self, window):
        self.xdotool("windowfocus", "--sync", window)

    def click(self, window, x, y):
        """A left click at x, y within the window."""
        self.xdotool("mousemove", "--window", window, x, y, "click", 1)
        time.sleep(0.3)

    def keys(self, *keys):
        """Keys as the keyboard sends them, to the window that has the focus."""
        for key in keys:
            self.xdotool("key", "--delay", 40, key)
            time.sleep(0.15)

    def type(self, text):
        self.xdotool("type", "--delay", 40, text)
        time.sleep(0.15)

    def picture(self, path, window=None, margin=0):
        """The screen, or one window of it with a margin around, as a PNG file."""
        time.sleep(0.4)  # the toolkit paints after it maps
        width, height, rows = _read_xwd(os.path.join(self.fbdir, "Xvfb_screen0"))
        x, y, w, h = (0, 0, width, height) if window is None else self.geometry(window)
        x, y = max(0, x - margin), max(0, y - margin)
        w, h = min(width - x, w + 2 * margin), min(height - y, h + 2 * margin)
        _write_png(path, w, h, [row[x * 3:(x + w) * 3] for row in rows[y:y + h]])

    def close(self):
        if getattr(self, "server", None) and self.server.poll() is None:
            self.server.terminate()
            try:
                self.server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.server.kill()
        for name in os.listdir(self.fbdir):
            os.remove(os.path.join(self.fbdir, name))
        os.rmdir(self.fbdir)


def _readable(fd, timeout):
    import select
    return bool(select.select([fd], [], [], max(0, timeout))[0])


def _read_xwd(path):
    """Width, height and RGB rows of a 24-bit ZPixmap XWD file as Xvfb writes it."""
    data = open(path, "rb").read()
    for order in (">", "<"):
        header = struct.unpack(order + "25I", data[:100])
        if header[1] == 7:
            break
    else:
        raise AssertionError("the frame buffer is not an XWD file")
    size, width, height = header[0], header[4], header[5]
    byte_order, bits, stride, ncolors = header[7], header[11], header[12], header[19]
    if bits != 32:
        raise AssertionError("the frame buffer has %d bits a pixel, not 32" % bits)
    start = size + ncolors * 12
    rows = []
    for y in range(height):
        line = data[start + y * stride:start + y * stride + width * 4]
        if byte_order == 0:  # LSBFirst: blue, green, red, pad
            b, g, r = line[0::4], line[1::4], line[2::4]
        else:
            r, g, b = line[1::4], line[2::4], line[3::4]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = r, g, b
        rows.append(bytes(rgb))
    return width, height, rows


def _write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))
