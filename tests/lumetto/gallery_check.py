#!/usr/bin/env python3
"""Runs lumetto-gallery under Xvfb with --screenshot and checks its PNGs:
every window was written and is not blank, and each shaped window shows
exactly the pixels its image holds fully opaque (the windows are shaped
without their partly transparent pixels)."""
import argparse
import os
import subprocess
import sys
import tempfile

from PIL import Image

EXPECTED = ["controls", "splash", "about", "notifier"]


def distinct_colours(image):
    colours = image.getcolors(maxcolors=1 << 20)
    return len([c for c in colours if c[1][3] > 0]) if colours else 1 << 20


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--gallery", required=True)
    parser.add_argument("--resources", required=True, help="lumetto-resources")
    parser.add_argument("--library", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    env = dict(os.environ)
    if os.geteuid() == 0:
        # The web engine's sandbox refuses to run as root.
        env["QTWEBENGINE_CHROMIUM_FLAGS"] = (env.get("QTWEBENGINE_CHROMIUM_FLAGS", "") + " --no-sandbox").strip()
    run = subprocess.run(["xvfb-run", "-a", args.gallery, "--library", args.library, "--screenshot", args.out],
                         env=env, capture_output=True, text=True, timeout=240)
    print(run.stdout, end="")
    if run.returncode != 0:
        print(run.stderr, file=sys.stderr)
        print(f"lumetto-gallery ended with {run.returncode}")
        return 1

    with open(os.path.join(args.out, "windows.txt")) as listing:
        windows = dict(line.split() for line in listing if line.strip())
    failures = [f"{name}: no screenshot" for name in EXPECTED if name not in windows]
    for name, image_id in windows.items():
        shot = Image.open(os.path.join(args.out, name + ".png")).convert("RGBA")
        if distinct_colours(shot) < 2:
            failures.append(f"{name}: blank")
        if image_id == "0":
            continue
        with tempfile.TemporaryDirectory() as scratch:
            source_path = os.path.join(scratch, "source.png")
            subprocess.run([args.resources, "get", args.library, "png", image_id, "--out", source_path], check=True)
            source = Image.open(source_path).convert("RGBA")
        if shot.size != source.size:
            failures.append(f"{name}: window {shot.size} but image {image_id} is {source.size}")
            continue
        shot_alpha, source_alpha = shot.getchannel("A"), source.getchannel("A")
        width, height = shot.size
        wrong = [(x, y) for y in range(height) for x in range(width)
                 if (shot_alpha.getpixel((x, y)) > 0) != (source_alpha.getpixel((x, y)) == 255)]
        if wrong:
            failures.append(f"{name}: {len(wrong)} pixels where the shape and image {image_id}'s alpha differ, "
                            f"first at {wrong[0]}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
