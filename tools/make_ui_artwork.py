#!/usr/bin/env python3
"""Makes the pictures of the small windows from vector drawings:

  ui/spinner.png          the busy spinner: 8 frames of 111 x 111 side by side
  ui/splash.png           the splash window: 16 frames of 480 x 300 side by side
  ui/about_strip.png      the about window's strip (1140 x 110) for the cylinder
  ui/thank_you.png        the donation window's thank-you picture
  ui/thank_you_french.png the same in French
  ui/script_tool_32.png   the script tool-bar icon at 32 pixels: a 2 x 2 sheet,
  ui/script_tool_64.png   and at 64; columns enabled, disabled; rows dark
                          strokes (light window style), light strokes (dark ones)
  ui/script_busy.png      the script run's busy animation: 12 frames of
                          220 x 15 stacked from top to bottom
  ui/script_cover.png     the cover stretched over the result during a script run

Each picture is written as SVG and rendered with rsvg-convert (Debian package
librsvg2-bin); the logo is the program's own icon, assets/ui/brushvale.svg.

Usage: tools/make_ui_artwork.py [asset folder]   (default: the repo's assets)
"""

import math
import os
import re
import subprocess
import sys
import tempfile

ASSETS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "assets")

# The eight paint colours of the spinner and the strips.
PAINTS = ["#e0a040", "#d8552e", "#b3283f", "#7a4a9e", "#2f5fb3", "#23908c", "#5c9a3a",
          "#f0cf4a"]
CREAM = "#efe3c8"
SERIF = "URW Bookman, DejaVu Serif, serif"


def logo(x, y, size):
    """The program's icon as a nested drawing at (x, y), size x size."""
    with open(os.path.join(ASSETS, "ui", "brushvale.svg"), encoding="utf-8") as f:
        body = f.read()
    body = re.sub(r"<\?xml[^>]*\?>", "", body)
    body = body.replace('width="256" height="256"',
                        f'x="{x}" y="{y}" width="{size}" height="{size}"', 1)
    return body


def render(svg, path, width, height):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg)
        source = f.name
    try:
        subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o", path,
                        source], check=True)
    finally:
        os.unlink(source)


def document(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">{body}</svg>')


def dab(cx, cy, rx, ry, angle, colour, opacity=1.0):
    """A paint dab: an ellipse with a lighter sheen on its upper side."""
    return (f'<g transform="translate({cx:.2f} {cy:.2f}) rotate({angle:.1f})" '
            f'opacity="{opacity:.2f}">'
            f'<ellipse rx="{rx:.2f}" ry="{ry:.2f}" fill="{colour}"/>'
            f'<ellipse cx="{-rx * 0.2:.2f}" cy="{-ry * 0.35:.2f}" rx="{rx * 0.55:.2f}" '
            f'ry="{ry * 0.3:.2f}" fill="#ffffff" opacity="0.28"/></g>')


def spinner():
    side, frames, orbit = 111, 8, 33.0
    body = ""
    for k in range(frames):
        g = f'<g transform="translate({k * side} 0)">'
        g += ('<circle cx="55.5" cy="55.5" r="53" fill="#2a2a2a" stroke="#5c5c5c" '
              'stroke-width="2"/>')
        g += '<circle cx="55.5" cy="55.5" r="46" fill="none" stroke="#353535" stroke-width="1"/>'
        for i in range(frames):
            behind = (k - i) % frames  # 0: the leading dab
            angle = -90 + i * 360 / frames
            x = 55.5 + orbit * math.cos(math.radians(angle))
            y = 55.5 + orbit * math.sin(math.radians(angle))
            scale = 1.0 - 0.075 * behind
            g += dab(x, y, 11 * scale, 7 * scale, angle + 90, PAINTS[i], 1.0 - 0.1 * behind)
        g += '<circle cx="55.5" cy="55.5" r="5" fill="#8c5a2b"/>'
        body += g + "</g>"
    render(document(side * frames, side, body), os.path.join(ASSETS, "ui", "spinner.png"),
           side * frames, side)


def grain(name, seed, opacity):
    return (f'<filter id="{name}" x="0" y="0" width="100%" height="100%">'
            f'<feTurbulence type="fractalNoise" baseFrequency="0.9" numOctaves="2" '
            f'seed="{seed}"/><feColorMatrix type="matrix" values="0 0 0 0 1  0 0 0 0 1  '
            f'0 0 0 0 1  0 0 0 {opacity} 0"/></filter>')


def bristle_stroke(path_d, length, reveal, opacity):
    """A brush stroke along path_d: a body and bristle lines, shown up to reveal (0..1)."""
    shown = length * reveal
    dash = f'stroke-dasharray="{shown:.1f} {length + 50:.1f}"'
    out = f'<g opacity="{opacity:.2f}" fill="none" stroke-linecap="round">'
    out += f'<path d="{path_d}" stroke="url(#paint)" stroke-width="15" {dash}/>'
    for offset, width, shade in [(-5, 2.0, "#f6d27a"), (-2, 1.2, "#c8782c"), (2, 1.5, "#f2c14e"),
                                 (5, 1.0, "#b86a26")]:
        out += (f'<path d="{path_d}" transform="translate(0 {offset})" stroke="{shade}" '
                f'stroke-width="{width}" {dash}/>')
    return out + "</g>"


def splash():
    width, height, frames = 480, 300, 16
    stroke = "M 190 196 C 240 178, 280 214, 330 194 S 410 176, 444 188"
    length = 268.0
    defs = ('<defs><linearGradient id="bg" x1="0" y1="0" x2="0.35" y2="1">'
            '<stop offset="0" stop-color="#34312c"/><stop offset="1" stop-color="#1b1a18"/>'
            '</linearGradient><linearGradient id="paint" x1="0" y1="0" x2="1" y2="0">'
            '<stop offset="0" stop-color="#d88a38"/><stop offset="1" stop-color="#f2c14e"/>'
            '</linearGradient>' + grain("grain", 7, 0.06) + '</defs>')
    body = defs
    for k in range(frames):
        if k <= 10:
            reveal, opacity = (k + 1) / 11.0, 1.0
        elif k <= 13:
            reveal, opacity = 1.0, 1.0
        else:
            reveal, opacity = 1.0, 1.0 - (k - 13) / 3.0
        g = f'<g transform="translate({k * width} 0)">'
        g += f'<rect width="{width}" height="{height}" fill="url(#bg)"/>'
        g += f'<rect width="{width}" height="{height}" filter="url(#grain)"/>'
        g += (f'<rect x="0.5" y="0.5" width="{width - 1}" height="{height - 1}" fill="none" '
              'stroke="#5a5248"/>')
        g += logo(36, 78, 128)
        g += (f'<text x="186" y="132" font-family="{SERIF}" font-size="52" fill="{CREAM}">'
              'Brushvale</text>')
        g += ('<text x="189" y="160" font-family="DejaVu Sans, sans-serif" font-size="12" '
              'fill="#b9ab90">photographs into drawings and paintings'
              '</text>')
        g += bristle_stroke(stroke, length, reveal, opacity)
        # Paint drops that fall from the brush as it reaches them.
        for i, (x, y) in enumerate([(222, 232), (276, 240), (352, 230), (418, 236)]):
            if reveal >= (x - 190) / 254.0 + 0.05:
                g += dab(x, y, 4.5, 3.2, 15 * i, PAINTS[i * 2 + 1], opacity * 0.9)
        body += g + "</g>"
    render(document(width * frames, height, body), os.path.join(ASSETS, "ui", "splash.png"),
           width * frames, height)


def about_strip():
    width, height = 1140, 110
    body = ('<defs><linearGradient id="paint" x1="0" y1="0" x2="1" y2="0">'
            '<stop offset="0" stop-color="#d88a38"/><stop offset="1" stop-color="#f2c14e"/>'
            '</linearGradient></defs>')
    body += f'<rect width="{width}" height="{height}" fill="#000000"/>'
    # A palette of dabs on either side of the title, so that the turning shows.
    for i in range(8):
        body += dab(30 + i * 27, 55 + (9 if i % 2 else -9), 12, 8, 25 + i * 20, PAINTS[i])
        body += dab(960 + i * 23, 55 + (-9 if i % 2 else 9), 11, 7, -30 + i * 17,
                    PAINTS[7 - i])
    body += logo(250, 5, 100)
    body += (f'<text x="365" y="62" font-family="{SERIF}" font-size="44" fill="{CREAM}">'
             'Brushvale</text>')
    body += ('<path d="M 2 100 C 200 92, 400 108, 600 100 S 1000 92, 1138 100" fill="none" '
             'stroke="url(#paint)" stroke-width="3" stroke-linecap="round" opacity="0.8"/>')
    render(document(width, height, body), os.path.join(ASSETS, "ui", "about_strip.png"),
           width, height)


def thank_you(text, name, size):
    width, height = 250, 76
    body = ('<defs><linearGradient id="card" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#f6d27a"/><stop offset="1" stop-color="#d88a38"/>'
            '</linearGradient></defs>')
    body += (f'<rect x="1.5" y="1.5" width="{width - 3}" height="{height - 3}" rx="14" '
             'fill="url(#card)" stroke="#8c5a2b" stroke-width="2"/>')
    # A cup of coffee with steam.
    body += ('<path d="M 16 34 L 54 34 L 50 60 Q 49 64, 45 64 L 25 64 Q 21 64, 20 60 Z" '
             'fill="#fffaf0" stroke="#5a3a1c" stroke-width="2"/>')
    body += ('<path d="M 53 39 Q 64 39, 62 48 Q 60 55, 51 54" fill="none" stroke="#5a3a1c" '
             'stroke-width="2.5"/>')
    body += '<ellipse cx="35" cy="36.5" rx="16" ry="2.6" fill="#6b3f1d"/>'
    body += '<ellipse cx="35" cy="67" rx="24" ry="3" fill="#5a3a1c" opacity="0.45"/>'
    for x in (27, 35, 43):
        body += (f'<path d="M {x} 28 C {x - 5} 22, {x + 5} 18, {x} 11" fill="none" '
                 'stroke="#fffaf0" stroke-width="2" stroke-linecap="round" opacity="0.85"/>')
    body += (f'<text x="155" y="47" text-anchor="middle" font-family="{SERIF}" '
             f'font-size="{size}" font-weight="bold" fill="#3a2412">{text}</text>')
    render(document(width, height, body), os.path.join(ASSETS, "ui", name), width, height)


# The tints of the tool-bar icons (ui/tool_icons.cpp, IconColoursFor): per row
# of the sheet (dark strokes, light strokes), per column (enabled, disabled),
# the line art and the accent.
ICON_TINTS = [
    [("#26292d", "#b86014"), ("#7e8084", "#887e74")],
    [("#e2e4e6", "#ec9c42"), ("#707275", "#7a7064")],
]


def script_icon(stroke, accent):
    """The script: a page of numbered lines with a play mark, on the 64 grid."""
    line = (f'stroke="{stroke}" stroke-width="4" stroke-linecap="round" '
            f'stroke-linejoin="round" fill="none"')
    body = f'<path d="M 12 8 L 40 8 L 50 18 L 50 56 L 12 56 Z" {line}/>'
    body += f'<path d="M 40 8 L 40 18 L 50 18" {line}/>'
    for y in (22, 32, 42):
        body += f'<circle cx="19.5" cy="{y}" r="2.2" fill="{stroke}"/>'
        body += f'<path d="M 26 {y} L {36 if y == 22 else 42} {y}" {line}/>'
    # The play mark of the Run command, in the accent.
    body += (f'<path d="M 38 38 L 58 49 L 38 60 Z" fill="{accent}" fill-opacity="0.85" '
             f'stroke="{accent}" stroke-width="3" stroke-linejoin="round"/>')
    return body


def script_tool():
    for side in (32, 64):
        body = ""
        for row, tints in enumerate(ICON_TINTS):
            for column, (stroke, accent) in enumerate(tints):
                body += (f'<g transform="translate({column * 64} {row * 64})">'
                         f'{script_icon(stroke, accent)}</g>')
        svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{2 * side}" '
               f'height="{2 * side}" viewBox="0 0 128 128">{body}</svg>')
        render(svg, os.path.join(ASSETS, "ui", f"script_tool_{side}.png"), 2 * side, 2 * side)


def mix(a, b, t):
    """The colour t of the way from a to b (both "#rrggbb")."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb))


def script_busy():
    """Paint dabs chasing along a groove, one step further on each frame."""
    width, height, frames = 220, 15, 12
    body = ""
    for k in range(frames):
        g = f'<g transform="translate(0 {k * height})">'
        g += (f'<rect x="0.5" y="0.5" width="{width - 1}" height="{height - 1}" rx="7" '
              'fill="#1e1d1b" stroke="#5a5248"/>')
        for i in range(8):
            # Eight dabs, 28 pixels apart, moving right by 28 / frames per frame;
            # each turns into the colour and brightness of the dab ahead, so the
            # last frame leads into the first without a jump.
            t = k / frames
            x = i * 28 + t * 28 - 6
            colour = mix(PAINTS[i], PAINTS[(i + 1) % 8], t)
            fade = 0.35 + 0.65 * (i + t) / 8.0
            g += dab(x, 7.5, 9, 4.2, -12, colour, min(fade, 1.0))
        body += g + "</g>"
    render(document(width, height * frames, body), os.path.join(ASSETS, "ui", "script_busy.png"),
           width, height * frames)


def script_cover():
    """A primed canvas with the program's name, laid over the result while a
    script draws, so that its steps do not flicker by. Its middle band is left
    plain: the busy animation runs there."""
    width, height = 480, 360
    body = ('<defs><linearGradient id="canvas" x1="0" y1="0" x2="0.3" y2="1">'
            '<stop offset="0" stop-color="#f3ead6"/><stop offset="1" stop-color="#dccfb2"/>'
            '</linearGradient><linearGradient id="paint" x1="0" y1="0" x2="1" y2="0">'
            '<stop offset="0" stop-color="#d88a38"/><stop offset="1" stop-color="#f2c14e"/>'
            '</linearGradient>'
            '<filter id="weave" x="0" y="0" width="100%" height="100%">'
            '<feTurbulence type="turbulence" baseFrequency="0.9 0.05" numOctaves="2" seed="3"/>'
            '<feColorMatrix type="matrix" values="0 0 0 0 0.35  0 0 0 0 0.3  0 0 0 0 0.22  '
            '0 0 0 0.16 0"/></filter></defs>')
    body += f'<rect width="{width}" height="{height}" fill="url(#canvas)"/>'
    body += f'<rect width="{width}" height="{height}" filter="url(#weave)"/>'
    body += (f'<rect x="6" y="6" width="{width - 12}" height="{height - 12}" fill="none" '
             'stroke="#b9ab90" stroke-width="2" stroke-dasharray="2 5"/>')
    body += logo(width / 2 - 44, 40, 88)
    body += (f'<text x="{width / 2}" y="260" text-anchor="middle" font-family="{SERIF}" '
             'font-size="44" fill="#4a3a28">Brushvale</text>')
    body += ('<path d="M 120 288 C 190 274, 260 304, 360 284" fill="none" '
             'stroke="url(#paint)" stroke-width="9" stroke-linecap="round" opacity="0.9"/>')
    for i, (x, y) in enumerate([(150, 322), (205, 330), (262, 324), (318, 332)]):
        body += dab(x, y, 7, 4.5, 20 * i, PAINTS[i * 2 + 1], 0.85)
    render(document(width, height, body), os.path.join(ASSETS, "ui", "script_cover.png"),
           width, height)

if __name__ == "__main__":
    spinner()
    splash()
    about_strip()
    thank_you("Thank you!", "thank_you.png", 24)
    thank_you("Merci !", "thank_you_french.png", 28)
    script_tool()
    script_busy()
    script_cover()
