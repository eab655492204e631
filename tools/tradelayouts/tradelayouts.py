#!/usr/bin/env python3
"""Writes the trading screens' layouts (content/layouts/form_<id>.json).

The market, hold view and warehouse view come in one layout per stage of the
goods unlocked, and every screen is a grid of goods rows; drawing them from
one description keeps the variants alike. Run from the repository root:
    tools/tradelayouts/tradelayouts.py content/layouts
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree free of caches
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import layoutkit  # noqa: E402

GOODS = 10
GEMS = 9
GOOD_NAME = 2275  # 2275 + goods index
INFO = 3612  # the information button of a good, + goods index
# Layout strings of the trading screens.
S = {
    "market_title": (6800, "Market"),
    "price": (6801, "Price"),
    "paid": (6804, "Paid"),
    "buy": (6805, "Buy"),
    "sell": (6806, "Sell"),
    "hold_tab": (6807, "Hold"),
    "back": (6809, "Leave"),
    "hold_title": (6810, "The ship's hold"),
    "transfer": (6811, "Move goods"),
    "carry": (6832, "Carry"),
    "move": (6812, "Move"),
    "contract": (6813, "Contract"),
    "warehouse_title": (6814, "Warehouse"),
    "away": (6815, "The harbour master shakes his head: your warehouse stands in your home port, and no other keeps your goods."),
    "contract_title": (6816, "Warehouse contract"),
    "sign": (6817, "Sign"),
    "to_warehouse": (6818, "To the store"),
    "guns_title": (6819, "Guns and shot"),
    "cannons": (6820, "Cannons"),
    "fire_pots": (6821, "Fire pots"),
    "chain_shot": (6822, "Chain shot"),
    "voodoo": (6823, "Voodoo dolls"),
    "count": (6824, "Have"),
    "buy_at": (6802, "Buy at"),
    "sell_at": (6803, "Sell at"),
    "cancel": (6825, "Cancel"),
    "hint": (6826, "Type how many, or tap Most."),
    "quantity_title": (6827, "How many?"),
    "goods": (6830, "Goods"),
    "talk": (6833, "Talk"),
    "store_tab": (6831, "Store"),
    "contract_text": (6829, "The harbour master rents out dry stone sheds by the quay, and larger ones to a captain who pays more."),
}
# Pictures of sprite set 12 (beside the kit's row tags and keypad keys):
# guns and shot.
WEAPONS = [3750, 3751, 3752, 3753]

kit = layoutkit.Kit(S, gap="@trade.lineGap", button_width="@trade.buttonWidth")
string, below, label, button = kit.string, kit.below, kit.label, kit.button
top_of, tag, form = layoutkit.top_of, layoutkit.tag, layoutkit.form


def rows_of(locked_from):
    """Goods rows a layout carries: 0..4, the unlocked ones of 5..8, gems."""
    return [i for i in range(GOODS) if i < 5 or i == GEMS or i < locked_from]


def goods_grid(goods, headers, columns, tags, stands_on=None):
    """A header line and one row per good. columns: (gadget base, column index) for numbers
    at the right edge of the column; tags: (gadget base, x index, caption, skip gems).
    Each row hangs from the row above by its caption, or by the column stands_on (a gadget
    base of columns) where a screen takes the rest of a row away and keeps that column: the
    rows below then keep their places."""
    gadgets = [label(40, "@ui.margin", "@front.tabClear", string("goods"), height="@trade.headHeight")]
    for n, (text, col) in enumerate(headers):
        gadgets.append(label(41 + n, col, top_of(40, "@trade.flush"), text, "@trade.numberWidth", "right",
                             "@trade.headHeight"))
    previous = 40
    for i in goods:
        cap = 3560 + i
        row = cap if stands_on is None else stands_on + i
        row_col = dict((base, col) for base, col in columns).get(stands_on)
        if stands_on is not None:
            gadgets.append(label(row, row_col, below(previous, "@trade.flush"), None, "@trade.numberWidth",
                                 "right", "@trade.rowHeight"))
        gadgets.append(label(cap, "@ui.margin", below(previous, "@trade.flush") if row == cap else
                             top_of(row, "@trade.flush"), GOOD_NAME + i, height="@trade.rowHeight"))
        for base, col in columns:
            if base == stands_on:
                continue
            gadgets.append(label(base + i, col, top_of(cap, "@trade.flush"), None, "@trade.numberWidth", "right",
                                 "@trade.rowHeight"))
        for base, x, caption, skip_gems in tags:
            if i == GEMS and skip_gems:
                continue
            gadgets.append(tag(base + i, x, top_of(cap, "@trade.tagLift"), caption))
        # The good's name opens its page: a button without pictures over the
        # name, which the rows have no room to hold beside an icon.
        gadgets.append({"id": INFO + i, "kind": "button", "x": "@ui.margin", "y": top_of(cap, "@trade.flush"),
                        "caption": None, "fixedWidth": "@trade.nameWidth", "font": 0})
        previous = row
    return gadgets, previous


def tab(gid, x, y, caption):
    return {"id": gid, "kind": "checkbox", "style": "checkbox", "x": x, "y": y, "caption": caption, "group": 1}


def footer(gadgets, last, lines, buttons, tabs=True, xs=None, ship_x="@trade.shipX", ship_y="@front.tabClear"):
    """Lines under the rows (the hold and the warehouse side by side, then a
    line of its own beside the two store tabs), then a row of buttons, and
    the captain's ship: at the right (right edge ship_x, top ship_y), or
    below the buttons with ship_x None."""
    previous = last
    for n, (gid, x, width, align) in enumerate(lines):
        anchor_y = below(previous) if n == 0 or x == "@ui.margin" else top_of(previous, "@trade.flush")
        gadgets.append(label(gid, x, anchor_y, None, width, align))
        previous = gid
    if tabs:
        gadgets.append(tab(2623, "@trade.rightLineX", top_of(previous, "@trade.tagLift"), string("hold_tab")))
        gadgets.append(tab(2624, "@trade.tab2X", top_of(previous, "@trade.tagLift"), string("store_tab")))
        # The tabs stand taller than the line beside them; the hold tab stays
        # on every screen that has tabs.
        previous = 2623
    xs = xs or {1: ["@trade.button2X"], 2: ["@trade.button1X", "@trade.button3X"],
                3: ["@trade.button1X", "@trade.button2X", "@trade.button3X"]}[len(buttons)]
    # Each button hangs from the last line, not from its neighbour: a screen
    # removes buttons it has no use for (the transfer without a warehouse).
    for n, (gid, caption) in enumerate(buttons):
        gadgets.append(button(gid, xs[n], below(previous, "@trade.buttonGap"), caption))
    # At the top right, level with the headings, the rows' columns end left
    # of her in every mode, however many rows and buttons a sheet shows; the
    # transfer's row buttons reach that corner, and she stands beside Back.
    # Below the buttons (hung from Back, which no screen removes) where the
    # headings reach the right edge and the rows are few: the guns.
    if ship_x:
        gadgets.append({"id": 3611, "kind": "graphic", "x": ship_x, "y": ship_y,
                        "align": "right", "image": None})
    else:
        gadgets.append({"id": 3611, "kind": "graphic", "x": "half", "y": below(1, "@trade.shipGap"),
                        "align": "centre", "image": None})
    return gadgets


def market(form_id, locked_from):
    goods = rows_of(locked_from)
    gadgets, last = goods_grid(
        goods, [(string("price"), "@trade.firstCol"), (string("count"), "@trade.col2")],
        [(3580, "@trade.firstCol"), (3590, "@trade.col2")],
        [(2201, "@trade.tagA", string("buy"), True), (2211, "@trade.tagB", string("sell"), False)])
    footer(gadgets, last,
           [(24, "@ui.margin", "@trade.halfLine", None), (26, "@trade.rightLineX", "@trade.halfLine", None),
            (27, "@ui.margin", "@trade.halfLine", None)],
           [(1, string("back")), (4161, string("talk"))], xs=["@trade.cornerButton1X", "@trade.cornerButton2X"])
    rows = [[(0, INFO + i), (1, 2201 + i), (2, 2211 + i)] if i != GEMS else [(0, INFO + i), (2, 2211 + i)]
            for i in goods]
    rows += [[(1, 2623), (2, 2624)], [(1, 1), (2, 4161)]]
    return form(form_id, string("market_title"),
                "The market: goods rows (caption 3560+i with the information button 3612+i over it, price 3580+i, "
                "quantity 3590+i, buy 2201+i, sell 2211+i), "
                "hold line 24, warehouse line 26, purse 27, the hold and warehouse tabs, leave in the middle and, "
                "beside it, the task characters' talk 4161 (removed while none waits). Generated by "
                "tools/tradelayouts.", gadgets, links=layoutkit.grid_links(rows))


def goods_view(form_id, title, comment, goods, first_header, row_button, lines, buttons, ship_x="@trade.shipX",
               ship_y="@front.tabClear"):
    tags = [(2613, "@trade.tagB", string("move"), False)] if row_button else []
    # The transfer keeps a locked good's market price alone on its row.
    gadgets, last = goods_grid(
        goods, [(first_header, "@trade.firstCol"), (string("paid"), "@trade.col2"), (string("price"), "@trade.col3")],
        [(3580, "@trade.firstCol"), (3590, "@trade.col2"), (3600, "@trade.col3")], tags,
        stands_on=3600 if row_button else None)
    footer(gadgets, last, lines, buttons, ship_x=ship_x, ship_y=ship_y)
    rows = [[(0, INFO + i)] + ([(1, 2613 + i)] if row_button else []) for i in goods]
    rows += [[(0, 2623), (1, 2624)], list(enumerate(gid for gid, _ in buttons))]
    return form(form_id, title, comment + " Generated by tools/tradelayouts.", gadgets,
                links=layoutkit.grid_links(rows))


HOLD_LINES = [(24, "@ui.margin", "@trade.halfLine", None), (26, "@trade.rightLineX", "@trade.halfLine", None),
              (3610, "@ui.margin", "@trade.halfLine", None)]


def hold_view(form_id, locked_from):
    return goods_view(form_id, string("hold_title"),
                      "The hold view: goods rows (information 3612+i over the name, quantity 3580+i, paid 3590+i, market price 3600+i), hold line 24, "
                      "warehouse line 26, ship's name 3610, the tabs, the transfer button 2606, leave.",
                      rows_of(locked_from), string("count"), False, HOLD_LINES,
                      [(2606, string("carry")), (1, string("back"))])


def _warehouse_with_back(form_id, locked_from):
    f = goods_view(form_id, string("warehouse_title"),
                   "The warehouse view: goods rows (information 3612+i over the name, quantity 3580+i, paid 3590+i, market price 3600+i), hold line 24, "
                   "warehouse line 26, ship's name 3610, the hold tab, the transfer 2606 and contract 2605 buttons, "
                   "leave.", rows_of(locked_from), string("count"), False, HOLD_LINES,
                   [(2606, string("carry")), (2605, string("contract")), (1, string("back"))])
    return f


def transfer():
    f = goods_view(2612, string("transfer"),
                   "The transfer: the goods of one store (information 3612+i over the name, quantity 3580+i, paid 3590+i, market price 3600+i) with a "
                   "move button 2613+i per row, hold line 24, warehouse line 26, ship's name 3610, the two tabs, "
                   "leave; the code sets the title.", list(range(GOODS)), string("count"), True, HOLD_LINES,
                   [(1, string("back"))], ship_x="@trade.pageShipX",
                   ship_y=top_of(1, "@trade.flush"))
    return f


def away():
    gadgets = [label(20, "half", "@front.tabClear", string("away"), "@front.textWidth", "centre"),
               button(1, "half", below(20), string("back"), "@ui.buttonWidth")]
    gadgets[1]["align"] = "centre"
    return form(2604, string("warehouse_title"),
                "The warehouse building of a port other than the home port. Generated by tools/tradelayouts.", gadgets)


def contract():
    gadgets = [label(30, "half", "@front.tabClear", string("contract_text"), "@front.textWidth", "centre")]
    previous = 30
    for gid in (20, 21, 22):
        gadgets.append(label(gid, "half", below(previous), None, "@front.textWidth", "centre"))
        previous = gid
    for n, (gid, caption) in enumerate([(2602, string("sign")), (2603, string("to_warehouse")), (1, string("back"))]):
        b = button(gid, "half", below(previous), caption, "@ui.buttonWidth")
        b["align"] = "centre"
        gadgets.append(b)
        previous = gid
    return form(2601, string("contract_title"),
                "The warehouse contract: present size 20, next size 21, price 22, sign 2602, to the warehouse "
                "2603, leave. Generated by tools/tradelayouts.", gadgets,
                links=layoutkit.grid_links([[(0, 2602)], [(0, 2603)], [(0, 1)]]))


def guns():
    names = ["cannons", "fire_pots", "chain_shot", "voodoo"]
    gadgets = [label(40, "@trade.col1", "@front.tabClear", string("count"), "@trade.numberWidth", "right",
                     height="@trade.rowHeight")]
    # The price columns' headings end where their figures end; wider than a
    # figure, they reach left into the room between the columns.
    for gid, x, text in ((41, "@trade.gunTagA", "buy_at"), (42, "@trade.gunTagB", "sell_at")):
        gadgets.append(label(gid, x, top_of(40), string(text), None, "right", "@trade.rowHeight"))
    previous = 40
    for k, name in enumerate(names):
        # The picture opens the weapon's page.
        pic = 3713 + k
        gadgets.append({"id": pic, "kind": "button", "x": "@ui.margin", "y": below(previous, "@trade.gunGap"),
                        "caption": None, "normalLeft": WEAPONS[k], "pressedLeft": WEAPONS[k],
                        "font": 0})
        cap = 3770 + k
        gadgets.append(label(cap, "@trade.gunNameX", top_of(pic, "@trade.gunTextDrop"), string(name)))
        gadgets.append(tag(3721 + k, "@trade.tagA", top_of(cap, "@trade.tagLift"), string("buy")))
        gadgets.append(tag(3725 + k, "@trade.tagB", top_of(cap, "@trade.tagLift"), string("sell")))
        gadgets.append(label(3717 + k, "@trade.col1", below(3721 + k, "@trade.gunTagGap"), None, "@trade.numberWidth",
                             "right"))
        gadgets.append(label(3705 + k, "@trade.gunTagA", top_of(3717 + k, "@trade.flush"), None, "@trade.numberWidth",
                             "right"))
        gadgets.append(label(3709 + k, "@trade.gunTagB", top_of(3717 + k, "@trade.flush"), None, "@trade.numberWidth",
                             "right"))
        previous = 3717 + k
    footer(gadgets, previous, [(24, "@ui.margin", "@front.textWidth", None), (25, "@ui.margin", "@front.textWidth", None)],
           [(1, string("back"))], tabs=False, ship_x=None)
    return form(3700, string("guns_title"),
                "Guns and shot: the headings of the count 40 and of the buy and sell prices 41 and 42; per thing its picture "
                "(3713+k, opens its page), name, buy 3721+k and sell 3725+k, count 3717+k, buy price "
                "3705+k and sell price 3709+k under their buttons; hold line 24, purse 25, leave. Generated by "
                "tools/tradelayouts.", gadgets,
                links=layoutkit.grid_links([[(0, 3713 + k), (1, 3721 + k), (2, 3725 + k)] for k in range(4)] +
                                           [[(1, 1)]]))


def quantity():
    gadgets = [
        label(20, "half", "@front.tabClear", None, "@trade.dialogText", "centre"),
        layoutkit.text_entry(2003, "half", below(20), 5),
        layoutkit.keypad(10, "half", below(2003)),
        label(21, "half", below(10), string("hint"), "@trade.dialogText", "centre"),
    ]
    b = button(1, "half", below(21), string("cancel"), "@trade.buttonWidth")
    b["align"] = "centre"
    gadgets.append(b)
    return form(3670, string("quantity_title"), "The quantity dialog of a trade or a move: line 20, the number 2003, "
                "the keypad 10 (digits, Most '^', erase, Deal '*'), cancel. Generated by tools/tradelayouts.",
                gadgets, 10, width="@dialog.width", height="fit", links=layoutkit.grid_links([[(0, 10)], [(0, 1)]]))


def sheet(f):
    """The market, the hold, the warehouse and the guns take a width of their
    own: where it is wider than the page, the rows keep clear of the ship's
    picture at its top right. Their frame's narrow tiles let a sheet as wide
    as the display meet its sides."""
    f["width"] = "@trade.sheetWidth"
    f["frame"] = "@sheet"
    return f


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "content/layouts"
    stages = [(2224, 5), (2221, 6), (2222, 7), (2223, 8), (2200, 9)]
    layouts = [sheet(market(i, k)) for i, k in stages]
    layouts += [sheet(hold_view(i, k)) for i, k in zip([2764, 2761, 2762, 2763, 2760], [5, 6, 7, 8, 9])]
    layouts += [sheet(_warehouse_with_back(i, k)) for i, k in zip([2625, 2626, 2627, 2628, 2600], [5, 6, 7, 8, 9])]
    layouts += [transfer(), away(), contract(), sheet(guns()), quantity()]
    layoutkit.write_layouts(layouts, out)


if __name__ == "__main__":
    main()
