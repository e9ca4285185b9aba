#!/usr/bin/env python3
"""Times Bitmap::Scale (through the timing program given) and Pillow's resize
with the matching filter on the same pictures in one run, and prints each
case's time as a multiple of Pillow's. Both run on one core; the figure is the
ratio (budget: 1.0 or less). Pillow works on RGBX pictures so that, like
Scale, it filters four independent channels without premultiplying alpha."""
import json
import statistics
import subprocess
import sys
import time

from PIL import Image

CASES = [
    # timing program's benchmark, source size, target size, Pillow's filter
    ("BM_ThumbnailBilinear", (1280, 720), (80, 60), Image.BILINEAR),
    ("BM_EnlargeBox", (640, 480), (1280, 960), Image.BOX),
]
REPETITIONS = 5


def picture(width, height):
    # The timing program's formula, byte for byte.
    n = width * height * 4
    data = bytes(((i * 2654435761) >> 13) & 0xFF for i in range(n))
    return Image.frombytes("RGBX", (width, height), data)


def pillow_seconds(image, size, resample):
    image.resize(size, resample)  # warm up
    runs = []
    for _ in range(REPETITIONS):
        count, start = 0, time.perf_counter()
        while True:
            image.resize(size, resample)
            count += 1
            elapsed = time.perf_counter() - start
            if elapsed >= 0.5:
                break
        runs.append(elapsed / count)
    return statistics.median(runs)


def scale_seconds(program, extra):
    out = subprocess.run(
        [program, "--benchmark_format=json", "--benchmark_repetitions=%d" % REPETITIONS,
         "--benchmark_report_aggregates_only=true"] + extra,
        check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
            times[b["run_name"]] = b["real_time"] * scale
    return times


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: pillow_ratio.py TIMING_PROGRAM [benchmark options...]")
    ours = scale_seconds(sys.argv[1], sys.argv[2:])
    print("%-24s %12s %12s %9s" % ("case", "Scale ms", "Pillow ms", "ratio"))
    for name, source, target, resample in CASES:
        if name not in ours:
            continue
        theirs = pillow_seconds(picture(*source), target, resample)
        print("%-24s %12.3f %12.3f %8.2fx" % (name, ours[name] * 1e3, theirs * 1e3, ours[name] / theirs))


if __name__ == "__main__":
    main()
