#!/usr/bin/env python3
"""The whole linked conversation, run under Xvfb on a scratch user: the
virtual camera (lumetto-vcam writing a file, not stand-alone) launches the
built lumetto, which joins the link and shows the frames; the first skin is
chosen in the side pane through the keyboard and the mouse, and the frames
written change; when the camera ends, the link closes and lumetto shows its
own live preview again."""
import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops, ImageStat

FRAMES = 150


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()


def wait_for(condition, seconds):
    end = time.time() + seconds
    while time.time() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    return None


def grab(window, path):
    """The window as the X server shows it."""
    x, y, w, h = geometry(window)
    subprocess.run(["gst-launch-1.0", "-q", "ximagesrc", f"startx={x}", f"starty={y}", f"endx={x + w - 1}",
                    f"endy={y + h - 1}", "use-damage=false", "num-buffers=1", "!", "videoconvert", "!", "pngenc", "!",
                    "filesink", f"location={path}"], check=True, timeout=30)
    return Image.open(path).convert("RGB")


def geometry(window):
    values = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).splitlines())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def frames_of(avi, folder):
    subprocess.run(["gst-launch-1.0", "-q", "filesrc", f"location={avi}", "!", "avidemux", "!", "decodebin", "!",
                    "videoconvert", "!", "pngenc", "!", "multifilesink", f"location={folder}/frame%03d.png"],
                   check=True, timeout=60)
    return sorted(os.path.join(folder, name) for name in os.listdir(folder) if name.startswith("frame"))


def difference(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vcam", required=True)
    parser.add_argument("--plugins", required=True)
    args = parser.parse_args()

    failures = []
    with tempfile.TemporaryDirectory() as home:
        run_dir = os.path.join(home, "run")
        os.makedirs(run_dir, mode=0o700)
        env = dict(os.environ, GST_PLUGIN_PATH=args.plugins, XDG_CONFIG_HOME=f"{home}/config",
                   XDG_DATA_HOME=f"{home}/data", XDG_STATE_HOME=f"{home}/state", XDG_RUNTIME_DIR=run_dir)
        avi = os.path.join(home, "F.avi")
        # Not a pipe: lumetto, started by the camera, would hold it open.
        log = open(os.path.join(home, "vcam.log"), "w")
        camera = subprocess.Popen([args.vcam, "--output", avi, "--frames", str(FRAMES)], env=env, stdout=log,
                                  stderr=subprocess.STDOUT)
        window = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^Lumetto$").split("\n")[0], 30)
        if not window:
            camera.kill()
            print("lumetto did not show its window")
            return 1
        application = int(xdotool("getwindowpid", window) or 0)
        try:
            # Frames flow before the skin is chosen.
            wait_for(lambda: os.path.exists(avi) and os.path.getsize(avi) > 200000, 30)
            before = geometry(window)
            xdotool("windowfocus", window)
            xdotool("key", "--window", window, "ctrl+1")
            opened = wait_for(lambda: geometry(window)[2] > before[2], 10)
            if not opened:
                failures.append("Ctrl+1 did not open the side pane")
            else:
                x, y, width, _ = geometry(window)
                pane_x = 16 if x < before[0] else 431
                # The first skin's row in the list.
                xdotool("mousemove", "--window", window, str(pane_x + 60), str(66 + 40))
                xdotool("click", "1")
            camera.wait(timeout=240)
            log.close()
            with open(log.name) as written:
                print(written.read().replace("\r", "\n").strip().split("\n")[-1])
            if camera.returncode != 0:
                failures.append(f"lumetto-vcam ended with {camera.returncode}")

            frames = frames_of(avi, home)
            if len(frames) < FRAMES - 5:
                failures.append(f"only {len(frames)} frames written")
            elif difference(Image.open(frames[3]).convert("RGB"), Image.open(frames[-1]).convert("RGB")) < 5:
                failures.append("the frames written after the skin was chosen look like those before")

            # Back in its own preview, the picture goes on (the skin's movie moves).
            time.sleep(2)
            x, y, width, _ = geometry(window)
            body = width - 434 if x < before[0] else 0
            box = (body + 51, 55, body + 371, 295)
            first = grab(window, os.path.join(home, "a.png")).crop(box)
            time.sleep(1.5)
            second = grab(window, os.path.join(home, "b.png")).crop(box)
            if difference(first, second) < 0.5:
                failures.append("after the link closed the preview stands still")
            if max(ImageStat.Stat(first).mean) < 40:
                failures.append("after the link closed the preview is black")
        finally:
            if camera.poll() is None:
                camera.kill()
            if application:
                os.kill(application, signal.SIGTERM)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
