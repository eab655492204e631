#!/usr/bin/env python3
"""Writes the layouts of the bank (2000), the money lender (2100) and the
governor's residence (2500) into content/layouts/form_<id>.json, and the
house.* and governor.* entries of the layout tables.

The bank and the lender are one screen with other words, and all three share
the keeper's corner, so they are drawn from one description. Each mode puts
the keeper and his talk in one column and the counter (toggles, amount,
keypad, buttons) in another: side by side where the screen is wide, one
above the other where it is tall. Run from the repository root:
    tools/banklayouts/banklayouts.py
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree free of caches
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import layoutkit  # noqa: E402

LAYOUTS = "content/layouts"
TABLES = "content/layout_tables"
MODES = "CDEJK"

# name: (index, {mode: value}); the content of a page is
# C 228x216, D 228x294, E 270x216, J 456x588, K 468x432.
ENTRIES = {
    "house.talkX": (423, dict(C=4, D=64, E=4, J=128, K=8)),
    "house.talkY": (424, dict(C=72, D=4, E=72, J=8, K=144)),
    "house.talkWidth": (425, dict(C=114, D=160, E=150, J=320, K=240)),
    "house.talkHeight": (426, dict(C=94, D=86, E=96, J=172, K=176)),
    "house.linesY": (427, dict(C=170, D=94, E=172, J=188, K=326)),
    "house.linesWidth": (428, dict(C=116, D=218, E=150, J=436, K=244)),
    "house.toggleX": (429, dict(C=124, D=44, E=160, J=88, K=256)),
    "house.toggleY": (430, dict(C=4, D=134, E=4, J=268, K=8)),
    "house.toggle2X": (431, dict(C=124, D=122, E=160, J=244, K=256)),
    "house.toggle2Dy": (432, dict(C=18, D=0, E=18, J=0, K=36)),
    "house.padX": (433, dict(C=174, D=114, E=212, J=228, K=356)),
    "house.buttonWidth": (436, dict(C=100, D=100, E=104, J=200, K=200)),
    # Leave and the task button: one above the other under the keypad where
    # the counter has its own column, side by side where it stands below the
    # keeper (the keypad's four rows leave no room for both there).
    "house.leaveX": (434, dict(C=174, D=58, E=212, J=116, K=356)),
    "house.taskX": (435, dict(C=174, D=170, E=212, J=340, K=356)),
    "house.taskDy": (437, dict(C=26, D=0, E=26, J=0, K=52)),
    "governor.offerX": (438, dict(C=124, D=4, E=160, J=8, K=256)),
    "governor.offerY": (439, dict(C=4, D=98, E=4, J=196, K=8)),
    "governor.offerWidth": (440, dict(C=100, D=218, E=104, J=436, K=204)),
    "governor.buttonX": (441, dict(C=124, D=46, E=160, J=92, K=256)),
    "governor.buttonWidth": (442, dict(C=100, D=136, E=104, J=272, K=200)),
    "governor.acceptY": (443, dict(C=138, D=214, E=138, J=428, K=276)),
    "governor.taskY": (445, dict(C=164, D=240, E=164, J=480, K=328)),
    "governor.backY": (446, dict(C=190, D=266, E=190, J=532, K=380)),
}

STRIPS = 9  # the interior comes in up to nine strips, one graphic each
# The first blobs of the bank's and the lender's interiors, ids no other set
# holds (the battle's ships and batteries have 2000-2062 and 2102-2123): a set
# loaded beside another takes its shared ids over.
BANK_HALL, LENDER_ROOM = 1460, 1470
PORTRAIT_GROUND = 2200

S = {
    "leave": (7140, "Leave"),
    "talk": (7141, "Talk"),
    "bank": (7142, "Bank"),
    "deposit": (7143, "Deposit"),
    "withdraw": (7144, "Withdraw"),
    "lender": (7145, "Money lender"),
    "borrow": (7146, "Borrow"),
    "repay": (7147, "Repay"),
    "governor": (7148, "Governor's residence"),
    "accept": (7149, "I accept"),
    "reward": (7150, "Reward:"),
}

kit = layoutkit.Kit(S, gap="@ui.lineGap")
string, below, label, button, graphic = kit.string, kit.below, kit.label, kit.button, kit.graphic
top_of, form = layoutkit.top_of, layoutkit.form



def keeper_corner(first, picture):
    """The interior below everything (strips first, first + 1 ... from the
    top, showing blobs picture, picture + 1 ...; a mode with fewer strips
    leaves the last ones out), the keeper's frame and his talk."""
    strips = []
    for k in range(STRIPS):
        y = "@front.tabClear" if k == 0 else below(first + k - 1, "@trade.flush")
        strips.append(graphic(first + k, "zero", y, picture + k))
    return strips + [
        graphic(3655, "@ui.margin", "@front.tabClear", PORTRAIT_GROUND),
        label(4010, "@house.talkX", "@house.talkY", None, "@house.talkWidth", height="@house.talkHeight"),
    ]


def money_house(form_id, title, hall, toggles, digits, comment):
    first, second = toggles
    gadgets = keeper_corner(*hall)
    gadgets += [
        label(20, "@ui.margin", "@house.linesY", None, "@house.linesWidth"),
        label(21, "@ui.margin", below(20, "@trade.flush"), None, "@house.linesWidth"),
        label(22, "@ui.margin", below(21, "@trade.flush"), None, "@house.linesWidth"),
        {"id": first[0], "kind": "checkbox", "style": "checkbox", "x": "@house.toggleX", "y": "@house.toggleY",
         "caption": string(first[1]), "group": 1},
        {"id": second[0], "kind": "checkbox", "style": "checkbox", "x": "@house.toggle2X",
         "y": top_of(first[0], "@house.toggle2Dy"), "caption": string(second[1]), "group": 1},
        layoutkit.text_entry(2003, "@house.padX", below(second[0]), digits),
        layoutkit.keypad(10, "@house.padX", below(2003)),
        button(1, "@house.leaveX", below(10), string("leave"), "@house.buttonWidth", "centre"),
        button(4161, "@house.taskX", top_of(1, "@house.taskDy"), string("talk"), "@house.buttonWidth", "centre"),
    ]
    # The toggles, and Leave and the task button, stand side by side or one
    # above the other, by the mode: either arrow goes from one to the other.
    links = layoutkit.grid_links([[(0, first[0])], [(0, second[0])], [(0, 10)], [(0, 1)], [(0, 4161)]])
    for a, b in ((first[0], second[0]), (1, 4161)):
        links[a]["right"], links[b]["left"] = b, a
    return form(form_id, string(title), comment, gadgets, 10, links=links)


def governor():
    gadgets = keeper_corner(2160, 2160)
    gadgets += [
        label(2503, "@governor.offerX", "@governor.offerY", None, "@governor.offerWidth"),
        label(2504, "@governor.offerX", below(2503), string("reward"), "@governor.offerWidth"),
        label(2505, "@governor.offerX", below(2504, "@trade.flush"), None, "@governor.offerWidth"),
        button(2501, "@governor.buttonX", "@governor.acceptY", string("accept"), "@governor.buttonWidth"),
        button(4161, "@governor.buttonX", "@governor.taskY", string("talk"), "@governor.buttonWidth"),
        button(1, "@governor.buttonX", "@governor.backY", string("leave"), "@governor.buttonWidth"),
    ]
    comment = ("The governor's residence: the hall 2160-2168, the governor's frame 3655 (his face over the ground, "
               "or his seal 556 when he has nothing to offer) and his talk 4010; the offer: title 2503, the "
               "reward's label 2504 and text 2505, accept 2501; the task button 4161 and leave 1. "
               "Generated by tools/banklayouts.")
    return form(2500, string("governor"), comment, gadgets, 1,
                links=layoutkit.grid_links([[(0, 2501)], [(0, 4161)], [(0, 1)]]))


def write_layouts():
    bank = money_house(
        2000, "bank", (2010, BANK_HALL), ((2004, "deposit"), (2005, "withdraw")), 9,
        "The bank: the hall 2010-2018 (blobs 1460-1468), the banker's frame 3655 and talk 4010, the rate 20, purse 21 and savings 22, "
        "deposit 2004 or withdraw 2005, the amount 2003 and its keypad 10 (digits, Most '^', erase, Deal '*'), "
        "leave 1 and the task button 4161. Generated by tools/banklayouts.")
    lender = money_house(
        2100, "lender", (2110, LENDER_ROOM), ((2101, "borrow"), (2102, "repay")), 10,
        "The money lender: his back room 2110-2118 (blobs 1470-1478), his frame 3655 and talk 4010, the rate 20, purse 21 and debt 22, "
        "borrow 2101 or repay 2102, the amount 2003 (ten digits, which he refuses) and its keypad 10, leave 1 "
        "and the task button 4161. Generated by tools/banklayouts.")
    layoutkit.write_layouts((bank, lender, governor()), LAYOUTS)


def write_tables():
    path = os.path.join(TABLES, "index.json")
    with open(path) as f:
        index = json.load(f)
    names = {e["name"] for e in index["entries"]}
    taken = {e["index"]: e["name"] for e in index["entries"]}
    for name, (i, _) in ENTRIES.items():
        if taken.get(i, name) != name:
            raise SystemExit("index %d is %s already" % (i, taken[i]))
        if name not in names:
            index["entries"].append({"index": i, "name": name})
    index["entries"].sort(key=lambda e: e["index"])
    with open(path, "w") as f:
        json.dump(index, f, indent=1)
        f.write("\n")
    for mode in MODES:
        path = os.path.join(TABLES, mode + ".json")
        with open(path) as f:
            table = json.load(f)
        for name, (_, values) in ENTRIES.items():
            table["values"][name] = values[mode]
        with open(path, "w") as f:
            json.dump(table, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    write_layouts()
    write_tables()
