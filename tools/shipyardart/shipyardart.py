#!/usr/bin/env python3
"""Draws the shipwright's drawings of the seven ships a captain can own.

Each is a profile seen side-on as on a shipwright's draught: a parchment
plate in a double ink rule, the waterline washed in, station lines and a
scale bar, the hull with its wales and gun ports, masts, yards and sails in
outline. One description per class keeps the seven alike in hand and apart
in shape. Writes content/art/buildings/shipyard_ship_<type>.svg, and the two halves of
the hand-drawn interior (shipyard_interior.svg) that the yard shows side by
side, since the whole is more than one picture may hold; run from the
repository root:
    tools/shipyardart/shipyardart.py content/art/buildings
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree free of caches
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artkit  # noqa: E402

W, H = 224, 96  # the large size; the small one is half
INK = "#2b1d0e"
PAPER = artkit.PAPER
PAPER_IN = "#e4d3a6"
SEA = "#8fb3c0"
WOOD = "#b07a45"
WOOD_DARK = "#7a4f2a"
CANVAS = "#f4ead0"

# type: name, length (of W), freeboard, decks of guns, ports per deck,
# masts as (position along the hull 0..1, height, rig), stern castle, bow
# castle, stern shape.
# rig: "square" (square sails on yards), "gaff" (a fore-and-aft sail),
# "lateen" (a slanted yard).
SHIPS = {
    754: dict(name="sloop", length=0.52, freeboard=9, decks=1, ports=3,
              masts=[(0.45, 58, "gaff")], stern=3, bow=0, shape="square", jib=True),
    756: dict(name="schooner", length=0.62, freeboard=10, decks=1, ports=5,
              masts=[(0.32, 60, "gaff"), (0.62, 64, "gaff")], stern=3, bow=0, shape="square", jib=True),
    758: dict(name="brigantine", length=0.68, freeboard=12, decks=1, ports=7,
              masts=[(0.34, 64, "square"), (0.66, 62, "gaff")], stern=5, bow=2, shape="square", jib=True),
    760: dict(name="barque", length=0.76, freeboard=13, decks=1, ports=9,
              masts=[(0.26, 64, "square"), (0.52, 68, "square"), (0.78, 56, "gaff")], stern=6, bow=3,
              shape="square", jib=True),
    762: dict(name="fluyt", length=0.78, freeboard=15, decks=1, ports=6,
              masts=[(0.28, 62, "square"), (0.54, 66, "square"), (0.8, 50, "lateen")], stern=9, bow=2,
              shape="pear", jib=True),
    764: dict(name="galleon", length=0.82, freeboard=17, decks=2, ports=7,
              masts=[(0.22, 58, "square"), (0.46, 66, "square"), (0.7, 56, "lateen"), (0.86, 44, "lateen")],
              stern=15, bow=8, shape="galleon", jib=False),
    766: dict(name="man-of-war", length=0.86, freeboard=22, decks=3, ports=10,
              masts=[(0.26, 70, "square"), (0.52, 74, "square"), (0.78, 62, "square")], stern=8, bow=4,
              shape="square", jib=True),
}


def n(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


def plate(body, comment):
    return artkit.document(W, H, "\n".join([
        "<!-- %s -->" % comment,
        '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (W, H, PAPER),
        '<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="%s"/>' % (W / 2, H / 2, W * 0.47, H * 0.44, PAPER_IN),
        '<rect x="1.2" y="1.2" width="%s" height="%s" fill="none" stroke="%s" stroke-width="1.6"/>'
        % (n(W - 2.4), n(H - 2.4), INK),
        '<rect x="4.5" y="4.5" width="%s" height="%s" fill="none" stroke="%s" stroke-width="0.6"/>'
        % (n(W - 9), n(H - 9), INK),
        body,
        ""]))


def draught(t, s):
    waterline = H * 0.8
    length = W * s["length"]
    x0 = (W - length) / 2 + 4
    x1 = x0 + length
    deck = waterline - s["freeboard"]
    keel = waterline + 6
    out = []
    # Station lines and the waterline, as the draught's construction.
    for k in range(1, 10):
        x = x0 + length * k / 10
        out.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="0.3" stroke-dasharray="1.5 2"/>'
                   % (n(x), n(deck - 4), n(x), n(keel + 2), INK))
    out.append('<rect x="8" y="%s" width="%d" height="%s" fill="%s" opacity="0.55"/>'
               % (n(waterline), W - 16, n(H - 9 - waterline), SEA))
    out.append('<line x1="8" y1="%s" x2="%d" y2="%s" stroke="%s" stroke-width="0.5"/>'
               % (n(waterline), W - 8, n(waterline), INK))
    # Masts, yards and sails first; the hull covers their feet.
    for pos, height, rig in s["masts"]:
        x = x0 + length * pos
        top = deck - height
        out.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="1.2"/>'
                   % (n(x), n(deck), n(x), n(max(top, 8)), INK))
        top = max(top, 8)
        if rig == "square":
            courses = 3 if height > 60 else 2
            span = height * 0.9 / courses
            for c in range(courses):
                y = top + 4 + c * span
                half = 6 + (courses - c) * 3.2 + s["length"] * 4
                out.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="0.9"/>'
                           % (n(x - half), n(y), n(x + half), n(y), INK))
                out.append('<path d="M%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" fill="%s" stroke="%s" '
                           'stroke-width="0.6"/>'
                           % (n(x - half), n(y), n(x + half), n(y), n(x + half + 1.5), n(y + span / 2),
                              n(x + half - 0.8), n(y + span - 2), n(x - half + 0.8), n(y + span - 2),
                              n(x - half + 1.5), n(y + span / 2), n(x - half), n(y), CANVAS, INK))
        elif rig == "gaff":
            boom = deck - 5
            gaff = top + height * 0.22
            reach = length * 0.2
            # The gaff sail reaches aft of its mast, to the left.
            out.append('<path d="M%s,%s L%s,%s L%s,%s L%s,%s Z" fill="%s" stroke="%s" stroke-width="0.6"/>'
                       % (n(x - 1), n(gaff), n(x - reach * 0.9), n(gaff + 4), n(x - reach), n(boom), n(x - 1),
                          n(boom), CANVAS, INK))
            out.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="0.8"/>'
                       % (n(x), n(boom), n(x - reach - 2), n(boom), INK))
            out.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="0.8"/>'
                       % (n(x), n(gaff), n(x - reach * 0.9), n(gaff + 4), INK))
        else:  # lateen
            out.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="0.9"/>'
                       % (n(x - 12), n(deck - 8), n(x + 10), n(top + 4), INK))
            out.append('<path d="M%s,%s L%s,%s L%s,%s Z" fill="%s" stroke="%s" stroke-width="0.6"/>'
                       % (n(x - 11), n(deck - 8), n(x + 9), n(top + 5), n(x + 2), n(deck - 6), CANVAS, INK))
        # A pennant at the truck of each mast.
        out.append('<path d="M%s,%s l7,1.5 l-7,1.5 Z" fill="#a8402a" stroke="%s" stroke-width="0.4"/>'
                   % (n(x), n(top), INK))
    # Stays from the bowsprit to the foremast's head, and the jib.
    fore_x = x0 + length * s["masts"][0][0]
    fore_top = max(deck - s["masts"][0][1], 8)
    sprit_x = x1 + length * 0.16
    sprit_y = deck - 10
    out.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="1"/>'
               % (n(x1 - 4), n(deck - 2), n(sprit_x), n(sprit_y), INK))
    out.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="0.4"/>'
               % (n(sprit_x), n(sprit_y), n(fore_x), n(fore_top + 2), INK))
    if s["jib"]:
        # The jib along the stay, its head a third of the way up.
        hx = sprit_x + (fore_x - sprit_x) * 0.45
        hy = sprit_y + (fore_top + 2 - sprit_y) * 0.45
        out.append('<path d="M%s,%s L%s,%s Q%s,%s %s,%s Z" fill="%s" stroke="%s" stroke-width="0.6"/>'
                   % (n(sprit_x - 3), n(sprit_y + 1), n(hx), n(hy), n((hx + x1) / 2 + 3), n((hy + deck) / 2 + 2),
                      n(x1 - 4), n(deck - 3), CANVAS, INK))
    # Shrouds down to the channels.
    for pos, height, _ in s["masts"]:
        x = x0 + length * pos
        top = max(deck - height, 8)
        for dx in (-5, 5):
            out.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="0.3"/>'
                       % (n(x), n(top + 6), n(x + dx), n(deck), INK))
    # The hull: stern castle high at the left, the bow to the right.
    stern_top = deck - s["stern"]
    bow_top = deck - s["bow"]
    if s["shape"] == "pear":
        stern = 'M%s,%s Q%s,%s %s,%s' % (n(x0 + 6), n(stern_top), n(x0 - 2), n(waterline - 2), n(x0 + 10), n(keel))
    elif s["shape"] == "galleon":
        stern = 'M%s,%s L%s,%s Q%s,%s %s,%s' % (n(x0 - 3), n(stern_top), n(x0 + 2), n(deck), n(x0 + 2),
                                                 n(waterline), n(x0 + 12), n(keel))
    else:
        stern = 'M%s,%s L%s,%s Q%s,%s %s,%s' % (n(x0), n(stern_top), n(x0 + 2), n(deck), n(x0 + 3),
                                                 n(waterline + 2), n(x0 + 12), n(keel))
    hull = (stern + ' L%s,%s Q%s,%s %s,%s L%s,%s L%s,%s L%s,%s L%s,%s L%s,%s Z'
            % (n(x1 - 16), n(keel), n(x1 - 2), n(waterline), n(x1 + 3), n(bow_top),
               n(x1 - length * 0.12), n(bow_top), n(x1 - length * 0.14), n(deck),
               n(x0 + length * 0.22), n(deck), n(x0 + length * 0.2), n(stern_top), n(x0), n(stern_top)))
    out.append('<path d="%s" fill="%s" stroke="%s" stroke-width="1.2" stroke-linejoin="round"/>' % (hull, WOOD, INK))
    # Below the waterline the hull is washed darker, as the draught shows it.
    out.append('<path d="M%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" fill="%s" opacity="0.45"/>'
               % (n(x0 + 3), n(waterline), n(x1 - 1), n(waterline), n(x1 - 2), n(waterline + 2), n(x1 - 16),
                  n(keel), n(x0 + 12), n(keel), n(x0 + 4), n(waterline + 3), n(x0 + 3), n(waterline), WOOD_DARK))
    # Wales and gun ports, deck by deck.
    for d in range(s["decks"]):
        y = deck + 3 + d * 5.5
        out.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="0.5"/>'
                   % (n(x0 + 4), n(y + 3.5), n(x1 - 3), n(y + 3.5), INK))
        ports = s["ports"]
        for p in range(ports):
            px = x0 + length * (0.16 + 0.68 * p / max(ports - 1, 1))
            out.append('<rect x="%s" y="%s" width="2.6" height="2.4" fill="%s"/>' % (n(px), n(y), INK))
    # The rudder and the stern windows.
    out.append('<path d="M%s,%s L%s,%s L%s,%s" fill="none" stroke="%s" stroke-width="0.9"/>'
               % (n(x0 + 10), n(keel), n(x0 + 5), n(keel - 2), n(x0 + 4), n(waterline - 2), INK))
    if s["stern"] >= 6:
        for k in range(2):
            out.append('<rect x="%s" y="%s" width="2.2" height="2" fill="none" stroke="%s" stroke-width="0.4"/>'
                       % (n(x0 + 3 + k * 3.4), n(stern_top + 2), INK))
    # The scale bar: ten feet marked in alternate fills.
    for k in range(5):
        out.append('<rect x="%s" y="%s" width="6" height="2" fill="%s" stroke="%s" stroke-width="0.4"/>'
                   % (n(12 + k * 6), n(H - 13), INK if k % 2 == 0 else PAPER, INK))
    return "\n".join(out)


def halves(out):
    with open(os.path.join(out, "shipyard_interior.svg")) as f:
        whole = f.read()
    head_end = whole.index(">") + 1
    body = whole[head_end:whole.rindex("</svg>")]
    iw, ih = 436, 128
    for side, x in (("left", 0), ("right", iw // 2)):
        svg = artkit.document(iw // 2, ih, "<!-- The %s half of shipyard_interior.svg. Generated by tools/shipyardart. "
                              "-->%s" % (side, body), "%d 0 %d %d" % (x, iw // 2, ih))
        with open(os.path.join(out, "shipyard_interior_%s.svg" % side), "w") as f:
            f.write(svg)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "content/art/buildings"
    halves(out)
    for t, s in SHIPS.items():
        svg = plate(draught(t, s), "The shipwright's drawing of a %s, seen side-on. Generated by tools/shipyardart."
                    % s["name"])
        with open(os.path.join(out, "shipyard_ship_%d.svg" % t), "w") as f:
            f.write(svg)


if __name__ == "__main__":
    main()
