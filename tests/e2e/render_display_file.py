#!/usr/bin/env python3
"""Renders a board's display file for a UTF-8 terminal, independently of the program: what a
caller's terminal shows, as a test's reference for `yulira --show`.

Usage: render_display_file.py wc|ansi|plain FILE > RENDERED

The glyphs are Python's cp437 codec for 0x80 to 0xFF and the glyphs the PC draws for the
control bytes (which the codec leaves as controls), 0x7F as the house; but a caller's terminal
acts on CR, LF and ESC, rings for BEL (drawing nothing), moves one column back for BS (none from
the first), on to the next tab stop of every 8 columns for TAB, and clears the screen for FF:
the terminal the rendering is shown on is told to do the same. A WC!3.x file's codes
are read by the board's rule: @XY@ is the PC attribute byte, background X (blinking from 8),
foreground Y (bright from 8); @CLS@ clears the screen and homes the cursor, @PAUSE@ is where
the board waits, shown as [PAUSE]. A caller's terminal homes the cursor when it erases the
screen; the terminal the rendering is shown on may not, so that is said too.
"""
import re
import sys

PC_CONTROL_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
ECMA_OF_PC = [0, 4, 2, 6, 1, 5, 3, 7]  # the PC lists blue before red, ECMA-48 red first


# What a caller's terminal does for the control bytes it acts on.
ACTS = {0x07: "", 0x08: "\x1b[D", 0x09: "\t", 0x0A: "\n", 0x0C: "\x1b[2J", 0x0D: "\r", 0x1B: "\x1b"}


def glyphs(data):
    out = []
    for byte in data:
        if byte in ACTS:
            out.append(ACTS[byte])
        elif byte < 0x20:
            out.append(PC_CONTROL_GLYPHS[byte])
        elif byte == 0x7F:
            out.append("⌂")
        else:
            out.append(bytes([byte]).decode("cp437"))
    return "".join(out)


def attribute(match):
    background, foreground = int(match.group(1), 16), int(match.group(2), 16)
    codes = ["0"]
    if foreground >= 8:
        codes.append("1")
    if background >= 8:
        codes.append("5")
    codes.append("3%d" % ECMA_OF_PC[foreground % 8])
    codes.append("4%d" % ECMA_OF_PC[background % 8])
    return "\x1b[" + ";".join(codes) + "m"


def main():
    kind, path = sys.argv[1], sys.argv[2]
    with open(path, "rb") as file:
        text = glyphs(file.read())
    if kind == "wc":
        text = text.replace("@CLS@", "\x1b[2J").replace("@PAUSE@", "[PAUSE]")
        text = re.sub(r"@([0-9A-F])([0-9A-F])@", attribute, text)
    text = "\x1b[H" + text.replace("\x1b[2J", "\x1b[2J\x1b[H") + "\x1b[0m"
    sys.stdout.buffer.write(text.encode("utf-8"))


main()
