#!/usr/bin/env python3
"""Serial ports on a pseudo-terminal pair made by socat: the runtime opens
COM1 on one end (--com 1=DIR/a), this test talks on the other (DIR/b). The
program waits for a line on its standard input at each step, so the test
can read the line settings back with stty, fill the port and stop its
output with XOFF before the program goes on."""
import argparse
import fcntl
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import termios
import time

LISTING = r"""DECLARE ID%, W$, A$, B$
LET ID% = @OPENCOMM("COM1",1024,8)
PRINT "offen ";ID%;" ";@OPENCOMM("COM1",64,64)
PRINT "build ";@BUILDCOMM("COM1:4800,o,7,2")
' fOutX, fInX and fOutxCtsFlow; XON and XOFF limits
PRINT "set ";@SETCOMM(ID%,-1,-1,-1,776,10,20)
INPUT W$
PRINT "build ";@BUILDCOMM("COM1: baud=19200 parity=N data=8 stop=1 xon=off octs=off")
INPUT W$
LET A$ = @READCOMM$(ID%,1000)
LET B$ = @READCOMM$(ID%,-5)
PRINT "gelesen ";@LEN(A$);" ";@LEN(B$);" ";@LEN(@READCOMM$(ID%,255));" ";@COMMERROR(ID%)
PRINT "geschrieben ";@WRITECOMM(ID%,@ADD$("Antwort: ",A$))
PRINT "xon ";@BUILDCOMM("COM1: xon=on")
INPUT W$
PRINT "marke ";@READCOMM$(ID%,10)
PRINT "gestaut ";@WRITECOMM(ID%,"0123456789ABCDEF");" ";@COMMERROR(ID%);" ";@COMMERROR(ID%)
INPUT W$
PRINT "weiter ";@COMMERROR(ID%);" ";@READCOMM$(ID%,10)
INPUT W$
PRINT "zu ";@CLOSECOMM(ID%);" ";@CLOSECOMM(ID%);" ";@WRITECOMM(ID%,"x");" ";@LEN(@READCOMM$(ID%,10))
LET ID% = @OPENCOMM("COM1",16,64)
PRINT "wieder ";ID%
INPUT W$
PRINT "klein ";@LEN(@READCOMM$(ID%,255));" ";@LEN(@READCOMM$(ID%,255));" ";@LEN(@READCOMM$(ID%,255))
INPUT W$
PRINT "null ";@READCOMM$(ID%,10);"|"
' COM1 stays open: the end of the run closes it, its output sent first
PRINT "ende ";@WRITECOMM(ID%,"Tschuess")
"""


class Failure(Exception):
    pass


class Run:
    def __init__(self, args, work):
        self.work = work
        self.a = os.path.join(work, "a")
        self.b = os.path.join(work, "b")
        self.socat = subprocess.Popen(
            ["socat", "-d", "-d", f"pty,raw,echo=0,link={self.a}", f"pty,raw,echo=0,link={self.b}"],
            stderr=subprocess.DEVNULL)
        while not (os.path.exists(self.a) and os.path.exists(self.b)):
            if self.socat.poll() is not None:
                raise Failure("socat ended before making the pair")
            time.sleep(0.02)
        # Held open for the whole test: when the program closes its end,
        # socat must not see the pair hang up.
        self.a_fd = os.open(self.a, os.O_RDWR | os.O_NOCTTY)
        self.b_fd = os.open(self.b, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        env = dict(os.environ, HOME=os.path.join(work, "home"), LANG="C.UTF-8")
        self.prog = subprocess.Popen(
            [args.veskar, "--headless", "--com", f"1={self.a}", "SERIAL.VKC"], cwd=work, env=env,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def alive(self):
        if self.prog.poll() is not None:
            raise Failure(f"veskar ended early with {self.prog.returncode}: "
                          f"{self.prog.stderr.read().decode(errors='replace')}")

    def line(self, want):
        got = self.prog.stdout.readline().decode(errors="replace").rstrip("\n")
        if got != want:
            self.alive()
            raise Failure(f"program printed {got!r}, expected {want!r}")

    def go_on(self):
        """Ends the program's wait: a line for its INPUT, which echoes it."""
        self.prog.stdin.write(b"weiter\n")
        self.prog.stdin.flush()
        self.line("weiter")

    def waiting_on_a(self, count):
        """Waits until the port's input holds `count` bytes (bytes written
        to b, and flow characters before them, have passed the pair)."""
        while True:
            n = struct.unpack("i", fcntl.ioctl(self.a_fd, termios.FIONREAD, b"\0\0\0\0"))[0]
            if n >= count:
                return
            self.alive()
            time.sleep(0.02)

    def send(self, data):
        os.write(self.b_fd, data)

    def receive(self, count):
        data = b""
        while len(data) < count:
            ready, _, _ = select.select([self.b_fd], [], [], 0.1)
            if ready:
                data += os.read(self.b_fd, count - len(data))
            else:
                self.alive()
        return data

    def nothing_waiting_on_b(self):
        ready, _, _ = select.select([self.b_fd], [], [], 0.3)
        return not ready

    def stty(self):
        out = subprocess.run(["stty", "-F", self.a, "-a"], capture_output=True, text=True, check=True).stdout
        return out.replace(";", " ").split()

    def close(self):
        for p in (self.prog,):
            if p.poll() is None:
                p.kill()
                p.wait()
        self.socat.send_signal(signal.SIGTERM)
        self.socat.wait()
        os.close(self.a_fd)
        os.close(self.b_fd)


def expect_settings(words, speed, flags):
    if words[words.index("speed") + 1] != speed:
        raise Failure(f"stty shows speed {words[words.index('speed') + 1]}, expected {speed}")
    missing = [f for f in flags if f not in words]
    if missing:
        raise Failure(f"stty lacks {missing}: {' '.join(words)}")


def check(run):
    run.line("offen 0 -2")
    run.line("build 0")
    run.line("set 0")
    # A pseudo-terminal keeps every setting but the character size and the
    # parity bit itself (always cs8 -parenb); odd parity shows as parodd.
    expect_settings(run.stty(), "4800", ["parodd", "-cmspar", "cstopb", "crtscts", "ixon", "ixoff"])
    run.go_on()
    run.line("build 0")
    expect_settings(run.stty(), "19200", ["-parodd", "-cstopb", "-crtscts", "-ixon", "-ixoff"])

    block = bytes((b"Hallo" + bytes(range(0x20, 0x7F)) * 4)[:300])
    run.send(block)
    run.waiting_on_a(300)
    run.go_on()
    # A count above 255 reads 255, a negative one nothing; the rest is there.
    run.line("gelesen 255 0 45 0")
    run.line("geschrieben 255")
    answer = run.receive(255)
    if answer != (b"Antwort: " + block)[:255]:
        raise Failure(f"answer read on the other end: {answer!r}")
    run.line("xon 0")
    if "ixon" not in run.stty():
        raise Failure("xon=on did not set ixon")

    # XOFF stops the port's output; the mark after it shows it has arrived.
    run.send(b"\x13M")
    run.waiting_on_a(1)
    run.go_on()
    run.line("marke M")
    # Nothing leaves: 8 bytes fit the output queue, the full queue is
    # reported once.
    run.line("gestaut -8 256 0")
    if not run.nothing_waiting_on_b():
        raise Failure("output passed a line stopped by XOFF")
    run.send(b"\x11N")
    run.waiting_on_a(1)
    run.go_on()
    run.line("weiter 0 N")
    if run.receive(8) != b"01234567":
        raise Failure("the queued output did not follow XON")

    run.go_on()
    run.line("zu 0 -3 -3 0")
    run.line("wieder 0")
    run.send(b"x" * 40)
    run.waiting_on_a(40)
    run.go_on()
    # An input queue of 16 bytes holds 16 at a time.
    run.line("klein 16 16 8")
    run.send(b"ab\0cd")
    run.waiting_on_a(5)
    run.go_on()
    run.line("null ab|")
    run.line("ende 8")
    run.prog.stdin.close()
    if run.prog.wait() != 0:
        raise Failure(f"exit code {run.prog.returncode}: {run.prog.stderr.read().decode(errors='replace')}")
    if run.receive(8) != b"Tschuess":
        raise Failure("output of a port left open was not sent")
    err = run.prog.stderr.read().decode(errors="replace")
    if "Sanitizer" in err or "runtime error" in err:
        raise Failure(err)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--veskar", required=True)
    parser.add_argument("--asm", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if os.path.lexists(args.work):
        shutil.rmtree(args.work)
    os.makedirs(os.path.join(args.work, "home"))
    with open(os.path.join(args.work, "serial.vks"), "w", encoding="utf-8") as f:
        f.write(LISTING)
    subprocess.run([args.asm, "serial.vks", "-o", "SERIAL.VKC"], cwd=args.work, check=True)
    run = Run(args, args.work)
    try:
        check(run)
    except Failure as e:
        print("FAIL:", e)
        return 1
    finally:
        run.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
