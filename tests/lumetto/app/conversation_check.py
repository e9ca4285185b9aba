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

from PIL import Image, ImageStat

from desktop_session import difference, frames_of, geometry, grab, scratch_user, wait_for, xdotool

FRAMES = 150


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vcam", required=True)
    parser.add_argument("--plugins", required=True)
    args = parser.parse_args()

    failures = []
    with tempfile.TemporaryDirectory() as home:
        env = scratch_user(home, args.plugins)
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
