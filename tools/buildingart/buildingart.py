#!/usr/bin/env python3
"""Draws the interiors of the bank, the money lender and the governor's
residence as SVG, one file per display mode (content/art/buildings/), and
the governor's seal.

Each room is drawn once on a 480x440 sheet in the chart's manner: parchment,
brown ink and pale watercolour washes, faint enough that the keeper's talk
and the counter's lines read over it. A mode's picture is the part of the
sheet that fills the page below its title tab, cut from the bottom centre so
that the floor and the counter are always in it. A zlib blob holds at most 32,767
pixels, so a mode's picture is cut into strips from the top. Each strip is a
picture of its own that carries the whole drawing and shows its part through
its view box: a strip that pointed at the sheet would render empty, without
a word, where the renderer cannot load pictures inside pictures. The sheet
(ROOM.svg) is kept for review. Run from the repository root:
    tools/buildingart/buildingart.py
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree free of caches
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artkit  # noqa: E402

OUT = "content/art/buildings"
SHEET_W, SHEET_H = 480.0, 440.0
# The page below the tab, per mode (the layouts' front.pageWidth and
# front.sheetHeight less front.tabClear).
MODES = {"C": (228, 212), "D": (228, 290), "E": (270, 212), "J": (456, 580), "K": (468, 424)}
# Strips per mode, each within one blob; as many in every mode, so that every
# mode has every picture its layout names.
STRIPS = {mode: 9 for mode in MODES}

INK = "#5a3d22"
PAPER = artkit.PAPER


def defs():
    return ('<defs>\n'
            '  <filter id="grain" x="0" y="0" width="100%" height="100%">\n'
            '    <feTurbulence type="fractalNoise" baseFrequency="0.6" numOctaves="2" seed="5" result="n"/>\n'
            '    <feColorMatrix in="n" type="matrix" values="0 0 0 0 0.35  0 0 0 0 0.25  0 0 0 0 0.12  0 0 0 0.10 0"/>\n'
            '  </filter>\n'
            '  <filter id="stain" x="0" y="0" width="100%" height="100%">\n'
            '    <feTurbulence type="fractalNoise" baseFrequency="0.01" numOctaves="2" seed="13" result="n"/>\n'
            '    <feColorMatrix in="n" type="matrix" values="0 0 0 0 0.45  0 0 0 0 0.3  0 0 0 0 0.1  0 0 0 0.35 -0.1"/>\n'
            '  </filter>\n'
            '</defs>\n'
            f'<rect x="-20" y="-20" width="{SHEET_W + 40}" height="{SHEET_H + 40}" fill="{PAPER}"/>\n'
            f'<rect x="-20" y="-20" width="{SHEET_W + 40}" height="{SHEET_H + 40}" filter="url(#stain)"/>\n')


def tail():
    return f'<rect x="-20" y="-20" width="{SHEET_W + 40}" height="{SHEET_H + 40}" filter="url(#grain)"/>\n'


def wash(d, colour, opacity):
    return f'<path d="{d}" fill="{colour}" fill-opacity="{opacity}" stroke="none"/>\n'


def ink(body, width=1.2, opacity=0.42):
    return (f'<g fill="none" stroke="{INK}" stroke-opacity="{opacity}" stroke-width="{width}" '
            f'stroke-linecap="round" stroke-linejoin="round">\n{body}</g>\n')


def rect(x, y, w, h):
    return f'M{x},{y} h{w} v{h} h{-w} Z'


def arch(x, y, w, h):
    """A window with a round head: left edge x, springing at y + w/2, sill at y + h."""
    r = w / 2
    return f'M{x},{y + h} V{y + r} A{r},{r} 0 0 1 {x + w},{y + r} V{y + h} Z'


def floor(vx, vy, top, step=40, tiles=True):
    """Floor boards or tiles running to a vanishing point."""
    out = []
    for i in range(-6, 19):
        x = i * step
        out.append(f'<path d="M{vx + (x - vx) * 0.35:.1f},{top} L{x:.1f},{SHEET_H + 10}"/>')
    if tiles:
        y = top
        gap = 10
        while y < SHEET_H + 10:
            out.append(f'<path d="M-20,{y:.1f} H{SHEET_W + 20}"/>')
            y += gap
            gap *= 1.35
    return "\n".join(out) + "\n"


def sea_view(x, y, w, h, ship=False):
    """What a window shows: sky, the sea to its horizon, a far coast, a sail."""
    hy = y + h * 0.55
    s = wash(rect(x, y, w, h), "#cfe0dc", 0.55)
    s += wash(rect(x, hy, w, h - (hy - y)), "#8fb9bb", 0.45)
    body = f'<path d="M{x},{hy} H{x + w}"/>\n'
    body += f'<path d="M{x + w * 0.1},{hy} q{w * 0.15},{-h * 0.12} {w * 0.3},{-h * 0.05} t{w * 0.25},0"/>\n'
    for k in range(3):
        yy = hy + (k + 1) * (h - (hy - y)) / 4
        body += f'<path d="M{x + w * 0.15},{yy:.1f} q{w * 0.1},-3 {w * 0.2},0 t{w * 0.2},0"/>\n'
    if ship:
        sx, sy = x + w * 0.62, hy
        body += (f'<path d="M{sx - 9},{sy - 2} h18 l-3,4 h-12 Z"/>\n<path d="M{sx},{sy - 2} v-16"/>\n'
                 f'<path d="M{sx + 1},{sy - 16} q7,6 0,12 Z M{sx - 1},{sy - 13} q-6,5 0,10 Z"/>\n')
    return s + ink(body, 0.9, 0.45)


def lamp(x, y):
    body = f'<path d="M{x},-20 V{y}"/>\n'
    body += f'<path d="M{x - 12},{y} h24 l-4,16 h-16 Z"/>\n<path d="M{x - 6},{y + 16} l6,8 l6,-8"/>\n'
    return wash(f'M{x - 10},{y + 2} h20 l-3,12 h-14 Z', "#e8c060", 0.35) + ink(body, 1.0, 0.4)


def bank():
    s = ""
    # Walls and the floor of the counting house.
    s += wash(rect(-20, -20, SHEET_W + 40, 330), "#d9c9a0", 0.35)
    s += ink(f'<path d="M-20,300 H{SHEET_W + 20}"/>\n<path d="M-20,292 H{SHEET_W + 20}"/>\n'
             + floor(240, 200, 340), 0.9, 0.3)
    # Two tall windows on the sea.
    for x in (92, 318):
        s += sea_view(x, 96, 70, 170, ship=x > 200)
        s += ink(f'<path d="{arch(x, 96, 70, 170)}"/>\n<path d="{arch(x - 6, 90, 82, 182)}"/>\n'
                 f'<path d="M{x + 35},{96 + 35 - 35} V266 M{x},{180} H{x + 70}"/>\n', 1.2, 0.4)
    # The vault's round door between them.
    cx, cy = 240, 196
    s += wash(f'M{cx - 62},{cy} a62,62 0 1 0 124,0 a62,62 0 1 0 -124,0 Z', "#a9a08a", 0.3)
    spokes = "".join(
        f'<path d="M{cx + 10 * math.cos(a):.1f},{cy + 10 * math.sin(a):.1f} L{cx + 30 * math.cos(a):.1f},'
        f'{cy + 30 * math.sin(a):.1f}"/>\n' for a in [k * math.pi / 4 for k in range(8)])
    bolts = "".join(
        f'<circle cx="{cx + 52 * math.cos(a):.1f}" cy="{cy + 52 * math.sin(a):.1f}" r="2.5"/>\n'
        for a in [k * math.pi / 6 for k in range(12)])
    s += ink(f'<circle cx="{cx}" cy="{cy}" r="62"/>\n<circle cx="{cx}" cy="{cy}" r="56"/>\n'
             f'<circle cx="{cx}" cy="{cy}" r="10"/>\n' + spokes + bolts, 1.1, 0.42)
    s += lamp(240, 40)
    # The counter, with the banker's scales, the ledger, coins and ink.
    s += wash(rect(10, 330, 460, 120), PAPER, 1)
    s += wash(rect(10, 330, 460, 120), "#8a5a32", 0.22)
    panels = "".join(f'<path d="{rect(24 + k * 90, 348, 72, 80)}"/>\n' for k in range(5))
    s += ink(f'<path d="M4,330 H476 V336 H4 Z"/>\n' + panels, 1.2, 0.42)
    scales = ('<path d="M140,330 v-56 M116,282 h48 M140,270 l-3,-6 h6 Z"/>\n'
              '<path d="M116,282 l-10,22 h20 Z M164,282 l-10,22 h20 Z"/>\n'
              '<path d="M128,330 h24 l-4,-6 h-16 Z"/>\n')
    ledger = '<path d="M200,328 l4,-18 h34 l2,18 Z M240,328 l-2,-18 h34 l4,18 Z M240,310 v18"/>\n'
    ledger += "".join(f'<path d="M{210 + k},{314 + 4 * k} h22 M{246 - k},{314 + 4 * k} h22"/>\n' for k in range(3))
    coins = "".join(f'<ellipse cx="{x}" cy="{330 - 4 * k}" rx="9" ry="3"/>\n'
                    for x, n in ((318, 5), (338, 3), (356, 6)) for k in range(n))
    quill = '<path d="M398,330 h14 v-8 h-14 Z M406,322 q14,-30 26,-44 q-8,20 -24,44"/>\n'
    s += wash('M106,304 h20 l-10,-22 Z M154,304 h20 l-10,-22 Z', "#c9a040", 0.3)
    s += wash('M308,330 h58 v-24 h-58 Z', "#c9a040", 0.28)
    s += ink(scales + ledger + coins + quill, 1.0, 0.45)
    return s


def lender():
    s = ""
    # A low back room under beams, lit by one barred window.
    s += wash(rect(-20, -20, SHEET_W + 40, 340), "#cdb98e", 0.4)
    beams = "".join(f'<path d="M-20,{y} H{SHEET_W + 20}"/>\n' for y in (36, 44))
    beams += "".join(f'<path d="M{x},44 l30,34 M{x},44 l-30,34"/>\n' for x in (120, 360))
    s += ink(beams + f'<path d="M-20,310 H{SHEET_W + 20}"/>\n' + floor(240, 190, 320, 34, False), 1.0, 0.32)
    s += sea_view(310, 100, 76, 80, ship=True)
    bars = "".join(f'<path d="M{310 + k * 19},100 v80"/>\n' for k in range(1, 4))
    s += ink(f'<path d="{rect(310, 100, 76, 80)}"/>\n<path d="{rect(304, 94, 88, 92)}"/>\n' + bars, 1.3, 0.42)
    # Shelves of pledges: bottles, a clock, a sword, a chest, a candlestick.
    shelves = "".join(f'<path d="M70,{y} H220"/>\n' for y in (140, 206, 272))
    shelves += '<path d="M70,90 V300 M220,90 V300"/>\n'
    bottles = "".join(f'<path d="M{x},140 v-22 q0,-6 5,-8 v-8 h4 v8 q5,2 5,8 v22"/>\n' for x in (82, 100, 118))
    clock = '<circle cx="170" cy="120" r="16"/>\n<path d="M170,120 v-10 M170,120 l7,4"/>\n'
    sword = '<path d="M84,198 L196,188 M190,180 l8,16 M198,188 l10,-1"/>\n'
    chest = ('<path d="M90,272 v-26 h60 v26 Z M90,246 q30,-18 60,0 M116,254 h8 v8 h-8 Z"/>\n'
             '<path d="M182,272 v-30 M174,272 h16 M182,242 q-3,-6 0,-10 q3,4 0,10"/>\n')
    s += wash('M82,140 h32 v-22 h-32 Z', "#6f8f5a", 0.3)
    s += wash('M90,272 v-26 h60 v26 Z', "#8a5a32", 0.3)
    s += ink(shelves + bottles + clock + sword + chest, 1.1, 0.42)
    s += lamp(256, 60)
    # The desk: purses of gold, the abacus, a candle and the book of debts.
    s += wash('M40,330 H440 V450 H40 Z', PAPER, 1)
    s += wash('M40,330 H440 V450 H40 Z', "#6e4526", 0.22)
    desk = '<path d="M30,330 H450 V338 H30 Z M50,338 V450 M430,338 V450"/>\n'
    bags = "".join(f'<path d="M{x - 14},328 q-6,-20 8,-28 l-4,-6 h20 l-4,6 q14,8 8,28 Z"/>\n'
                   f'<path d="M{x - 8},296 q8,3 16,0"/>\n' for x in (96, 128))
    abacus = '<path d="M180,328 v-44 h70 v44 M180,298 h70 M180,312 h70"/>\n'
    abacus += "".join(f'<circle cx="{190 + 9 * k}" cy="{298 if k % 2 else 312}" r="3"/>\n' for k in range(7))
    candle = '<path d="M300,328 h16 l-2,-6 h-12 Z M304,322 v-26 h8 v26 M308,296 q-5,-8 0,-16 q5,8 0,16"/>\n'
    book = '<path d="M350,328 l6,-16 h56 l-4,16 Z M356,312 v-6 h56 v6"/>\n'
    s += wash('M83,328 q-6,-20 8,-28 h12 q14,8 8,28 Z M115,328 q-6,-20 8,-28 h12 q14,8 8,28 Z', "#c9a040", 0.32)
    s += wash('M304,296 q-6,-10 4,-20 q10,10 4,20 Z', "#f0c040", 0.45)
    s += ink(desk + bags + abacus + candle + book, 1.1, 0.45)
    return s


def compass(cx, cy, r):
    points = []
    for k in range(8):
        a = k * math.pi / 4 - math.pi / 2
        rr = r if k % 2 == 0 else r * 0.5
        points.append(f'{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}')
        b = a + math.pi / 8
        points.append(f'{cx + r * 0.18 * math.cos(b):.1f},{cy + r * 0.18 * math.sin(b):.1f}')
    return f'<path d="M{" L".join(points)} Z"/>\n<circle cx="{cx}" cy="{cy}" r="{r * 0.75:.1f}"/>\n'


def governor():
    # The offer (the task's title, "Reward:" and the reward) is written on the
    # wall right of the governor: across the middle of the sheet in the tall
    # modes (about y 125..225), down its right half in the wide ones (x 255 on,
    # above y 170). That wall stays plain, without frieze or fluted columns; the
    # window stands above the offer and left of it, the chart below it and
    # right of the talk.
    s = ""
    s += wash(rect(-20, -20, SHEET_W + 40, 320), "#e0cfa6", 0.35)
    s += ink(f'<path d="M-20,300 H{SHEET_W + 20}"/>\n' + floor(240, 180, 310, 44), 1.0, 0.32)
    # Pilasters at the sheet's edges, only a shade darker than the wall.
    for x in (14, 466):
        s += wash(rect(x - 16, -20, 32, 320), "#d8c8a0", 0.35)
    # A window on the harbour, high between the governor and the offer.
    s += sea_view(168, 56, 80, 66, ship=True)
    s += ink(f'<path d="{arch(168, 56, 80, 66)}"/>\n<path d="{arch(162, 50, 92, 78)}"/>\n'
             '<path d="M208,56 V122 M168,96 H248"/>\n', 1.3, 0.42)
    # The chart of the islands, low on the wall under the offer, clear of the
    # buttons below it.
    chart = ('<path d="M312,240 q10,-10 22,-2 t18,6 q6,10 -6,14 t-20,4 q-14,-4 -14,-22 Z"/>\n'
             '<path d="M360,254 q8,-6 16,0 t10,4"/>\n')
    s += wash(rect(296, 226, 104, 46), "#e9ddb8", 0.6)
    s += wash('M312,240 q10,-10 22,-2 t18,6 q6,10 -6,14 t-20,4 q-14,-4 -14,-22 Z', "#a8b878", 0.35)
    s += ink(f'<path d="{rect(296, 226, 104, 46)}"/>\n<path d="{rect(300, 230, 96, 38)}"/>\n' + chart
             + compass(384, 242, 8), 1.0, 0.42)
    # The governor's table: a cloth, the inkstand, the commission and its seal.
    s += wash('M20,322 H460 V450 H20 Z', PAPER, 1)
    s += wash('M20,322 H460 V450 H20 Z', "#7a3a2a", 0.22)
    table = '<path d="M20,322 H460 V330 H20 Z M30,330 q40,30 80,0 q40,30 80,0 q40,30 80,0 q40,30 80,0 q40,30 90,0"/>\n'
    stand = '<path d="M120,320 h40 v-8 h-40 Z M128,312 v-8 h8 v8 M146,312 q6,-26 18,-36"/>\n'
    scroll = ('<path d="M230,320 q-6,-8 0,-12 h70 q6,4 0,12 Z M236,312 q-4,4 0,8 M294,312 q4,4 0,8"/>\n'
              '<circle cx="266" cy="326" r="6"/>\n<path d="M262,332 l-4,10 M270,332 l4,10"/>\n')
    s += wash('M266,320 m-6,6 a6,6 0 1 0 12,0 a6,6 0 1 0 -12,0', "#a01c1c", 0.45)
    s += ink(table + stand + scroll, 1.1, 0.45)
    s += lamp(208, 6)
    return s


def crop(w, h):
    aspect = w / h
    if aspect < SHEET_W / SHEET_H:
        bw = SHEET_H * aspect
        return ((SHEET_W - bw) / 2, 0.0, bw, SHEET_H)
    bh = SHEET_W / aspect
    return (0.0, SHEET_H - bh, SHEET_W, bh)


ROOMS = {
    "bank": (bank, "The bank's counting house: two windows on the sea, the vault's round door, the counter with "
                   "scales, ledger and coins."),
    "lender": (lender, "The money lender's back room: beams, a barred window, shelves of pledges, the desk with "
                       "purses, abacus, candle and the book of debts."),
    "governor": (governor, "The governor's hall: columns, a window on the harbour, the chart of the islands, "
                           "the table with the commission and its seal, the wall plain where the offer is written."),
}

SEAL = artkit.document(56, 64, """<!-- The governor's seal, where his face would be when he has no work to
     offer: the medallion of the portraits, a red wax seal with the crown,
     its ribbons below. -->
<rect x="0.6" y="0.6" width="54.8" height="62.8" rx="3" fill="#e6dcc0" stroke="#2b1d0e" stroke-width="0.9"/>
<rect x="2.4" y="2.4" width="51.2" height="59.2" rx="2" fill="none" stroke="#2b1d0e" stroke-width="0.35"/>
<path d="M20,40 L14,58 L19,55 L22,60 L26,42 Z M36,40 L42,58 L37,55 L34,60 L30,42 Z" fill="#2f4f7a" stroke="#2b1d0e" stroke-width="0.5"/>
<path d="M28,8 l3.2,2.6 4-0.8 1.6,3.8 3.9,1.3 -0.2,4.1 3,2.7 -1.8,3.7 1.8,3.7 -3,2.7 0.2,4.1 -3.9,1.3 -1.6,3.8 -4-0.8 -3.2,2.6 -3.2-2.6 -4,0.8 -1.6-3.8 -3.9-1.3 0.2-4.1 -3-2.7 1.8-3.7 -1.8-3.7 3-2.7 -0.2-4.1 3.9-1.3 1.6-3.8 4,0.8 Z" fill="#a3241c" stroke="#5e120c" stroke-width="0.6"/>
<circle cx="28" cy="26" r="11.5" fill="#b8342a" stroke="#6e1a12" stroke-width="0.6"/>
<path d="M20.5,29 L19.5,21 L23.5,24.5 L28,18.5 L32.5,24.5 L36.5,21 L35.5,29 Z" fill="#e0b050" stroke="#5e120c" stroke-width="0.6" stroke-linejoin="round"/>
<path d="M20.5,31.5 H35.5" stroke="#e0b050" stroke-width="1.6"/>
<circle cx="28" cy="18" r="1.2" fill="#e0b050"/>
<path d="M21,14 q-5,4 -4,10" fill="none" stroke="#e07060" stroke-width="0.6" stroke-opacity="0.7"/>
""")


def strip(drawing, mode, k):
    """Strip k of a mode: its pixel size and the part of the sheet it shows."""
    w, h = MODES[mode]
    n = STRIPS[mode]
    top = k * -(-h // n)
    sh = min(-(-h // n), h - top)
    x, y, bw, bh = crop(w, h)
    scale = bw / w
    view = f"{x:.2f} {y + top * scale:.2f} {bw:.2f} {sh * scale:.2f}"
    return artkit.document(w, sh, f"<!-- Strip {k + 1} of {n} of the {mode} picture. -->\n" + drawing, view), (w, sh)


def main():
    os.makedirs(OUT, exist_ok=True)
    sizes = []
    for name, (draw, note) in ROOMS.items():
        drawing = defs() + draw() + tail()
        # Drawn at twice its units, so that it reads as sharp as the large modes' strips.
        sheet = artkit.document(f"{2 * SHEET_W:.0f}", f"{2 * SHEET_H:.0f}", f"<!-- {note} -->\n" + drawing,
                                f"0 0 {SHEET_W:.0f} {SHEET_H:.0f}")
        with open(os.path.join(OUT, f"{name}.svg"), "w") as f:
            f.write(sheet)
        for mode in MODES:
            for k in range(STRIPS[mode]):
                text, (w, h) = strip(drawing, mode, k)
                with open(os.path.join(OUT, f"{name}_{mode}{k}.svg"), "w") as f:
                    f.write(text)
                sizes.append(f"    {name}_{mode}{k} buildings/{name}_{mode}{k}.svg {w} {h}")
    with open(os.path.join(OUT, "bank_renders.cmake"), "w") as f:
        f.write("# The interiors of the bank, the money lender and the governor's residence:\n"
                "# each mode's picture in strips, written by tools/buildingart with the\n"
                "# strips themselves, and the governor's seal. Included by ../renders.cmake.\n"
                "list(APPEND KV_ART_RENDERS\n" + "\n".join(sizes) + "\n"
                "    governor_seal_small buildings/governor_seal.svg 56 64\n"
                "    governor_seal_large buildings/governor_seal.svg 112 128)\n")
    with open(os.path.join(OUT, "governor_seal.svg"), "w") as f:
        f.write(SEAL)


if __name__ == "__main__":
    main()
