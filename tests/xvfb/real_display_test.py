#!/usr/bin/env python3
"""Runs one program on a real X display (Xvfb) and headless with a script,
and checks that both runs show the same: the same standard output, the same
picture of the main window at the end, and that the X server's own picture
of the window (import -window root) matches what veskar drew; that a
dialog's button clicked with xdotool reaches the program; that PUTCLIP
reaches the X clipboard (read by xclip), and that a runtime error's box line
reaches standard error while the box is open.

usage: real_display_test.py --veskar PATH --asm PATH --work DIR
Exit code 0 on success, 1 with a report otherwise."""
import argparse
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PIL_PYTHON = "/usr/bin/python3"
COMPARE = os.path.join(HERE, "..", "compare_png.py")
# Where the program puts its window (WINDOWRECT 100,100-400,300) and where
# its client area lies inside: frame 4, caption 20, menu bar 18 pixels.
CLIENT_X, CLIENT_Y = 100 + 4, 100 + 4 + 20 + 18
GUARD_SECONDS = 60  # only there so that a hang cannot stall the suite


def wait_for(predicate, what, seconds=GUARD_SECONDS):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if predicate():
            return
        time.sleep(0.05)
    raise RuntimeError(f"gave up waiting for {what}")


def start_xvfb():
    """Starts Xvfb on a display number it picks itself (-displayfd), so that
    X servers of other test runs on the same machine cannot take the same
    number between a look at the lock files and the start."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        xvfb.kill()
        raise RuntimeError("Xvfb did not start")
    return xvfb, number


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--veskar", required=True)
    parser.add_argument("--asm", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    args.veskar, args.asm = os.path.abspath(args.veskar), os.path.abspath(args.asm)
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    image = os.path.join(work, "real_display.VKC")
    subprocess.run([args.asm, os.path.join(HERE, "real_display.vks"), "-o", image], check=True)
    env = dict(os.environ, HOME=work, LANG="C.UTF-8")
    env.pop("WAYLAND_DISPLAY", None)

    # Headless, with the script.
    headless_shot = os.path.join(work, "headless.png")
    headless = subprocess.run(
        [args.veskar, "--headless", "--virtual-clock", "--events", os.path.join(HERE, "real_display.events"),
         "--screenshot", headless_shot, image],
        env=env, cwd=work, capture_output=True, timeout=GUARD_SECONDS)
    problems = []
    if headless.returncode != 0:
        problems.append(f"headless run: exit code {headless.returncode}\n{headless.stderr.decode()}")

    # On Xvfb, driven by xdotool.
    xvfb, number = start_xvfb()
    display = f":{number}"
    real_out_path = os.path.join(work, "real.out")
    real_shot = os.path.join(work, "real.png")
    root_shot = os.path.join(work, "root.png")
    try:
        xenv = dict(env, DISPLAY=display)
        wait_for(lambda: subprocess.run(["xdotool", "getdisplaygeometry"], env=xenv,
                                        capture_output=True).returncode == 0, "Xvfb")
        real_err_path = os.path.join(work, "real.err")
        with open(real_out_path, "wb") as out, open(real_err_path, "wb") as err_file:
            program = subprocess.Popen([args.veskar, "--screenshot", real_shot, image], env=xenv, cwd=work,
                                       stdout=out, stderr=err_file)
        try:
            def output():
                with open(real_out_path, "rb") as f:
                    return f.read().decode("utf-8", "replace")
            wid = subprocess.run(["xdotool", "search", "--sync", "--name", "veskar Xvfb"], env=xenv,
                                 capture_output=True, timeout=GUARD_SECONDS).stdout.split()[0].decode()
            wait_for(lambda: "Hallo X" in output(), "the first output")
            # The program's PUTCLIP reached the X clipboard, as UTF-8.
            def clipboard():
                return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=xenv, capture_output=True,
                                      timeout=GUARD_SECONDS).stdout.decode("utf-8", "replace")
            wait_for(lambda: clipboard() == "Grüße aus veskar", "the text on the X clipboard")
            subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=xenv, check=True)
            subprocess.run(["xdotool", "key", "a"], env=xenv, check=True)
            wait_for(lambda: "Timer" in output(), "the key and the timer")
            subprocess.run(["xdotool", "mousemove", str(CLIENT_X + 30), str(CLIENT_Y + 40), "click", "1"],
                           env=xenv, check=True)
            wait_for(lambda: "Ablage" in output(), "the click")
            # The dialog's button, clicked where the X server shows it.
            dialog = subprocess.run(["xdotool", "search", "--sync", "--name", "Xvfb Dialog"], env=xenv,
                                    capture_output=True, timeout=GUARD_SECONDS).stdout.split()[0].decode()
            subprocess.run(["xdotool", "mousemove", "--window", dialog, "70", "35", "click", "1"], env=xenv,
                           check=True)
            wait_for(lambda: "Dialog" in output(), "the click on the dialog's button")
            subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=xenv, check=True)
            time.sleep(0.3)  # let the X server show the last drawing
            subprocess.run(["import", "-window", "root", root_shot], env=xenv, check=True)
            subprocess.run(["xdotool", "key", "b"], env=xenv, check=True)
            # The error box is open on the display; its line is on standard
            # error already, and Enter answers the box.
            def errors():
                with open(real_err_path, "rb") as f:
                    return f.read().decode("utf-8", "replace")
            wait_for(lambda: "Keine Zahl: 1X" in errors(), "the error line on standard error")
            box = subprocess.run(["xdotool", "search", "--sync", "--name", "Keine Zahl"], env=xenv,
                                 capture_output=True, timeout=GUARD_SECONDS).stdout.split()[0].decode()
            subprocess.run(["xdotool", "windowfocus", "--sync", box], env=xenv, check=True)
            subprocess.run(["xdotool", "key", "Return"], env=xenv, check=True)
            program.wait(timeout=GUARD_SECONDS)
            err = errors().encode()
            if program.returncode != 0:
                problems.append(f"real display: exit code {program.returncode}\n{err.decode()}")
        finally:
            if program.poll() is None:
                program.kill()
    finally:
        xvfb.terminate()
        xvfb.wait()

    real_out = open(real_out_path, "rb").read()
    if real_out != headless.stdout:
        problems.append(f"standard output differs:\nreal display: {real_out!r}\nheadless:     {headless.stdout!r}")
    for path in (real_shot, headless_shot, root_shot):
        if not os.path.isfile(path):
            problems.append(f"{os.path.basename(path)} was not written")
    if not problems:
        same = subprocess.run([PIL_PYTHON, COMPARE, real_shot, "--image", headless_shot], capture_output=True)
        if same.returncode != 0:
            problems.append("the window's picture differs between the real and the headless run:\n"
                            + same.stdout.decode())
        crop = os.path.join(work, "root-client.png")
        size = subprocess.run(["identify", "-format", "%wx%h", real_shot], capture_output=True,
                              check=True).stdout.decode()
        subprocess.run(["convert", root_shot, "-crop", f"{size}+{CLIENT_X}+{CLIENT_Y}", "+repage", crop], check=True)
        shown = subprocess.run([PIL_PYTHON, COMPARE, real_shot, "--image", crop], capture_output=True)
        if shown.returncode != 0:
            problems.append("the X server shows other pixels than veskar drew:\n" + shown.stdout.decode())
    if problems:
        print("FAIL real display")
        for p in problems:
            print("--- " + p)
        print(f"folder: {work}")
        return 1
    print("PASS real display")
    return 0


if __name__ == "__main__":
    sys.exit(main())
