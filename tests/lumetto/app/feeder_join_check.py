#!/usr/bin/env python3
"""The desktop application started while the camera feeder runs on its own,
under Xvfb on a scratch user: lumetto-vcam (stand-alone, writing a file)
offers its link; lumetto, started by hand, joins it instead of opening the
camera, and shows the feeder's frames; when lumetto leaves, the feeder streams
on and offers fresh channels for the next start; stopped, it withdraws the
offer."""
import argparse
import ctypes
import os
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageStat

from desktop_session import difference, frames_of, geometry, grab, scratch_user, wait_for, xdotool


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


def ask_to_close(window):
    """What a window manager's close button sends: WM_DELETE_WINDOW."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    event = Event()
    event.client.type = 33  # ClientMessage
    event.client.window = int(window)
    event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def offer_of(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def preview(window, home, name, body):
    return grab(window, os.path.join(home, name)).crop((body + 51, 55, body + 371, 295))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vcam", required=True)
    parser.add_argument("--lumetto", required=True)
    parser.add_argument("--plugins", required=True)
    args = parser.parse_args()

    failures = []
    with tempfile.TemporaryDirectory() as home:
        env = scratch_user(home, args.plugins)
        run_dir = env["XDG_RUNTIME_DIR"]
        avi = os.path.join(home, "F.avi")
        offer = os.path.join(run_dir, "lumetto", "vcam-link")
        log = open(os.path.join(home, "vcam.log"), "w")
        feeder = subprocess.Popen([args.vcam, "--output", avi, "--standalone"], env=env, stdout=log,
                                  stderr=subprocess.STDOUT)
        application = None
        try:
            first = wait_for(lambda: offer_of(offer), 60)
            if not first:
                print("the feeder offered no link")
                return 1
            if os.stat(offer).st_mode & 0o077:
                failures.append("the offer is open to other users")
            application = subprocess.Popen([args.lumetto], env=env, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)
            window = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^Lumetto$").split("\n")[0], 30)
            if not window:
                print("lumetto did not show its window")
                return 1
            time.sleep(2)
            if max(ImageStat.Stat(preview(window, home, "a.png", 0)).mean) < 40:
                failures.append("the joined preview is black")
            # A skin chosen in lumetto is the feeder's: its frames and the
            # preview (the skin's movie) move.
            before = geometry(window)
            xdotool("windowfocus", window)
            xdotool("key", "--window", window, "ctrl+1")
            if not wait_for(lambda: geometry(window)[2] > before[2], 10):
                failures.append("Ctrl+1 did not open the side pane")
            else:
                x, _, width, _ = geometry(window)
                pane_left = x < before[0]
                xdotool("mousemove", "--window", window, str((16 if pane_left else 431) + 60), str(66 + 40))
                xdotool("click", "1")
                time.sleep(3)
                body = width - 434 if pane_left else 0
                a = preview(window, home, "b.png", body)
                time.sleep(1.5)
                if difference(a, preview(window, home, "c.png", body)) < 0.5:
                    failures.append("the joined preview stands still after a skin was chosen")
            with open(f"/proc/{application.pid}/maps") as maps:
                if "libgstlumettovcam" in maps.read():
                    failures.append("lumetto loaded the camera itself")

            ask_to_close(window)
            box = wait_for(lambda: [w for w in xdotool("search", "--onlyvisible", "--name", "^Lumetto$").split("\n")
                                    if w and w != window], 10)
            if box:
                xdotool("key", "--window", box[0], "Return")
            try:
                application.wait(timeout=30)
            except subprocess.TimeoutExpired:
                failures.append("lumetto did not leave")

            # The feeder streams on, and serves the next start afresh.
            size = os.path.getsize(avi)
            if not wait_for(lambda: os.path.getsize(avi) > size + 10000, 20):
                failures.append("the feeder stopped writing when lumetto left")
            if feeder.poll() is not None:
                failures.append(f"the feeder ended with lumetto ({feeder.returncode})")
            elif not wait_for(lambda: offer_of(offer) not in ("", first), 20):
                failures.append("the feeder offers no fresh link after lumetto left")

            feeder.send_signal(signal.SIGINT)
            if feeder.wait(timeout=60) != 0:
                failures.append(f"the feeder ended with {feeder.returncode}")
            if os.path.exists(offer):
                failures.append("the stopped feeder left its offer behind")
            frames = frames_of(avi, home)
            if len(frames) < 20:
                failures.append(f"only {len(frames)} frames written")
            elif difference(Image.open(frames[3]).convert("RGB"), Image.open(frames[-1]).convert("RGB")) < 5:
                failures.append("the feeder's frames did not change with the skin chosen in lumetto")
        finally:
            for process in (feeder, application):
                if process and process.poll() is None:
                    process.kill()
            log.close()
            with open(log.name) as written:
                print(written.read().replace("\r", "\n").strip().split("\n")[-1])
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
