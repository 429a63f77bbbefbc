"""Registry of generated pictures: each screen module declares its pictures here.

A picture is a name (the exact file name the game asks for), a canvas size in pixels
(one pixel is one unit of the 1024 by 768 reference space) and a function that draws it
with cairo onto a transparent canvas whose origin is the top-left corner, y downwards.
"""
import cairo

_registry = {}   # name -> (module, width, height, draw)


def picture(name, width, height):
    """Decorator: @picture("bath_body.png", 420, 380) def _(cr): ..."""
    def register(draw):
        if name in _registry:
            raise ValueError(f"picture {name!r} declared twice "
                             f"({_registry[name][0]} and {draw.__module__})")
        _registry[name] = (draw.__module__, int(width), int(height), draw)
        return draw
    return register


def pictures(module=None):
    """All declared pictures, optionally only those of one module, sorted by name."""
    return sorted((n, w, h, d) for n, (m, w, h, d) in _registry.items()
                  if module is None or m == module)


def render(width, height, draw):
    """Draw one picture and return its cairo surface."""
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    cr = cairo.Context(surface)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    draw(cr)
    surface.flush()
    return surface
