"""What the desktop checks share: a scratch user for the programs, waiting,
the X server's windows through xdotool and ximagesrc, and frames of the
written video."""
import os
import subprocess
import time

from PIL import Image, ImageChops, ImageStat


def scratch_user(home, plugins):
    """The environment of a user whose folders all lie in home, with the
    built GStreamer plugins."""
    run_dir = os.path.join(home, "run")
    os.makedirs(run_dir, mode=0o700)
    return dict(os.environ, GST_PLUGIN_PATH=plugins, XDG_CONFIG_HOME=f"{home}/config", XDG_DATA_HOME=f"{home}/data",
                XDG_STATE_HOME=f"{home}/state", XDG_RUNTIME_DIR=run_dir)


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
