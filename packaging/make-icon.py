#!/usr/bin/env python3
"""Draws the application icon: a two-column table of number cells whose value bars grow row by
row, beside a green arrow pointing down the rows (the array being filled). One description of
the shapes gives both renderings, so they show the same design:

  feldoperationen.xpm  the 32 x 32 pixel image, drawn pixel by pixel from a palette of at most
                       16 colours
  feldoperationen.svg  the same shapes as vectors, for the scalable icon

Run it from anywhere; it writes next to itself. The PNG comes from the XPM:
  convert feldoperationen.xpm -strip -define png:bit-depth=4 PNG8:feldoperationen.png
and the Windows icon from the XPM too, its pixels enlarged whole (icoutils' icotool):
  convert feldoperationen.xpm -resize 16x16 png32:16.png
  for s in 32 64 256; do convert feldoperationen.xpm -filter point -resize ${s}x$s png32:$s.png; done
  icotool -c -o windows/feldoperationen.ico 16.png 32.png 64.png 256.png
"""

from pathlib import Path

SIZE = 32

# The 16-colour palette ("." is transparent).
PALETTE = {
    ".": None,
    "k": "#1B2440",  # outline of the table
    "w": "#FFFFFF",  # value cells
    "g": "#C3CAD6",  # the fixed position column
    "l": "#8A94A8",  # grid lines
    "d": "#3B4660",  # digit marks in the position column
    "b": "#1F5FBF",  # value bars
    "c": "#6FA8F0",  # top edge of the value bars
    "G": "#2FA64A",  # arrow
    "H": "#8EDB9C",  # arrow highlight
    "D": "#16602A",  # arrow outline
}

# The table: outer frame, position column, value column, five rows of four pixels.
FRAME = (1, 3, 20, 28)  # x0, y0, x1, y1 inclusive
POSITION_COLUMN = (2, 6)
SEPARATOR_X = 7
VALUE_COLUMN = (8, 19)
ROW_TOPS = (4, 9, 14, 19, 24)
ROW_HEIGHT = 4
BAR_LENGTHS = (2, 4, 6, 8, 10)  # ascending, one per row
DIGIT_WIDTHS = (1, 2, 2, 2, 2)  # a narrow "1", then wider digits

# The arrow, pointing down the rows, centred on x = 27: a shaft six pixels wide, then a head that
# narrows by one pixel on each side every two rows. The width of each row from ARROW_TOP down:
ARROW_CENTRE = 27
ARROW_TOP = 3
ARROW_WIDTHS = (6,) * 14 + (10, 10, 8, 8, 6, 6, 4, 4, 2, 2)
# The same arrow as vector polygons in pixel-edge coordinates: its outline, and the body inside
# it, one unit in from every edge.
ARROW = [(24, 3), (30, 3), (30, 17), (32, 17), (27, 27), (22, 17), (24, 17)]
ARROW_BODY = [(25, 4), (29, 4), (29, 18), (30.38, 18), (27, 24.76), (23.62, 18), (25, 18)]


def draw_pixels():
    grid = [["."] * SIZE for _ in range(SIZE)]

    def fill(x0, y0, x1, y1, key):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                grid[y][x] = key

    fx0, fy0, fx1, fy1 = FRAME
    fill(fx0, fy0, fx1, fy1, "k")
    fill(fx0 + 1, fy0 + 1, fx1 - 1, fy1 - 1, "l")
    for index, top in enumerate(ROW_TOPS):
        bottom = top + ROW_HEIGHT - 1
        fill(POSITION_COLUMN[0], top, POSITION_COLUMN[1], bottom, "g")
        fill(VALUE_COLUMN[0], top, VALUE_COLUMN[1], bottom, "w")
        digit_x = POSITION_COLUMN[0] + 2
        fill(digit_x, top + 1, digit_x + DIGIT_WIDTHS[index] - 1, top + 2, "d")
        bar_x1 = VALUE_COLUMN[0] + BAR_LENGTHS[index]
        fill(VALUE_COLUMN[0] + 1, top + 1, bar_x1, top + 1, "c")
        fill(VALUE_COLUMN[0] + 1, top + 2, bar_x1, top + 2, "b")
    fill(SEPARATOR_X, fy0 + 1, SEPARATOR_X, fy1 - 1, "k")

    # The arrow: pixels whose centre lies inside, outlined where a neighbour lies outside,
    # with a light stripe down the left of the shaft.
    arrow = set()
    for row, width in enumerate(ARROW_WIDTHS):
        for x in range(ARROW_CENTRE - width // 2, ARROW_CENTRE + width // 2):
            arrow.add((x, ARROW_TOP + row))
    for x, y in arrow:
        edge = any((x + dx, y + dy) not in arrow for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        grid[y][x] = "D" if edge else "G"
    for y in range(ARROW_TOP + 1, ARROW_TOP + 14):
        grid[y][25] = "H"
    return grid


def write_xpm(grid, path):
    used = [key for key in PALETTE if any(key in row for row in grid)]
    assert len(used) <= 16, "the icon may use at most 16 colours"
    lines = [
        "/* XPM */",
        "static char *feldoperationen[] = {",
        f'"{SIZE} {SIZE} {len(used)} 1",',
    ]
    for key in used:
        colour = PALETTE[key] or "None"
        lines.append(f'"{key} c {colour}",')
    rows = ['"' + "".join(row) + '"' for row in grid]
    lines.append(",\n".join(rows))
    lines.append("};")
    path.write_text("\n".join(lines) + "\n")


def write_svg(path):
    def rect(x0, y0, x1, y1, colour):
        return (f'  <rect x="{x0}" y="{y0}" width="{x1 - x0 + 1}" height="{y1 - y0 + 1}" '
                f'fill="{colour}"/>')

    fx0, fy0, fx1, fy1 = FRAME
    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
        f'viewBox="0 0 {SIZE} {SIZE}">',
        rect(fx0, fy0, fx1, fy1, PALETTE["k"]),
        rect(fx0 + 1, fy0 + 1, fx1 - 1, fy1 - 1, PALETTE["l"]),
    ]
    for index, top in enumerate(ROW_TOPS):
        bottom = top + ROW_HEIGHT - 1
        parts.append(rect(POSITION_COLUMN[0], top, POSITION_COLUMN[1], bottom, PALETTE["g"]))
        parts.append(rect(VALUE_COLUMN[0], top, VALUE_COLUMN[1], bottom, PALETTE["w"]))
        digit_x = POSITION_COLUMN[0] + 2
        parts.append(rect(digit_x, top + 1, digit_x + DIGIT_WIDTHS[index] - 1, top + 2,
                          PALETTE["d"]))
        bar_x1 = VALUE_COLUMN[0] + BAR_LENGTHS[index]
        parts.append(rect(VALUE_COLUMN[0] + 1, top + 1, bar_x1, top + 1, PALETTE["c"]))
        parts.append(rect(VALUE_COLUMN[0] + 1, top + 2, bar_x1, top + 2, PALETTE["b"]))
    parts.append(rect(SEPARATOR_X, fy0 + 1, SEPARATOR_X, fy1 - 1, PALETTE["k"]))
    for polygon, key in ((ARROW, "D"), (ARROW_BODY, "G")):
        points = " ".join(f"{x},{y}" for x, y in polygon)
        parts.append(f'  <polygon points="{points}" fill="{PALETTE[key]}"/>')
    parts.append(rect(25, ARROW_TOP + 1, 25, ARROW_TOP + 13, PALETTE["H"]))
    parts.append("</svg>")
    path.write_text("\n".join(parts) + "\n")


def main():
    here = Path(__file__).resolve().parent
    write_xpm(draw_pixels(), here / "feldoperationen.xpm")
    write_svg(here / "feldoperationen.svg")


if __name__ == "__main__":
    main()
