"""The pieces the layout generators (tools/*layouts/) build their screens of:
strings, anchors, the common gadgets, the amount keypad, the form and its
writing into content/layouts/. A generator imports it as

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    import layoutkit

and keeps only what is its own: its strings, its layout-table entries and
its screens. The sources are committed, so every builder writes its keys in
the order the sources have always had: a change here shows as a difference
in the GeneratedSources tests.
"""
import json
import os

# The trading screens' row tags (sprite set 12), also on the trader's rows.
TAG = {"normalLeft": 3730, "normalMiddle": 3731, "normalRight": 3732,
       "pressedLeft": 3733, "pressedMiddle": 3734, "pressedRight": 3735,
       "focusedLeft": 3736, "focusedMiddle": 3737, "focusedRight": 3738, "font": 0}

# The amount keypad's keys, each in its three states (normal, under the
# cursor, pressed): a digit key (set 1), and Most '^', Deal '*' and erase
# (sprite set 12). The cursor's picture must stand out from the normal one,
# since the keypad opens with its cursor on Deal.
KEY, KEY_FOCUS, KEY_PRESSED = 291, 292, 293
KEY_MOST = [3740, 3743, 3746]
KEY_DEAL = [3741, 3744, 3747]
KEY_ERASE = [3742, 3745, 3748]

# The order of a gadget's keys in the sources. The tavern's screens were
# first written with the alignment after the place; theirs keep that order.
_KEYS = ("id", "kind", "style", "x", "y", "text", "caption", "font", "fixedWidth", "fixedHeight", "image",
         "alpha", "align")
_KEYS_ALIGN_FIRST = ("id", "kind", "style", "x", "y", "align", "text", "caption", "fixedWidth", "font",
                     "fixedHeight", "image", "alpha")
# Keys written even when empty (null): the others are left out.
_ALWAYS = {"id", "kind", "style", "x", "y", "text", "caption", "font", "image", "alpha"}


def anchor(gid, to="top", offset="@trade.flush"):
    """A place taken from another gadget's edge (by default level with its top)."""
    return {"anchor": gid, "to": to, "offset": offset}


def top_of(gid, offset="@trade.flush"):
    return anchor(gid, "top", offset)


def right_of(gid, offset="@ui.margin"):
    return anchor(gid, "right", offset)


def tag(gid, x, y, caption):
    """A row's small button on the trading tag pictures."""
    g = {"id": gid, "kind": "button", "x": x, "y": y, "caption": caption, "fixedWidth": "@trade.tagWidth"}
    g.update(TAG)
    return g


def text_entry(gid, x, y, digits):
    """The amount being typed, centred over the keypad."""
    return {"id": gid, "kind": "textEntry", "style": "textEntry", "x": x, "y": y, "align": "centre",
            "text": None, "maxLength": digits, "fieldWidth": "@trade.entryWidth"}


def keypad(gid, x, y):
    """The amount keypad, four keys a row: 1 2 3 Most '^', 4 5 6 erase,
    7 8 9 0, and Deal '*' alone in the corner below, where the screens put
    the keypad's cursor when they open: typing a number and Enter deals.
    Most and Deal are two cells wide, so the grid has a fifth column: their
    right halves are then inside the keypad, redrawn when the cursor leaves
    them and answering the pen."""
    keys = []

    def key(column, row, char, images):
        keys.append({"column": column, "row": row, "char": char, "shifted": 0, "images": images,
                     "alphas": [255, 255, 255]})

    for n, char in enumerate([49, 50, 51, 52, 53, 54, 55, 56, 57, 48]):
        column, row = (n % 3, n // 3) if n < 9 else (3, 2)
        key(column, row, char, [KEY, KEY_FOCUS, KEY_PRESSED])
    key(3, 0, 94, KEY_MOST)
    key(3, 1, 8, KEY_ERASE)
    key(3, 3, 42, KEY_DEAL)
    return {"id": gid, "kind": "keyboard", "x": x, "y": y, "align": "centre", "columns": 5, "rows": 4,
            "cellWidth": "@front.keyCell", "cellHeight": "@front.keyCell", "font": 0, "keys": keys}


def grid_links(rows):
    """The arrow keys' links of a screen laid out in rows: each row a list of
    (column, gadget id), left to right. Left and right go along a row; up and
    down go to the neighbouring row's gadget in the same column, or in the
    nearest one (the left one of two as near). A removed gadget hands its
    links on, so a row that loses a gadget, or a screen that loses a row,
    stays connected."""
    links = {}

    def link(gid, direction, neighbour):
        links.setdefault(gid, {})[direction] = neighbour

    def nearest(row, column):
        return min(row, key=lambda cell: (abs(cell[0] - column), cell[0]))[1]

    rows = [sorted(row) for row in rows if row]
    for r, row in enumerate(rows):
        for (_, a), (_, b) in zip(row, row[1:]):
            link(a, "right", b)
            link(b, "left", a)
        for column, gid in row:
            if r > 0:
                link(gid, "up", nearest(rows[r - 1], column))
            if r + 1 < len(rows):
                link(gid, "down", nearest(rows[r + 1], column))
    return links


def form(form_id, title, comment, gadgets, first=None, width="@front.pageWidth", height="@front.sheetHeight",
         links=None):
    """A dialog form. links: gadget id -> {direction: neighbour} for the keys;
    a removed gadget hands its own neighbours on, so the links survive
    missing rows."""
    for g in gadgets:
        for direction, neighbour in (links or {}).get(g["id"], {}).items():
            g[direction] = neighbour
    f = {"formId": form_id, "comment": comment, "style": "dialog", "title": title, "width": width,
         "height": height}
    if first is not None:
        f["firstFocus"] = first
    f["gadgets"] = gadgets
    return f


def write_layouts(layouts, out="content/layouts"):
    for layout in layouts:
        with open(os.path.join(out, "form_%d.json" % layout["formId"]), "w") as f:
            json.dump(layout, f, indent=1)
            f.write("\n")


class Kit:
    """The builders with one generator's defaults: its string table, the gap
    under a gadget, a button's width, the alignment a gadget has when none is
    given and where the alignment stands among a gadget's keys."""

    def __init__(self, strings, gap, button_width=None, align=None, align_first=False):
        self.strings, self.gap, self.button_width, self.align = strings, gap, button_width, align
        self.keys = _KEYS_ALIGN_FIRST if align_first else _KEYS

    def _gadget(self, **fields):
        return {k: fields[k] for k in self.keys if k in fields and (k in _ALWAYS or fields[k])}

    def string(self, name):
        sid, text = self.strings[name]
        return {"id": sid, "text": text}

    def below(self, gid, gap=None):
        return anchor(gid, "bottom", gap or self.gap)

    def label(self, gid, x, y, text=None, width=None, align=None, height=None):
        return self._gadget(id=gid, kind="label", x=x, y=y, text=text, font=0, fixedWidth=width,
                            fixedHeight=height, align=align or self.align)

    def button(self, gid, x, y, caption, width=None, align=None):
        return self._gadget(id=gid, kind="button", style="button", x=x, y=y, caption=caption,
                            fixedWidth=width or self.button_width, align=align or self.align)

    def graphic(self, gid, x, y, image=None, align=None):
        return self._gadget(id=gid, kind="graphic", x=x, y=y, image=image, alpha=255, align=align or self.align)
