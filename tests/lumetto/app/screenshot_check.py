#!/usr/bin/env python3
"""Runs lumetto --screenshot under Xvfb on a scratch user and checks its
PNGs: the shell window with its panes closed and open on each page, each
as wide as its shape, transparent outside the shape, and showing the
preview's picture rather than nothing."""
import argparse
import os
import subprocess
import sys
import tempfile

from PIL import Image

# name: width of the shape shown
EXPECTED = {"shell": 434, "pane-skins": 650, "pane-settings": 650, "pane-editor": 650, "pane-right": 650}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lumetto", required=True)
    parser.add_argument("--plugins", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, GST_PLUGIN_PATH=args.plugins, XDG_CONFIG_HOME=f"{home}/config",
                   XDG_DATA_HOME=f"{home}/data", XDG_STATE_HOME=f"{home}/state")
        run = subprocess.run(["xvfb-run", "-a", args.lumetto, "--screenshot", args.out], env=env,
                             capture_output=True, text=True, timeout=240)
    print(run.stdout, end="")
    if run.returncode != 0:
        print(run.stderr, file=sys.stderr)
        print(f"lumetto ended with {run.returncode}")
        return 1
    failures = []
    for name, width in EXPECTED.items():
        path = os.path.join(args.out, name + ".png")
        if not os.path.exists(path):
            failures.append(f"{name}: not written")
            continue
        image = Image.open(path).convert("RGBA")
        if image.size != (width, 500):
            failures.append(f"{name}: {image.size}, not {width} x 500")
        if image.getpixel((0, 0))[3] != 0 or image.getpixel((width - 1, 499))[3] != 0:
            failures.append(f"{name}: the corners outside the shape are not transparent")
        # The preview shows a picture (the white frames without a camera),
        # never the black of a preview that did not start.
        left = width - 434 if name != "pane-right" and width > 434 else 0
        r, g, b, a = image.getpixel((left + 51 + 160, 55 + 120))
        if a != 255 or max(r, g, b) < 40:
            failures.append(f"{name}: the preview shows no picture ({r}, {g}, {b}, {a})")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
