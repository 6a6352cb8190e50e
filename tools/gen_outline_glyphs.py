#!/usr/bin/env python3
"""Generates output/glyphtables.cpp: the outlines of the program's own human-readable glyphs.

Usage: tools/gen_outline_glyphs.py output/glyphtables.cpp

The glyphs are drawn here, as data, from simple strokes: straight strokes (rectangles and
slanted parallelograms), elliptical arcs and rings of a given stroke width. The strokes of a
glyph are merged into one outline (the union of their areas), whose holes are the glyph's
counters; each run of the outline between corners becomes straight lines or cubic curves.
Outer contours are written clockwise and counters anticlockwise (y upwards), the outer contour
first, so that a non-zero fill leaves the counters open.

Grids: the built-in glyphs in units of 1/70560 of the size (digits 561..6100 high), the OCR-A
glyphs in units of 1/8410 (digits 0..860 high). The regular digit one is the given outline.
"""
import math
import sys

STEP_DEGREES = 3.0


# ---- Primitives: each is a list of rings (filled rings anticlockwise, holes clockwise); the
# shape functions return lists of primitives, so that a glyph is the sum of its strokes ----

def area(ring):
    s = 0.0
    for i in range(len(ring)):
        x1, y1 = ring[i]
        x2, y2 = ring[(i + 1) % len(ring)]
        s += x1 * y2 - x2 * y1
    return s / 2


def oriented(ring, anticlockwise=True):
    return ring if (area(ring) > 0) == anticlockwise else ring[::-1]


def rect(x0, y0, x1, y1):
    return [[oriented([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])]]


def poly(points):
    return [[oriented(list(points))]]


def segment(p, q, w):
    """A straight stroke from p to q, w wide, cut square at both ends."""
    dx, dy = q[0] - p[0], q[1] - p[1]
    n = math.hypot(dx, dy)
    nx, ny = -dy / n * w / 2, dx / n * w / 2
    return poly([(p[0] + nx, p[1] + ny), (q[0] + nx, q[1] + ny), (q[0] - nx, q[1] - ny), (p[0] - nx, p[1] - ny)])


def slant(bottom, top, w):
    """A slanted stroke from bottom to top whose ends are cut level; w is its width across."""
    dx, dy = top[0] - bottom[0], top[1] - bottom[1]
    across = w * math.hypot(dx, dy) / abs(dy) / 2
    return poly([(bottom[0] - across, bottom[1]), (bottom[0] + across, bottom[1]), (top[0] + across, top[1]),
                 (top[0] - across, top[1])])


def angles(a0, a1):
    count = max(2, int(math.ceil(abs(a1 - a0) / STEP_DEGREES)) + 1)
    return [math.radians(a0 + (a1 - a0) * i / (count - 1)) for i in range(count)]


def ellipse_point(cx, cy, rx, ry, a, offset):
    """The point at parameter a of the ellipse, moved by offset along its outward normal."""
    nx, ny = math.cos(a) / rx, math.sin(a) / ry
    n = math.hypot(nx, ny)
    return (cx + rx * math.cos(a) + offset * nx / n, cy + ry * math.sin(a) + offset * ny / n)


def arc(cx, cy, rx, ry, a0, a1, w):
    """An elliptical stroke from parameter a0 to a1 (degrees), w wide, cut square at both ends."""
    outer = [ellipse_point(cx, cy, rx, ry, a, w / 2) for a in angles(a0, a1)]
    inner = [ellipse_point(cx, cy, rx, ry, a, -w / 2) for a in angles(a1, a0)]
    return poly(outer + inner)


def ring(cx, cy, rx, ry, w):
    """A closed elliptical stroke: its outer edge and its hole."""
    a = angles(0, 360)[:-1]
    outer = [ellipse_point(cx, cy, rx, ry, t, w / 2) for t in a]
    inner = [ellipse_point(cx, cy, rx, ry, t, -w / 2) for t in a]
    return [[oriented(outer, True), oriented(inner, False)]]


def moved(prims, dx, dy):
    return [[[(x + dx, y + dy) for x, y in r] for r in p] for p in prims]


def turned(prims, cx, cy):
    """Turned half a turn about (cx, cy); the winding of every ring is kept."""
    return [[[(2 * cx - x, 2 * cy - y) for x, y in r] for r in p] for p in prims]


# ---- Union of primitives ----

def winding(point, rings):
    x, y = point
    wn = 0
    for r in rings:
        for i in range(len(r)):
            x1, y1 = r[i]
            x2, y2 = r[(i + 1) % len(r)]
            if y1 <= y < y2 or y2 <= y < y1:
                t = (y - y1) / (y2 - y1)
                if x < x1 + t * (x2 - x1):
                    wn += 1 if y2 > y1 else -1
    return wn


def bounds(rings):
    xs = [x for r in rings for x, _ in r]
    ys = [y for r in rings for _, y in r]
    return min(xs), min(ys), max(xs), max(ys)


def crossing(p1, p2, p3, p4):
    """Parameters of the crossing of segments p1p2 and p3p4, or None."""
    d = (p2[0] - p1[0]) * (p4[1] - p3[1]) - (p2[1] - p1[1]) * (p4[0] - p3[0])
    if abs(d) < 1e-12:
        return None
    t = ((p3[0] - p1[0]) * (p4[1] - p3[1]) - (p3[1] - p1[1]) * (p4[0] - p3[0])) / d
    u = ((p3[0] - p1[0]) * (p2[1] - p1[1]) - (p3[1] - p1[1]) * (p2[0] - p1[0])) / d
    if -1e-9 <= t <= 1 + 1e-9 and -1e-9 <= u <= 1 + 1e-9:
        return t, u
    return None


def along(p, a, b):
    """The parameter of p on segment ab when p lies on its line, else None."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    n2 = dx * dx + dy * dy
    if abs((p[0] - a[0]) * dy - (p[1] - a[1]) * dx) > 1e-6 * math.sqrt(n2):
        return None
    return ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / n2


def union(prims):
    """The outline of the union of the primitives: a list of rings, filled ones anticlockwise."""
    edges = []  # [start, end, primitive, cut parameters with their points]
    for k, p in enumerate(prims):
        for r in p:
            for i in range(len(r)):
                edges.append([r[i], r[(i + 1) % len(r)], k, []])
    boxes = [bounds(p) for p in prims]
    for i, a in enumerate(edges):
        for j in range(i + 1, len(edges)):
            b = edges[j]
            if a[2] == b[2]:
                continue
            if max(a[0][0], a[1][0]) < min(b[0][0], b[1][0]) or max(b[0][0], b[1][0]) < min(a[0][0], a[1][0]):
                continue
            if max(a[0][1], a[1][1]) < min(b[0][1], b[1][1]) or max(b[0][1], b[1][1]) < min(a[0][1], a[1][1]):
                continue
            hit = crossing(a[0], a[1], b[0], b[1])
            if hit is None:
                # Collinear edges that overlap: each is cut where the other ends.
                for x, y in ((a, b), (b, a)):
                    for q in (y[0], y[1]):
                        t = along(q, x[0], x[1])
                        if t is not None and 1e-9 < t < 1 - 1e-9:
                            x[3].append((t, q))
                continue
            t, u = hit
            point = (a[0][0] + t * (a[1][0] - a[0][0]), a[0][1] + t * (a[1][1] - a[0][1]))
            a[3].append((t, point))
            b[3].append((u, point))

    def covered(point):
        for j, p in enumerate(prims):
            b = boxes[j]
            if b[0] <= point[0] <= b[2] and b[1] <= point[1] <= b[3] and winding(point, p) != 0:
                return True
        return False

    pieces, seen = [], set()
    for start, end, k, cuts in edges:
        points = [start] + [pt for _, pt in sorted(cuts)] + [end]
        for s, e in zip(points, points[1:]):
            length = math.hypot(e[0] - s[0], e[1] - s[1])
            if length < 1e-7:
                continue
            # The piece bounds the union when the union lies on its left (the filled side of an
            # anticlockwise ring) and not on its right.
            nx, ny = -(e[1] - s[1]) / length * 1e-3, (e[0] - s[0]) / length * 1e-3
            mid = ((s[0] + e[0]) / 2, (s[1] + e[1]) / 2)
            if covered((mid[0] + nx, mid[1] + ny)) and not covered((mid[0] - nx, mid[1] - ny)):
                tag = (round(s[0], 5), round(s[1], 5), round(e[0], 5), round(e[1], 5))
                if tag not in seen:
                    seen.add(tag)
                    pieces.append((s, e))
    key = lambda p: (round(p[0], 5), round(p[1], 5))
    following = {}
    for s, e in pieces:
        following.setdefault(key(s), []).append((s, e))
    rings, used = [], set()
    for s, e in pieces:
        if (key(s), key(e)) in used:
            continue
        ringpts = [s]
        cur = (s, e)
        while True:
            used.add((key(cur[0]), key(cur[1])))
            ringpts.append(cur[1])
            if key(cur[1]) == key(s):
                break
            nxt = [c for c in following.get(key(cur[1]), []) if (key(c[0]), key(c[1])) not in used]
            if not nxt:
                raise SystemExit('an outline does not close')
            cur = nxt[0]
        ringpts.pop()
        if abs(area(ringpts)) > 100:
            rings.append(ringpts)
    return rings


# ---- Curve fitting ----

def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def unit(v):
    n = math.hypot(v[0], v[1])
    return (v[0] / n, v[1] / n) if n else (0.0, 0.0)


def bezier(b, t):
    s = 1 - t
    return (s ** 3 * b[0][0] + 3 * s * s * t * b[1][0] + 3 * s * t * t * b[2][0] + t ** 3 * b[3][0],
            s ** 3 * b[0][1] + 3 * s * s * t * b[1][1] + 3 * s * t * t * b[2][1] + t ** 3 * b[3][1])


def chord_parameters(points):
    d = [0.0]
    for a, b in zip(points, points[1:]):
        d.append(d[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
    return [x / d[-1] for x in d]


def fit_one(points, t0, t1, params):
    """Least-squares cubic with the end tangents t0 (leaving) and t1 (arriving, reversed)."""
    p0, p3 = points[0], points[-1]
    c00 = c01 = c11 = x0 = x1 = 0.0
    for p, u in zip(points, params):
        s = 1 - u
        a0 = (t0[0] * 3 * s * s * u, t0[1] * 3 * s * s * u)
        a1 = (t1[0] * 3 * s * u * u, t1[1] * 3 * s * u * u)
        c00 += a0[0] * a0[0] + a0[1] * a0[1]
        c01 += a0[0] * a1[0] + a0[1] * a1[1]
        c11 += a1[0] * a1[0] + a1[1] * a1[1]
        base = bezier((p0, p0, p3, p3), u)
        r = sub(p, base)
        x0 += a0[0] * r[0] + a0[1] * r[1]
        x1 += a1[0] * r[0] + a1[1] * r[1]
    det = c00 * c11 - c01 * c01
    length = math.hypot(p3[0] - p0[0], p3[1] - p0[1])
    if abs(det) > 1e-12:
        l0 = (x0 * c11 - x1 * c01) / det
        l1 = (c00 * x1 - c01 * x0) / det
    else:
        l0 = l1 = length / 3
    if not (length * 1e-3 < l0 < length) or not (length * 1e-3 < l1 < length):
        l0 = l1 = length / 3
    return (p0, (p0[0] + t0[0] * l0, p0[1] + t0[1] * l0), (p3[0] + t1[0] * l1, p3[1] + t1[1] * l1), p3)


def worst(points, b, params):
    err, at = 0.0, len(points) // 2
    for i, (p, u) in enumerate(zip(points, params)):
        q = bezier(b, u)
        e = math.hypot(p[0] - q[0], p[1] - q[1])
        if e > err:
            err, at = e, i
    return err, at


def newton(b, p, u):
    """One Newton step towards the parameter of the point of b nearest to p."""
    q = bezier(b, u)
    d1 = [(3 * (b[i + 1][0] - b[i][0]), 3 * (b[i + 1][1] - b[i][1])) for i in range(3)]
    d2 = [(2 * (d1[i + 1][0] - d1[i][0]), 2 * (d1[i + 1][1] - d1[i][1])) for i in range(2)]
    s = 1 - u
    q1 = (s * s * d1[0][0] + 2 * s * u * d1[1][0] + u * u * d1[2][0],
          s * s * d1[0][1] + 2 * s * u * d1[1][1] + u * u * d1[2][1])
    q2 = (s * d2[0][0] + u * d2[1][0], s * d2[0][1] + u * d2[1][1])
    num = (q[0] - p[0]) * q1[0] + (q[1] - p[1]) * q1[1]
    den = q1[0] ** 2 + q1[1] ** 2 + (q[0] - p[0]) * q2[0] + (q[1] - p[1]) * q2[1]
    if abs(den) < 1e-12:
        return u
    return min(1.0, max(0.0, u - num / den))


def straight(points, tolerance):
    p0, p1 = points[0], points[-1]
    d = unit(sub(p1, p0))
    return all(abs((p[0] - p0[0]) * d[1] - (p[1] - p0[1]) * d[0]) <= tolerance for p in points)


def end_tangent(points):
    """The direction leaving points[0], from the first two chords."""
    a = unit(sub(points[1], points[0]))
    if len(points) < 3:
        return a
    b = unit(sub(points[2], points[1]))
    return unit((1.5 * a[0] - 0.5 * b[0], 1.5 * a[1] - 0.5 * b[1]))


def fit(points, tolerance, out, t0=None, t1=None):
    """Appends ('l', end) or ('c', c1, c2, end) steps for the run of points; t0 leaves the
    first point, t1 points back from the last one."""
    if len(points) == 2 or straight(points, tolerance / 2):
        out.append(('l', points[-1]))
        return
    t0 = t0 or end_tangent(points)
    t1 = t1 or end_tangent(points[::-1])
    params = chord_parameters(points)
    b = fit_one(points, t0, t1, params)
    err, at = worst(points, b, params)
    for _ in range(6):
        if err <= tolerance:
            break
        params = [newton(b, p, u) for p, u in zip(points, params)]
        b = fit_one(points, t0, t1, params)
        err, at = worst(points, b, params)
    if err <= tolerance or len(points) < 5:
        out.append(('c', b[1], b[2], b[3]))
        return
    at = max(2, min(len(points) - 3, at))
    centre = unit(sub(points[at - 1], points[at + 1]))
    fit(points[:at + 1], tolerance, out, t0, centre)
    fit(points[at:], tolerance, out, (-centre[0], -centre[1]), t1)


def corners(ring):
    found = []
    n = len(ring)
    for i in range(n):
        a = unit(sub(ring[i], ring[i - 1]))
        b = unit(sub(ring[(i + 1) % n], ring[i]))
        turn = math.degrees(math.acos(max(-1.0, min(1.0, a[0] * b[0] + a[1] * b[1]))))
        if turn > 20:
            found.append(i)
    return found


def contour_steps(ring, tolerance):
    n = len(ring)
    cuts = corners(ring)
    if not cuts:
        top = max(range(n), key=lambda i: ring[i][1])
        left = min(range(n), key=lambda i: ring[i][0])
        low = min(range(n), key=lambda i: ring[i][1])
        right = max(range(n), key=lambda i: ring[i][0])
        cuts = sorted({top, left, low, right})
    steps = [('m', ring[cuts[0]])]
    for j, c in enumerate(cuts):
        d = cuts[(j + 1) % len(cuts)]
        run = [ring[(c + k) % n] for k in range(((d - c) % n or n) + 1)]
        fit(run, tolerance, steps)
    return steps


def glyph(prims, tolerance=3.0):
    """The contours of the union, outer ones first (clockwise), then the counters."""
    rings = union(prims)
    outers = sorted([r for r in rings if area(r) > 0], key=lambda r: min(x for x, _ in r))
    holes = sorted([r for r in rings if area(r) < 0], key=lambda r: -max(y for _, y in r))
    contours = [contour_steps(r[::-1], tolerance) for r in outers + holes]
    return contours, len(outers), len(holes)


# ---- The designs ----

class Box:
    def __init__(self, x0, y0, x1, y1, w):
        self.x0, self.y0, self.x1, self.y1, self.w = x0, y0, x1, y1, w
        self.W, self.H = x1 - x0, y1 - y0
        self.cx = (x0 + x1) / 2

    def x(self, f):
        return self.x0 + f * self.W

    def y(self, f):
        return self.y0 + f * self.H


def digit_zero(b):
    return ring(b.cx, (b.y0 + b.y1) / 2, (b.W - b.w) / 2, (b.H - b.w) / 2, b.w)


def digit_one_bar(b):
    return rect(b.x0, b.y0, b.x1, b.y1)


def digit_one(b):
    stem = b.x(0.62)
    return (rect(stem - b.w / 2, b.y0, stem + b.w / 2, b.y1) +
            segment((stem, b.y1 - b.w * 0.45), (b.x(0.2), b.y(0.8)), b.w * 0.85))


def digit_two(b):
    w = b.w
    rx, ry = (b.W - w) / 2, b.H * 0.27
    cy = b.y1 - w / 2 - ry
    end = ellipse_point(b.cx, cy, rx, ry, math.radians(-32), 0)
    return (arc(b.cx, cy, rx, ry, 165, -40, w) + segment(end, (b.x0 + w * 0.55, b.y0 + w * 0.6), w) +
            rect(b.x0, b.y0, b.x1, b.y0 + w))


def digit_three(b):
    w = b.w
    avail = b.H - w
    ryl = avail * 0.28
    ryu = (avail - 2 * ryl) / 2
    rxl = (b.W - w) / 2
    rxu = rxl * 0.88
    yl = b.y0 + w / 2 + ryl
    yu = b.y1 - w / 2 - ryu
    mid = yl + ryl
    cxu = b.cx + (rxl - rxu) * 0.6
    return (arc(cxu, yu, rxu, ryu, 155, -90, w) + arc(b.cx, yl, rxl, ryl, 90, -155, w) +
            rect(b.cx - rxl * 0.35, mid - w / 2, cxu + 1, mid + w / 2))


def digit_four(b, closed):
    w = b.w
    stem = b.x(0.72)
    bar = b.y(0.3)
    parts = rect(b.x0, bar - w / 2, b.x1, bar + w / 2)
    if closed:
        parts += rect(stem - w / 2, b.y0, stem + w / 2, b.y1)
        parts += slant((b.x0 + w * 0.6, bar - w / 2), (stem - w * 0.05, b.y1), w)
    else:
        parts += rect(stem - w / 2, b.y0, stem + w / 2, b.y(0.68))
        parts += slant((b.x0 + w * 0.6, bar - w / 2), (b.x(0.5), b.y1), w)
    return parts


def digit_five(b):
    w = b.w
    rx, ry = (b.W - w) / 2, b.H * 0.31
    cy = b.y0 + w / 2 + ry
    outer = ellipse_point(b.cx, cy, rx, ry, math.radians(141), w / 2)
    inner = ellipse_point(b.cx, cy, rx, ry, math.radians(141), -w / 2)
    top = b.y1 - w / 2
    # The stem runs from the top bar down to the end of the bowl, its lower edge that end.
    return (rect(outer[0], b.y1 - w, b.x1 - b.W * 0.04, b.y1) + poly([(outer[0], top), outer, inner,
                                                                      (outer[0] + w, top)]) +
            arc(b.cx, cy, rx, ry, 141, -150, w))


def digit_six(b):
    w = b.w
    end = 55 + 150 * max(0.0, w / b.H - 0.12)
    rx, ry = (b.W - w) / 2, b.H * 0.3
    cy = b.y0 + w / 2 + ry
    big = b.y1 - w / 2 - cy
    return ring(b.cx, cy, rx, ry, w) + arc(b.cx, cy, rx, big, 180, end, w)


def digit_seven(b):
    w = b.w
    return rect(b.x0, b.y1 - w, b.x1, b.y1) + slant((b.x(0.3), b.y0), (b.x1 - w * 0.55, b.y1 - w * 0.5), w)


def digit_eight(b):
    w = b.w
    avail = b.H - w - w * 0.1
    ryl = avail * 0.53 / 2
    ryu = avail * 0.47 / 2
    rxl = (b.W - w) / 2
    rxu = rxl * 0.86
    return (ring(b.cx, b.y0 + w / 2 + ryl, rxl, ryl, w) + ring(b.cx, b.y1 - w / 2 - ryu, rxu, ryu, w))


def digit_nine(b):
    return turned(digit_six(b), b.cx, (b.y0 + b.y1) / 2)


def digits(b, closed_four, one):
    return [digit_zero(b), one, digit_two(b), digit_three(b), digit_four(b, closed_four), digit_five(b),
            digit_six(b), digit_seven(b), digit_eight(b), digit_nine(b)]


def bowl(x_stem, x_right, top, bottom, w):
    """A D-shaped stroke from the stem at x_stem: bars along the centre lines top and bottom,
    joined by a half ellipse whose outer edge reaches x_right."""
    ry = (top - bottom) / 2
    rx = min(ry * 1.1, x_right - w / 2 - x_stem - w)
    xc = x_right - w / 2 - rx
    return (rect(x_stem, top - w / 2, xc + 1, top + w / 2) + rect(x_stem, bottom - w / 2, xc + 1, bottom + w / 2) +
            arc(xc, (top + bottom) / 2, rx, ry, 91, -91, w))


def letter_b(b, split=0.47):
    w = b.w
    mid = b.y(split)
    return (rect(b.x0, b.y0, b.x0 + w, b.y1) + bowl(b.x0, b.x1 - b.W * 0.06, b.y1 - w / 2, mid, w) +
            bowl(b.x0, b.x1, mid, b.y0 + w / 2, w))


def letter_p(b, leg):
    """P, or R with its leg."""
    w = b.w
    mid = b.y(0.45)
    parts = rect(b.x0, b.y0, b.x0 + w, b.y1) + bowl(b.x0, b.x1, b.y1 - w / 2, mid, w)
    if leg:
        parts += slant((b.x1 - w * 0.5, b.y0), (b.x(0.45), mid), w)
    return parts


def letter_s(b):
    w = b.w
    avail = b.H - w
    ryu, ryl = avail * 0.24, avail * 0.26
    rx = (b.W - w) / 2
    yu = b.y1 - w / 2 - ryu
    yl = b.y0 + w / 2 + ryl
    return (arc(b.cx, yu, rx * 0.95, ryu, 25, 272, w) + arc(b.cx, yl, rx, ryl, 88, -155, w) +
            rect(b.cx - rx * 0.12, yl + ryl - w / 2, b.cx + rx * 0.12, yu - ryu + w / 2))


def letter_m(b):
    w = b.w
    low = b.y(0.22)
    return (rect(b.x0, b.y0, b.x0 + w, b.y1) + rect(b.x1 - w, b.y0, b.x1, b.y1) +
            slant((b.cx, low), (b.x0 + w * 0.8, b.y1), w) + slant((b.cx, low), (b.x1 - w * 0.8, b.y1), w))


def letter_n(b):
    w = b.w
    return (rect(b.x0, b.y0, b.x0 + w, b.y1) + rect(b.x1 - w, b.y0, b.x1, b.y1) +
            slant((b.x1 - w * 0.55, b.y0), (b.x0 + w * 0.55, b.y1), w))


def letter_w(b):
    w = b.w
    q = b.W / 4
    return (slant((b.x0 + q * 0.85, b.y0), (b.x0 + w * 0.5, b.y1), w) +
            slant((b.x0 + q * 0.85, b.y0), (b.cx, b.y(0.75)), w) +
            slant((b.x1 - q * 0.85, b.y0), (b.cx, b.y(0.75)), w) +
            slant((b.x1 - q * 0.85, b.y0), (b.x1 - w * 0.5, b.y1), w))


def letter_v(b):
    w = b.w
    return slant((b.cx, b.y0), (b.x0 + w * 0.5, b.y1), w) + slant((b.cx, b.y0), (b.x1 - w * 0.5, b.y1), w)


def letter_x(b):
    w = b.w
    return (slant((b.x0 + w * 0.5, b.y0), (b.x1 - w * 0.5, b.y1), w) +
            slant((b.x1 - w * 0.5, b.y0), (b.x0 + w * 0.5, b.y1), w))


def letter_t(b):
    w = b.w
    return rect(b.x0, b.y1 - w, b.x1, b.y1) + rect(b.cx - w / 2, b.y0, b.cx + w / 2, b.y1)


def letter_l(b):
    w = b.w
    return rect(b.x0, b.y0, b.x0 + w, b.y1) + rect(b.x0, b.y0, b.x1, b.y0 + w)


def letter_i(b):
    return rect(b.cx - b.w / 2, b.y0, b.cx + b.w / 2, b.y1)


def chevrons(x0, y0, x1, y1, t, right):
    """Two thin chevrons one behind the other, pointing right (or left)."""
    ym = (y0 + y1) / 2
    depth = (x1 - x0 - t) * 0.55
    shapes = []
    for start in (x0, x1 - depth - t):
        points = [(start, y1), (start + t, y1), (start + depth + t, ym), (start + t, y0), (start, y0),
                  (start + depth, ym)]
        if not right:
            points = [(x0 + x1 - x, y) for x, y in points]
        shapes += poly(points)
    return shapes


def serif_p(b):
    w = b.w
    serif = w * 0.35
    stem0 = b.x0 + b.W * 0.18
    return (letter_p(Box(stem0, b.y0, b.x1, b.y1, w), False) + rect(b.x0, b.y0, stem0 + w + b.W * 0.18, b.y0 + serif) +
            rect(b.x0, b.y1 - serif, stem0 + 1, b.y1))


def serif_s(b):
    """The S of letter_s with upright slabs at its two ends."""
    w = b.w
    avail = b.H - w
    rx = (b.W - w) / 2
    upper = ellipse_point(b.cx, b.y1 - w / 2 - avail * 0.24, rx * 0.95, avail * 0.24, math.radians(25), 0)
    lower = ellipse_point(b.cx, b.y0 + w / 2 + avail * 0.26, rx, avail * 0.26, math.radians(-155), 0)
    slab = w * 0.6
    return (letter_s(b) + rect(upper[0] - slab / 2, upper[1] - w * 0.3, upper[0] + slab / 2, upper[1] + w * 1.1) +
            rect(lower[0] - slab / 2, lower[1] - w * 1.1, lower[0] + slab / 2, lower[1] + w * 0.3))


# The regular digit one, as given.
ONE_REGULAR = [('m', (1302, 5171)), ('l', (2289, 5959)), ('c', (2382, 6033), (2448, 6099), (2566, 6087)),
               ('c', (2684, 6075), (2887, 6021), (2887, 5902)), ('l', (2887, 716)),
               ('c', (2887, 593), (2770, 561), (2571, 561)), ('c', (2328, 561), (2226, 599), (2226, 729)),
               ('l', (2226, 5026)), ('l', (1615, 4624)), ('c', (1506, 4552), (1369, 4659), (1291, 4762)),
               ('c', (1204, 4878), (1188, 5080), (1302, 5171))]
# Its bold twin: the stem from 2058 to 2886, the flag's underside meeting it lower.
ONE_BOLD = [('m', (1302, 5171)), ('l', (2289, 5959)), ('c', (2382, 6033), (2448, 6099), (2566, 6087)),
            ('c', (2684, 6075), (2886, 6021), (2886, 5902)), ('l', (2886, 716)),
            ('c', (2886, 593), (2727, 561), (2472, 561)), ('c', (2217, 561), (2058, 599), (2058, 729)),
            ('l', (2058, 4915)), ('l', (1615, 4624)), ('c', (1506, 4552), (1369, 4659), (1291, 4762)),
            ('c', (1204, 4878), (1188, 5080), (1302, 5171))]


def designs():
    """(name, contours, outer count, counter count) of every glyph."""
    out = []

    def add(name, prims, tolerance=3.0):
        try:
            contours, outers, holes = glyph(prims, tolerance)
        except SystemExit as e:
            raise SystemExit(f'{name}: {e}')
        out.append((name, contours, outers, holes))

    def given(name, steps):
        out.append((name, [steps], 1, 0))

    regular = Box(650, 561, 3950, 6100, 640)
    bold = Box(600, 561, 4000, 6100, 830)
    second = Box(620, 584, 3980, 5879, 1000)
    for d, prims in enumerate(digits(regular, False, None)):
        if d == 1:
            given('kDigit1', ONE_REGULAR)
        else:
            add(f'kDigit{d}', prims)
    for d, prims in enumerate(digits(bold, False, None)):
        if d == 1:
            given('kBoldDigit1', ONE_BOLD)
        else:
            add(f'kBoldDigit{d}', prims)
    for d, prims in enumerate(digits(second, True, digit_one_bar(Box(1732, 584, 2904, 5879, 1000)))):
        add(f'kSecondDigit{d}', prims)
    caps = Box(700, 533, 3700, 5346, 640)
    add('kChevronsRight', chevrons(700, 1400, 3700, 5000, 330, True))
    add('kChevronsLeft', chevrons(700, 1400, 3700, 5000, 330, False))
    add('kDash', rect(544, 2528, 3392, 3110))
    add('kCapitalB', letter_b(caps))
    add('kCapitalL', letter_l(Box(900, 533, 3500, 5346, 640)))
    add('kCapitalM', letter_m(Box(248, 533, 6050, 5346, 700)))
    add('kCapitalR', letter_p(caps, True))
    add('kCapitalS', letter_s(caps))
    add('kCapitalT', letter_t(Box(500, 533, 3900, 5346, 640)))
    add('kCapitalW', letter_w(Box(250, 533, 5950, 5346, 600)))
    add('kCapitalX', letter_x(Box(500, 533, 3900, 5346, 640)))
    add('kCapitalS2', letter_s(Box(800, 533, 3600, 5346, 560)))
    add('kCapitalM2', letter_m(Box(204, 533, 4571, 5346, 560)))
    add('kCapitalI', letter_i(Box(1500, 533, 2500, 5346, 700)))
    add('kCapitalV', letter_v(Box(400, 533, 4000, 5346, 640)))
    add('kCapitalB2', letter_b(Box(800, 533, 3600, 5346, 560), 0.5))
    add('kCapitalN', letter_n(caps))
    add('kCapitalS3', letter_s(Box(600, 533, 3800, 5346, 720)))
    add('kSerifP', serif_p(Box(39, 522, 4488, 6125, 680)))
    add('kSerifS', serif_s(Box(82, 533, 3886, 6368, 640)))
    ocr = Box(90, 0, 600, 860, 92)
    for d, prims in enumerate(digits(ocr, False, digit_one(ocr))):
        add(f'kOcrDigit{d}', prims, 0.6)
    add('kOcrDash', rect(120, 380, 570, 472), 0.6)
    add('kOcrB', letter_b(Box(90, 0, 600, 860, 92)), 0.6)
    add('kOcrI', letter_i(Box(200, 0, 490, 860, 92)) + rect(200, 0, 490, 92) + rect(200, 768, 490, 860), 0.6)
    add('kOcrN', letter_n(Box(90, 0, 600, 860, 92)), 0.6)
    add('kOcrS', letter_s(Box(90, 0, 600, 860, 92)), 0.6)
    add('kOcrX', letter_x(Box(60, 0, 630, 860, 92)), 0.6)
    return out


# Outer contours and counters each glyph must come out with (any other: one and none).
EXPECTED = {'kChevronsRight': (2, 0), 'kChevronsLeft': (2, 0), 'kCapitalB': (1, 2), 'kCapitalB2': (1, 2),
            'kCapitalR': (1, 1), 'kSerifP': (1, 1), 'kOcrB': (1, 2)}
for prefix in ('kDigit', 'kBoldDigit', 'kOcrDigit', 'kSecondDigit'):
    for d in '069':
        EXPECTED[prefix + d] = (1, 1)
    EXPECTED[prefix + '8'] = (1, 2)
EXPECTED['kSecondDigit4'] = (1, 1)


# ---- Output ----

def steps_text(contours):
    values = []
    for contour in contours:
        for step in contour:
            op = step[0]
            values.append({'m': 'kStepMove', 'l': 'kStepLine', 'c': 'kStepCurve'}[op])
            for x, y in step[1:]:
                values.append(str(int(round(x))))
                values.append(str(int(round(y))))
    return values


def main():
    out_path = sys.argv[1]
    lines = ['// Generated by tools/gen_outline_glyphs.py: the outlines of the built-in human-readable glyphs,',
             '// the serif caption capitals and the OCR-A characters. Do not edit; change the generator.',
             '#include "output/glyphtables.h"', '', '// clang-format off']
    entries = []
    for name, contours, outers, holes in designs():
        if (outers, holes) != EXPECTED.get(name, (1, 0)):
            raise SystemExit(f'{name}: {outers} outlines and {holes} counters')
        values = steps_text(contours)
        lines.append(f'static const int16_t {name}Steps[] = {{')
        for i in range(0, len(values), 12):
            lines.append('    ' + ', '.join(values[i:i + 12]) + ',')
        lines.append('};')
        entries.append(f'const OutlineGlyph {name} = {{{name}Steps, {len(values)}, {outers}, {holes}}};')
    lines.append('')
    lines.extend(entries)
    lines.append('// clang-format on')
    with open(out_path, 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
