#!/usr/bin/env python3
"""Writes the layouts of the tavern and the travelling trader's screens
(content/layouts/form_2400.json, form_4022.json, form_4023.json, form_4024.json).

The tavern and the trader's menu share their head (the keeper's face, the
picture of the room, the captain's face, the keeper's words); the buy and
sell screens share their rows of dolls. Run from the repository root:
    tools/tavernlayouts/tavernlayouts.py content/layouts
"""
import json
import os
import sys

S = {
    "tavern_title": (6440, "Tavern"),
    "talk": (6441, "Talk"),
    "round": (6442, "A round"),
    "trader": (6443, "Trader"),
    "word": (6444, "A word"),
    "leave": (6445, "Leave"),
    "trader_title": (6446, "The trader"),
    "buy": (6447, "Buy"),
    "sell": (6448, "Sell"),
    "look": (6449, "Look"),
    "up": (6450, "Up"),
    "down": (6451, "Down"),
    "back": (6452, "Back"),
}
# Pictures of sprite set 24: the tavern's room, the trader's stall and the
# parchment slip behind a row of dolls; 2200 is the ground a face is drawn on.
TAVERN, STALL, SLIP, FACE = 2410, 2411, 2412, 2200
# The trading screens' row tags (sprite set 12).
TAG = {"normalLeft": 3730, "normalMiddle": 3731, "normalRight": 3732,
       "pressedLeft": 3733, "pressedMiddle": 3734, "pressedRight": 3735,
       "focusedLeft": 3736, "focusedMiddle": 3737, "focusedRight": 3738, "font": 0}


def string(name):
    sid, text = S[name]
    return {"id": sid, "text": text}


def below(anchor, gap="@ui.lineGap"):
    return {"anchor": anchor, "to": "bottom", "offset": gap}


def beside(anchor, to="top", offset="@trade.flush"):
    return {"anchor": anchor, "to": to, "offset": offset}


def graphic(gid, x, y, image, align="left"):
    return {"id": gid, "kind": "graphic", "x": x, "y": y, "align": align, "image": image, "alpha": 255}


def label(gid, x, y, width, height=None, align="left"):
    g = {"id": gid, "kind": "label", "x": x, "y": y, "align": align, "text": None, "fixedWidth": width, "font": 0}
    if height:
        g["fixedHeight"] = height
    return g


def button(gid, x, y, caption, width="@trade.buttonWidth", align="left"):
    return {"id": gid, "kind": "button", "style": "button", "x": x, "y": y, "align": align,
            "caption": caption, "fixedWidth": width}


def tag(gid, x, y, caption):
    g = {"id": gid, "kind": "button", "x": x, "y": y, "caption": caption, "fixedWidth": "@trade.tagWidth"}
    g.update(TAG)
    return g


def form(form_id, title, comment, gadgets, first, links=None):
    """links: gadget id -> {direction: neighbour} for the keys; a removed
    gadget hands its own neighbours on, so the links survive missing rows."""
    for g in gadgets:
        for direction, neighbour in (links or {}).get(g["id"], {}).items():
            g[direction] = neighbour
    return {"formId": form_id, "comment": comment, "style": "dialog", "title": title,
            "width": "@front.pageWidth", "height": "fit", "firstFocus": first, "gadgets": gadgets}


def row_links(action_id, last_down, extra=None):
    """Look and the action of each row, up and down the rows and across."""
    links = {}
    for r in range(3):
        info, act = 4025 + 3 * r, action_id(r)
        links[info] = {"right": act, "up": 4025 + 3 * (r - 1) if r else None,
                       "down": 4025 + 3 * (r + 1) if r < 2 else last_down}
        links[act] = {"left": info, "up": action_id(r - 1) if r else None,
                      "down": action_id(r + 1) if r < 2 else last_down}
    links.update(extra or {})
    return links


def head(picture):
    """The keeper's face at the left, the room between, the captain's face at
    the right, and the keeper's words under them."""
    return [
        graphic(3655, "zero", "@front.tabClear", FACE),
        graphic(2409, "half", "@front.tabClear", picture, "centre"),
        graphic(3657, "full", "@front.tabClear", FACE, "right"),
        label(4010, "zero", below(3655), "@front.textWidth"),
    ]


def three(ids_captions, y, first_y=None):
    """Up to three buttons in a row; every one stands on the first's line."""
    xs = ["@trade.button1X", "@trade.button2X", "@trade.button3X"]
    out = []
    for n, (gid, caption) in enumerate(ids_captions):
        if gid is None:
            continue
        out.append(button(gid, xs[n], y if not out else beside(out[0]["id"]), caption))
    return out


def tavern():
    g = head(TAVERN)
    g += three([(2401, string("talk")), (2402, string("round")), (2403, string("trader"))], below(4010))
    g += three([(None, None), (1, string("leave")), (4161, string("word"))], below(2401, "@front.rowGap"))
    return form(2400, string("tavern_title"),
                "The tavern: the barkeep's face 3655, the room 2409, the captain's face 3657 (both faces drawn "
                "by the code over the ground 2200), the barkeep's words 4010, talk 2401, a round 2402, the "
                "travelling trader 2403 (home port only), the task characters' talk 4161, leave 1. The title is "
                "the tavern's name. Generated by tools/tavernlayouts.", g, 2401,
                {2401: {"right": 2402, "down": 1}, 2402: {"left": 2401, "right": 2403, "down": 1},
                 2403: {"left": 2402, "down": 4161}, 1: {"up": 2402, "right": 4161}, 4161: {"left": 1, "up": 2403}})


def trader_menu():
    g = head(STALL)
    g += three([(4020, string("buy")), (4021, string("sell")), (4161, string("word"))], below(4010))
    g += three([(None, None), (1, string("back"))], below(4020, "@front.rowGap"))
    return form(4022, string("trader_title"),
                "The travelling trader's menu: his face 3655, his stall 2409, the captain's face 3657, his "
                "words 4010, buy 4020, sell 4021, a task character's talk 4161, back to the tavern 1. The "
                "title is the trader's name. Generated by tools/tavernlayouts.", g, 4020,
                {4020: {"right": 4021, "down": 1}, 4021: {"left": 4020, "right": 4161, "down": 1},
                 4161: {"left": 4021, "down": 1}, 1: {"up": 4021}})


def rows(action, action_id):
    """The trader's face with his words beside it, then three rows of dolls,
    each a slip with the doll's name over Look, the price and the action."""
    g = [graphic(3655, "zero", "@front.tabClear", FACE),
         label(4010, "@task.textX", "@front.tabClear", "@task.textWidth", "@front.listHeight")]
    previous = 4010
    for r in range(3):
        frame, info, name, price, act = 2406 + r, 4025 + 3 * r, 4026 + 3 * r, 4034 + r, action_id(r)
        g.append(graphic(frame, "half", below(previous, "@front.rowGap"), SLIP, "centre"))
        g.append(label(name, beside(frame, "left", "@ui.margin"), beside(frame, "top", "@front.rowGap"),
                       "@front.listWidth"))
        g.append(tag(info, beside(frame, "left", "@ui.margin"), below(name, "@trade.flush"), string("look")))
        g.append(label(price, beside(info, "right", "@ui.margin"), beside(info, "top", "@trade.tagLift"),
                       "@trade.buttonWidth"))
        t = tag(act, beside(frame, "right", "@trade.flush"), beside(info), string(action))
        t["align"] = "right"
        g.append(t)
        previous = frame
    return g


def trader_buy():
    g = rows("buy", lambda r: 4027 + 3 * r)
    g.append(button(1, "half", below(2408), string("back"), align="centre"))
    return form(4023, string("trader_title"),
                "The trader's dolls: his face 3655 and words 4010, then a row per place of his stock (slip "
                "2406+r, name 4026+3r, look 4025+3r, price 4034+r, buy 4027+3r; an empty place's row is "
                "removed), back 1. Generated by tools/tavernlayouts.", g, 1,
                row_links(lambda r: 4027 + 3 * r, 1, {1: {"up": 4033}}))


def trader_sell():
    g = rows("sell", lambda r: 4037 + r)
    g += three([(2404, string("up")), (1, string("back")), (2405, string("down"))], below(2408))
    # The row of buttons stands on back, which is always there.
    g[-3]["y"] = beside(1)
    g[-2]["y"] = below(2408)
    g[-1]["y"] = beside(1)
    back = g.pop(-2)
    g.insert(len(g) - 2, back)
    return form(4024, string("trader_title"),
                "The captain's dolls the trader buys at half price: his face 3655 and words 4010, three rows "
                "(slip 2406+r, name 4026+3r, look 4025+3r, price 4034+r, sell 4037+r), up 2404 and down 2405 "
                "beside back 1. Generated by tools/tavernlayouts.", g, 1,
                row_links(lambda r: 4037 + r, 1, {1: {"up": 4039, "left": 2404, "right": 2405},
                                                  2404: {"up": 4031, "right": 1}, 2405: {"up": 4039, "left": 1}}))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "content/layouts"
    for layout in (tavern(), trader_menu(), trader_buy(), trader_sell()):
        with open(os.path.join(out, "form_%d.json" % layout["formId"]), "w") as f:
            json.dump(layout, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
