"""The Python half of the art kit: the text around the SVG sources that the
generators written in Python (tools/buildingart) write
and the build renders. A generator imports it as

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    import artkit

The sources are committed: the text is written as it always has been.
"""

# The chart's parchment, under every drawing.
PAPER = "#ecdcb4"


def svg_open(width, height, view_box=None):
    """The opening tag of a picture width x height pixels, showing view_box
    (a text "x y w h"; by default the picture's own size from the origin)."""
    if view_box is None:
        view_box = "0 0 %s %s" % (width, height)
    return '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s">' % (width, height,
                                                                                         view_box)


def document(width, height, body, view_box=None):
    """A whole picture: its opening tag on a line of its own, the body, the end."""
    return svg_open(width, height, view_box) + "\n" + body + "</svg>\n"
