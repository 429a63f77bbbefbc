"""The mother pony the food and treatment rooms share: the point and canvas all her layers are
placed at, her coat and mane, and the two helpers both rooms draw her with. The food room draws
her head (hair, face, eyes, lips, eyelids), the treatment room her expecting body under it.

Canvas pixels have their origin top-left, y downwards; reference points (1024 by 768) have
theirs bottom-left.
"""
import style
from style import darker

BABY_AT = (512, 480)          # all layers of the pony are placed here
BABY_SIZE = (600, 576)        # covers the head up to the top edge and the body down to the shelf

COAT = style.BABY_COAT
MANE = style.BABY_MANE


def to_canvas(point, at, size):
    """Canvas pixel of a reference point for a picture of `size` placed at `at`."""
    return (point[0] - at[0] + size[0] / 2.0, size[1] / 2.0 - (point[1] - at[1]))


def fill_path(cr, colour, width=style.OUTLINE_WIDTH, line=None):
    """Fill the current path flat and outline it with a darker shade (or `line`)."""
    cr.set_source_rgb(*colour)
    cr.fill_preserve()
    cr.set_source_rgb(*(line or darker(colour)))
    cr.set_line_width(width)
    cr.stroke()
