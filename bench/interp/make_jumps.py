#!/usr/bin/env python3
"""Writes the jump workload in each language into the given folder: a loop
of 100 000 rounds in a program of about 2 000 lines, each round a GOSUB to a
label near the end of the program and an IF/ELSEIF ladder of eight branches."""
import os
import sys

ROUNDS = 100000
PADDING = 1950

def main(out):
    vks = ["' Jump workload: GOSUB to a label far down and an IF/ELSEIF ladder",
           "DECLARE I&, N&, K%",
           "WHILE @LT(I&,%d)" % ROUNDS,
           "  GOSUB \"target\"",
           "  LET K% = @MOD(I&,8)"]
    for b in range(8):
        kw = "IF" if b == 0 else "ELSEIF"
        vks.append("  %s @EQU(K%%,%d)" % (kw, b))
        vks.append("    LET N& = @ADD(N&,%d)" % (b + 1))
    vks += ["  ENDIF", "  LET I& = @ADD(I&,1)", "ENDWHILE", "PRINT N&", "END"]
    vks += ["' padding line %d" % k for k in range(PADDING)]
    vks += ["target:", "LET N& = @ADD(N&,1)", "RETURN"]

    yab = ["i = 0", "n = 0", "while (i < %d)" % ROUNDS, "  gosub target", "  k = mod(i, 8)"]
    for b in range(8):
        yab.append("  %s (k = %d) then" % ("if" if b == 0 else "elsif", b))
        yab.append("    n = n + %d" % (b + 1))
    yab += ["  endif", "  i = i + 1", "wend", "print n", "end"]
    yab += ["rem padding line %d" % k for k in range(PADDING)]
    yab += ["label target", "n = n + 1", "return"]

    py = ["n = 0", "def target():", "    global n", "    n = n + 1", "i = 0",
          "while i < %d:" % ROUNDS, "    target()", "    k = i % 8"]
    for b in range(8):
        py.append("    %s k == %d:" % ("if" if b == 0 else "elif", b))
        py.append("        n = n + %d" % (b + 1))
    py += ["    i = i + 1", "print(n)"]

    lua = ["local n = 0", "local function target() n = n + 1 end", "local i = 0",
           "while i < %d do" % ROUNDS, "  target()", "  local k = i % 8"]
    for b in range(8):
        lua.append("  %s k == %d then" % ("if" if b == 0 else "elseif", b))
        lua.append("    n = n + %d" % (b + 1))
    lua += ["  end", "  i = i + 1", "end", "print(n)"]

    for ext, lines in (("vks", vks), ("yab", yab), ("py", py), ("lua", lua)):
        with open(os.path.join(out, "jumps." + ext), "w") as f:
            f.write("\n".join(lines) + "\n")

if __name__ == "__main__":
    main(sys.argv[1])
