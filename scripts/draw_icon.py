#!/usr/bin/env python3
"""Draw the program icon and write it as a multi-size Windows .ico file.

Usage: python3 scripts/draw_icon.py res/ikona.ico

The picture (a speech bubble with lines of text and a pen across it) is
described once in a unit square and rendered at each size with 4x4
supersampling, so all sizes match and edges are anti-aliased. Standard
library only, so nothing has to be installed to regenerate the icon.
"""
import math
import struct
import sys

SIZES = (16, 32, 48, 64, 128)
SS = 4  # samples per pixel along each axis

BUBBLE_FILL = (200, 200, 200)
BUBBLE_EDGE = (135, 135, 135)
TEXT = (80, 80, 80)
PEN_BODY = (30, 30, 30)
PEN_BAND = (95, 95, 95)
PEN_TIP = (40, 120, 225)
PEN_POINT = (20, 65, 150)


def rounded_rect(x, y, x0, y0, x1, y1, r):
    """Signed distance to a rounded rectangle (negative inside)."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    qx = abs(x - cx) - ((x1 - x0) / 2 - r)
    qy = abs(y - cy) - ((y1 - y0) / 2 - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def triangle(x, y, pts):
    """Signed distance to a triangle (negative inside)."""
    d, sign = float("inf"), 0
    for i in range(3):
        (ax, ay), (bx, by) = pts[i], pts[(i + 1) % 3]
        ex, ey = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
        d = min(d, math.hypot(x - ax - ex * t, y - ay - ey * t))
        sign += 1 if ex * (y - ay) - ey * (x - ax) > 0 else -1
    return -d if abs(sign) == 3 else d


def bubble(x, y):
    # Edges on multiples of 1/16 fall on whole pixels at every size.
    body = rounded_rect(x, y, 0.0625, 0.0625, 0.9375, 0.6875, 0.14)
    tail = triangle(x, y, ((0.16, 0.60), (0.38, 0.60), (0.10, 0.90)))
    return min(body, tail)


# The pen runs from its back end (upper right) to its point (lower left).
PEN_BACK = (0.90, 0.38)
PEN_END = (0.40, 0.93)
PEN_HALF_WIDTH = 0.085
PEN_TIP_START = 0.66  # fraction of the length where the blue tip begins


def pen_colour(x, y, grow=0.0):
    """Colour of the pen at (x, y), or None if the point is off the pen.

    grow widens the outline without changing the colours; it is used to
    cut a thin gap into the bubble so the pen stands out from it.
    """
    dx, dy = PEN_END[0] - PEN_BACK[0], PEN_END[1] - PEN_BACK[1]
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    u = ((x - PEN_BACK[0]) * ux + (y - PEN_BACK[1]) * uy) / length
    v = abs((x - PEN_BACK[0]) * -uy + (y - PEN_BACK[1]) * ux)
    w = PEN_HALF_WIDTH + grow
    if v > w:
        return None
    if u < 0:
        # Rounded cap at the back end.
        return PEN_BODY if math.hypot(u * length, v) <= w else None
    if u <= PEN_TIP_START:
        # A lighter band near the back reads as the clip/cap seam.
        return PEN_BAND if 0.16 <= u <= 0.20 else PEN_BODY
    # The tip tapers linearly to a point; its slanted sides need a little
    # more grow for the gap to look as wide as along the body.
    taper = PEN_HALF_WIDTH * (1.0 - u) / (1.0 - PEN_TIP_START)
    if v > taper + grow * 1.4:
        return None
    return PEN_POINT if u > 0.90 else PEN_TIP


def pixels(width, size):
    """A width in unit space, rounded to whole pixels (at least one)."""
    return max(1, round(width * size)) / size


def sample(x, y, size):
    """Colour (r, g, b, a) of the top-most shape at a sample point."""
    colour = pen_colour(x, y)
    if colour:
        return colour + (255,)
    if pen_colour(x, y, max(0.025, 0.8 / size)):
        return (0, 0, 0, 0)
    d = bubble(x, y)
    if d > 0:
        return (0, 0, 0, 0)
    # Outline and text are a whole number of pixels thick so small
    # sizes stay crisp instead of smearing into half-grey rows.
    if d > -pixels(0.035, size):
        return BUBBLE_EDGE + (255,)
    # Fewer text lines at 16 px, otherwise they merge into a grey block.
    rows = (0.25, 0.44) if size <= 16 else (0.22, 0.35, 0.48)
    ends = (0.8125, 0.5625) if size <= 16 else (0.8125, 0.8125, 0.5)
    thick = pixels(0.05, size)
    for ry, rx in zip(rows, ends):
        top = round(ry * size) / size
        if rounded_rect(x, y, 0.1875, top, rx, top + thick, thick / 2) <= 0:
            return TEXT + (255,)
    return BUBBLE_FILL + (255,)


def render(size):
    """Return rows (top to bottom) of straight-alpha (r, g, b, a) pixels."""
    image = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) / size
                    y = (py + (sy + 0.5) / SS) / size
                    cr, cg, cb, ca = sample(x, y, size)
                    # Accumulate premultiplied so transparent samples add no colour.
                    r, g, b, a = r + cr * ca, g + cg * ca, b + cb * ca, a + ca
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / a), round(g / a), round(b / a), round(a / SS ** 2)))
        image.append(row)
    return image


def icon_image(size):
    """Encode one image as BITMAPINFOHEADER + 32-bpp BGRA + 1-bpp AND mask."""
    pixels = render(size)
    mask_stride = ((size + 31) // 32) * 4
    xor, mask = bytearray(), bytearray()
    for row in reversed(pixels):  # DIBs are stored bottom-up
        bits = bytearray(mask_stride)
        for px, (r, g, b, a) in enumerate(row):
            xor += bytes((b, g, r, a))
            if a == 0:
                # Transparent in the mask too, for viewers that ignore alpha.
                bits[px // 8] |= 0x80 >> (px % 8)
        mask += bits
    # Height is doubled because the AND mask follows the colour bitmap.
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def write_ico(path):
    images = [icon_image(s) for s in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))  # ICONDIR, type 1 = icon
    offset = 6 + 16 * len(images)
    for size, data in zip(SIZES, images):
        # A width/height byte of 0 would mean 256; all our sizes fit.
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: draw_icon.py OUTPUT.ico")
    write_ico(sys.argv[1])
