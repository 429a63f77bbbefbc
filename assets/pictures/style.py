"""The one art style of the game: flat pastel fills, soft darker outlines, rounded shapes.

Every picture module takes its colours and line widths from here so that the screens look
like one game. Colours are (r, g, b) in 0..1.
"""

def rgb(hexcode):
    hexcode = hexcode.lstrip("#")
    return tuple(int(hexcode[i:i + 2], 16) / 255.0 for i in (0, 2, 4))

# Pony family
BABY_COAT = rgb("#f6d8e8")      # pale pink baby pony
BABY_MANE = rgb("#9fd3f2")      # sky-blue mane
MOTHER_COAT = rgb("#e9d8f7")    # lilac mother
MOTHER_MANE = rgb("#f49ac1")
GIRL_COAT = rgb("#fde3c8")      # peach pony girl
GIRL_MANE = rgb("#c79bf2")
BOY_COAT = rgb("#cfe8f7")       # pale blue pony boy
BOY_MANE = rgb("#7fc7a8")
HOOF = rgb("#b48a78")
MUZZLE = rgb("#fbe9f1")
EYE_WHITE = rgb("#ffffff")
PUPIL = rgb("#3b2f4a")
IRIS = rgb("#6a5acd")
CHEEK = rgb("#f7a8c4")
LIP = rgb("#d9668f")

# Rooms and props
SKY = rgb("#bfe6ff")
CLOUD = rgb("#ffffff")
SUN = rgb("#ffe27a")
GRASS = rgb("#bfe8a6")
WOOD = rgb("#d9b48c")
WOOD_DARK = rgb("#b98c62")
WATER = rgb("#a8dcf5")
FOAM = rgb("#f4fbff")
WALL_BATH = rgb("#d8f1f3")
WALL_BED = rgb("#f9e6d2")
WALL_CARE = rgb("#e6f4e1")
WALL_DRESS = rgb("#f3e4f7")
WALL_FOOD = rgb("#fff1d6")
WALL_TREAT = rgb("#e3eefb")
ACCENT_RED = rgb("#f28b82")
ACCENT_ORANGE = rgb("#fbbc6b")
ACCENT_YELLOW = rgb("#fde68a")
ACCENT_GREEN = rgb("#a7e3a1")
ACCENT_BLUE = rgb("#93c5fd")
ACCENT_PURPLE = rgb("#c4b5fd")
ACCENT_PINK = rgb("#f9a8d4")
WHITE = (1.0, 1.0, 1.0)
INK = rgb("#4a3b52")            # text and darkest details

# Outlines: a darker shade of the fill, never black.
OUTLINE_WIDTH = 4.0             # pixels on the 1024 by 768 canvas
THIN_OUTLINE = 2.5


def darker(colour, amount=0.35):
    return tuple(max(0.0, c * (1.0 - amount)) for c in colour)


def lighter(colour, amount=0.35):
    return tuple(min(1.0, c + (1.0 - c) * amount) for c in colour)


def fill_and_outline(cr, colour, width=OUTLINE_WIDTH, alpha=1.0):
    """Fill the current path with a flat colour and stroke it with its darker shade."""
    cr.set_source_rgba(*colour, alpha)
    cr.fill_preserve()
    cr.set_source_rgba(*darker(colour), alpha)
    cr.set_line_width(width)
    cr.stroke()
