// Draws the sixteen default product pictures (70 x 70, opaque, light background)
// and the resource file that lists them.
//
// Usage: draw-default-images <output folder>   (normally src/menucore/menu/assets)
//
// Each picture is painted in 70-unit coordinates on a canvas four times larger and
// scaled down by area averaging, which gives cleaner edges than antialiasing alone.
// All randomness comes from fixed seeds, so running the program again gives the
// same files.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Side of a finished picture in pixels, and also the range of the coordinates that the drawing
// functions use.
constexpr int kSize = 70;
// The canvas is 280 x 280, so each finished pixel averages a square of 4 x 4, that is 16 canvas
// pixels.
constexpr int kSuper = 4;
constexpr double kPi = 3.14159265358979323846;

using Rng = QRandomGenerator;

// Gives a value from lo up to, but not including, hi, and uses one number from rng. An extra call
// in a drawing function shifts the random details drawn after it in the same picture.
double uniform(Rng& rng, double lo, double hi) { return lo + (hi - lo) * rng.generateDouble(); }

// Works on its own copy of the colour, so the caller's light and dark shades stay opaque.
QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// A closed smooth outline through points around an ellipse, each pushed in or out
// by up to `jitter` of the radius: the lumpy edge of anything battered or breaded.
QPainterPath blob(QPointF centre, double rx, double ry, double angleDeg, int points, double jitter, Rng& rng)
{
    // Needs at least one point, because p.last() and p.first() are read below. The points are laid
    // out around the origin and unrotated. A jitter of 0.14 puts each at 0.86 to 1.14 times the
    // radius.
    QList<QPointF> p;
    for (int i = 0; i < points; ++i) {
        const double a = 2 * kPi * i / points;
        const double r = 1 + uniform(rng, -jitter, jitter);
        p << QPointF(std::cos(a) * rx * r, std::sin(a) * ry * r);
    }
    // The curve runs from midpoint to midpoint with the points themselves as control points.
    // Neighbouring pieces then share a tangent where they meet, so the outline has no corners, and
    // it passes a little inside the outermost points.
    auto mid = [](QPointF a, QPointF b) { return (a + b) / 2; };
    QPainterPath path(mid(p.last(), p.first()));
    for (int i = 0; i < points; ++i)
        path.quadTo(p[i], mid(p[i], p[(i + 1) % points]));
    // The last piece already ends at the midpoint of the last and first points, thanks to the
    // modulo: with 7 points, i = 6 pairs p[6] with p[0]. Closing therefore adds no visible line.
    path.closeSubpath();
    // Qt applies the operation added last to the points first, so the shape is turned about its
    // own centre and then moved into place. Swapping the two calls would swing it around the
    // picture's corner.
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(angleDeg);
    return t.map(path);
}

// A bar centred on a point, with its length along x at 0 degrees. As y points down, positive
// angles turn it clockwise, and 90 stands it upright.
QPainterPath roundedBar(QPointF centre, double length, double width, double angleDeg, double radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(-length / 2, -width / 2, length, width), radius, radius);
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(angleDeg);
    return t.map(path);
}

// A soft grey shadow on the white ground, under an item.
void shadow(QPainter& p, QPointF centre, double rx, double ry)
{
    // The gradient is defined on a circle of radius 1, and the scaling below stretches circle and
    // gradient together into an ellipse. It reaches full transparency at the edge, so the shadow
    // has no visible rim.
    QRadialGradient g(0, 0, 1);
    g.setColorAt(0, QColor(0, 0, 0, 60));
    g.setColorAt(0.7, QColor(0, 0, 0, 25));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    // Saved because the moving and scaling must not carry over to what the caller draws next.
    p.save();
    p.translate(centre);
    p.scale(rx, ry);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), 1.0, 1.0);
    p.restore();
}

// Random specks inside a shape, light and dark, for crumbs, blisters or seasoning.
void specks(QPainter& p, const QPainterPath& area, int count, double minR, double maxR,
            const QList<QColor>& colours, Rng& rng)
{
    // Centres are drawn from the bounding box and the clip cuts off what falls outside the shape.
    // In a ring or a slanted shape, fewer than count specks can therefore be seen.
    const QRectF b = area.boundingRect();
    p.save();
    // Intersecting keeps a clip that the caller has already set, instead of replacing it.
    p.setClipPath(area, Qt::IntersectClip);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF c(uniform(rng, b.left(), b.right()), uniform(rng, b.top(), b.bottom()));
        const double r = uniform(rng, minR, maxR);
        // Picks by index, so the list of colours must hold at least one.
        p.setBrush(colours[int(rng.bounded(int(colours.size())))]);
        p.drawEllipse(c, r, r * uniform(rng, 0.6, 1.0));
    }
    p.restore();
}

// Fills a shape as something fried: lit from the upper left, darker at the rim,
// with crumbs and a crisp darker outline.
void fried(QPainter& p, const QPainterPath& path, const QColor& light, const QColor& dark, Rng& rng,
           int crumbs = 60, double crumbSize = 1.1)
{
    // The light sits up and left of the middle. For a box of 40 x 20 the gradient's centre moves
    // 7.2 left and 4.4 up, and its radius is 28.8, from the longer side.
    const QRectF b = path.boundingRect();
    QRadialGradient g(b.center() + QPointF(-b.width() * 0.18, -b.height() * 0.22),
                      std::max(b.width(), b.height()) * 0.72);
    g.setColorAt(0, light.lighter(112));
    g.setColorAt(0.45, light);
    g.setColorAt(1, dark);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path);
    // Crumb radii run from 0.4 times crumbSize up to crumbSize, so 0.44 to 1.1 by default. A count
    // of 0 leaves them out for pictures that draw a texture of their own.
    specks(p, path, crumbs, crumbSize * 0.4, crumbSize,
           {withAlpha(light.lighter(125), 200), withAlpha(light.lighter(140), 170),
            withAlpha(dark, 170), withAlpha(dark.darker(125), 140)},
           rng);
    // The outline comes last so that crumbs do not break it. Pen and brush are left changed, so
    // callers set their own before drawing more.
    p.setPen(QPen(withAlpha(dark.darker(140), 200), 0.7));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// A glossy highlight streak.
void gloss(QPainter& p, QPointF centre, double rx, double ry, double angleDeg, int alpha = 120)
{
    // Same unit-circle method as shadow(), in white and with a turn. The scaling is set after the
    // rotation, so the circle is stretched first and the finished ellipse is then tilted.
    QRadialGradient g(0, 0, 1);
    g.setColorAt(0, QColor(255, 255, 255, alpha));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.save();
    p.translate(centre);
    p.rotate(angleDeg);
    p.scale(rx, ry);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), 1.0, 1.0);
    p.restore();
}

// A dip cup seen from above: white rim, sauce with a shine.
void dipCup(QPainter& p, QPointF centre, double r, const QColor& sauce)
{
    // A little larger than the cup and moved down and right, so that an edge of it shows.
    shadow(p, centre + QPointF(1, 2), r + 3, r + 2);
    QRadialGradient rim(centre + QPointF(-r * 0.3, -r * 0.3), r * 1.3);
    rim.setColorAt(0, QColor(255, 255, 255));
    rim.setColorAt(1, QColor(200, 200, 205));
    p.setPen(QPen(QColor(170, 170, 178), 0.6));
    p.setBrush(rim);
    p.drawEllipse(centre, r, r);
    QRadialGradient s(centre + QPointF(-r * 0.25, -r * 0.25), r);
    s.setColorAt(0, sauce.lighter(125));
    s.setColorAt(1, sauce.darker(125));
    p.setPen(Qt::NoPen);
    p.setBrush(s);
    // The sauce covers 0.78 of the radius: a cup of radius 10 keeps a white rim 2.2 wide.
    p.drawEllipse(centre, r * 0.78, r * 0.78);
    gloss(p, centre + QPointF(-r * 0.3, -r * 0.3), r * 0.35, r * 0.18, -40, 150);
}

// ---------------------------------------------------------------- the pictures

void drawFries(QPainter& p, Rng& rng)
{
    // Painted from back to front: shadow, back row, front row, then the carton, which hides the
    // lower ends of the fries. The order of these steps is what puts the fries inside it.
    shadow(p, QPointF(35, 65), 22, 4);
    // Fries standing in the carton, fanned out.
    const QColor friLight(255, 226, 120), friDark(222, 160, 40);
    for (int i = 0; i < 11; ++i) {
        // Before the random shift, x runs from 17 to 53, spread around the middle at 35.
        const double x = 17 + i * 3.6 + uniform(rng, -0.8, 0.8);
        const double top = uniform(rng, 6, 17);
        // Fries lean away from the middle: at x = 17 the angle is about -10 degrees, and at x = 53
        // about +10, before the random part.
        const double angle = (x - 35) * 0.55 + uniform(rng, -3, 3);
        // Makes top + length equal 44 for each fry, so uneven tops go with lower ends at one
        // height, well below the carton's mouth.
        const double length = 44 - top;
        QPainterPath fry = roundedBar(QPointF(x, top + length / 2), length, 5.0, 90 + angle, 1.2);
        // Runs across the fry's width in picture coordinates, which gives it a dark left side, a
        // lit front and a dark right side.
        QLinearGradient g(QPointF(x - 2.5, 0), QPointF(x + 2.5, 0));
        g.setColorAt(0, friDark);
        g.setColorAt(0.35, friLight);
        g.setColorAt(1, friDark.darker(110));
        p.setPen(QPen(QColor(190, 125, 25), 0.5));
        p.setBrush(g);
        p.drawPath(fry);
    }
    // A second row in front, shorter.
    for (int i = 0; i < 8; ++i) {
        const double x = 20.5 + i * 4.2 + uniform(rng, -0.6, 0.6);
        const double top = uniform(rng, 15, 24);
        const double angle = (x - 35) * 0.4 + uniform(rng, -4, 4);
        // These end at 46 instead of 44, and start lower, so the back row stays visible above
        // them.
        const double length = 46 - top;
        QPainterPath fry = roundedBar(QPointF(x, top + length / 2), length, 5.2, 90 + angle, 1.2);
        QLinearGradient g(QPointF(x - 2.6, 0), QPointF(x + 2.6, 0));
        g.setColorAt(0, QColor(236, 178, 52));
        g.setColorAt(0.4, QColor(255, 236, 150));
        g.setColorAt(1, QColor(214, 150, 36));
        p.setPen(QPen(QColor(190, 125, 25), 0.5));
        p.setBrush(g);
        p.drawPath(fry);
    }
    // The red carton with its curved mouth.
    QPainterPath carton;
    // The mouth is a curve whose control point lies at y = 43, so it dips to 37 in the middle
    // while its ends stay at 31.
    carton.moveTo(12, 31);
    carton.quadTo(35, 43, 58, 31);
    carton.lineTo(50, 66);
    carton.lineTo(20, 66);
    carton.closeSubpath();
    QLinearGradient red(QPointF(12, 0), QPointF(58, 0));
    red.setColorAt(0, QColor(150, 10, 16));
    red.setColorAt(0.35, QColor(232, 32, 36));
    red.setColorAt(0.55, QColor(222, 26, 30));
    red.setColorAt(1, QColor(130, 8, 14));
    p.setPen(QPen(QColor(110, 6, 10), 0.8));
    p.setBrush(red);
    p.drawPath(carton);
    // Folded rim and a light band across the front.
    QPainterPath rim;
    // The upper edge repeats the carton's mouth and the lower edge is the same curve moved down by
    // 3.5. A change to the mouth has to be made here too.
    rim.moveTo(12, 31);
    rim.quadTo(35, 43, 58, 31);
    rim.lineTo(57.3, 34.5);
    rim.quadTo(35, 46.5, 12.7, 34.5);
    rim.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 110, 100, 150));
    p.drawPath(rim);
    QPainterPath band;
    // The ends are set closer together at the bottom, 17.2 to 52.8 against 16.5 to 53.5, to go
    // with the carton's narrowing sides.
    band.moveTo(16.5, 52);
    band.quadTo(35, 56, 53.5, 52);
    band.lineTo(52.8, 55.5);
    band.quadTo(35, 59.5, 17.2, 55.5);
    band.closeSubpath();
    p.setBrush(QColor(255, 205, 40));
    p.drawPath(band);
    gloss(p, QPointF(25, 47), 3, 9, 8, 90);
}

void drawOnionRings(QPainter& p, Rng& rng)
{
    shadow(p, QPointF(35, 58), 28, 7);
    const QColor light(246, 196, 96), dark(186, 112, 34);
    // rx and ry are the half-axes handed to blob(), and angle is in degrees. The rings are painted
    // in this order, so a later one lies over an earlier one.
    struct Ring { QPointF c; double rx, ry, angle; };
    const Ring rings[] = {{{24, 25}, 17, 14, -20}, {{47, 31}, 16, 13, 15}, {{33, 46}, 18, 14, -5}};
    for (const Ring& r : rings) {
        QPainterPath outer = blob(r.c, r.rx, r.ry, r.angle, 22, 0.06, rng);
        QPainterPath inner = blob(r.c, r.rx * 0.5, r.ry * 0.45, r.angle, 16, 0.05, rng);
        // Subtracting the inner blob leaves a real hole: what was painted before shows through it,
        // and fried() keeps its crumbs on the batter because it clips to this path.
        QPainterPath ring = outer.subtracted(inner);
        fried(p, ring, light, dark, rng, 90, 1.0);
        // The pale onion showing along the inner edge.
        p.setPen(QPen(QColor(250, 238, 200), 1.1));
        p.setBrush(Qt::NoBrush);
        // Slightly larger than the hole, 0.56 and 0.52 of the radii against 0.5 and 0.45, so the
        // pale line falls on the ring and not in the gap.
        p.drawPath(blob(r.c, r.rx * 0.56, r.ry * 0.52, r.angle, 16, 0.03, rng));
        gloss(p, r.c + QPointF(-r.rx * 0.5, -r.ry * 0.6), r.rx * 0.35, 2.2, r.angle - 15, 110);
    }
}

void drawNuggets(QPainter& p, Rng& rng)
{
    shadow(p, QPointF(31, 52), 27, 10);
    // Painted before the nuggets, so a nugget that reaches the cup would lie over it.
    dipCup(p, QPointF(55, 16), 10, QColor(200, 120, 40));   // honey mustard
    const QColor light(244, 190, 90), dark(178, 104, 30);
    const QPointF centres[] = {{20, 30}, {38, 28}, {15, 48}, {33, 47}, {51, 46}};
    for (const QPointF& c : centres) {
        // Size and tilt are random within narrow limits, and the jitter of 0.14 on 11 points gives
        // the uneven outline.
        QPainterPath n = blob(c, uniform(rng, 10, 12), uniform(rng, 7.5, 9), uniform(rng, -30, 30), 11, 0.14, rng);
        fried(p, n, light, dark, rng, 70, 1.1);
        gloss(p, c + QPointF(-3, -3), 3.5, 1.8, -25, 90);
    }
}

void drawCrispyChicken(QPainter& p, Rng& rng)
{
    shadow(p, QPointF(33, 56), 27, 8);
    // The bone, sticking out to the upper right.
    p.setPen(QPen(QColor(200, 185, 160), 0.6));
    QLinearGradient bone(QPointF(0, 0), QPointF(4, 4));
    bone.setColorAt(0, QColor(255, 252, 240));
    bone.setColorAt(1, QColor(226, 214, 190));
    p.setBrush(bone);
    // The shaft and the two knobs of the bone are painted before the crust, which then covers the
    // shaft's lower end.
    p.drawPath(roundedBar(QPointF(49, 20), 20, 6, -45, 3));
    p.drawEllipse(QPointF(56.5, 9.5), 4.4, 4.4);
    p.drawEllipse(QPointF(60.5, 14.5), 4.4, 4.4);
    // The craggy crust of the drumstick.
    QPainterPath meat = blob(QPointF(29, 39), 23, 16, -45, 18, 0.13, rng);
    QPainterPath neck = blob(QPointF(42, 27), 7, 5, -45, 10, 0.1, rng);
    // Joined into one path so that fried() shades the whole leg as one piece and draws its outline
    // around both parts, with no seam between them.
    QPainterPath leg = meat.united(neck);
    fried(p, leg, QColor(232, 160, 60), QColor(150, 78, 22), rng, 40, 1.6);
    // Nuggets of crust: little lit lumps all over.
    p.save();
    // Lumps are scattered over a box larger than the leg, and the clip removes what falls outside.
    // It is undone by the restore() below, before the highlight.
    p.setClipPath(leg);
    for (int i = 0; i < 32; ++i) {
        const QPointF c(uniform(rng, 8, 50), uniform(rng, 18, 60));
        QPainterPath lump = blob(c, uniform(rng, 2, 3.5), uniform(rng, 1.5, 2.6), uniform(rng, 0, 180), 7, 0.2, rng);
        QRadialGradient g(c + QPointF(-0.8, -0.8), 3.2);
        g.setColorAt(0, QColor(255, 214, 120));
        g.setColorAt(1, QColor(196, 112, 34));
        p.setPen(QPen(QColor(140, 70, 20, 160), 0.4));
        p.setBrush(g);
        p.drawPath(lump);
    }
    p.restore();
    gloss(p, QPointF(22, 32), 6, 3, -45, 80);
}

void drawFishFillet(QPainter& p, Rng& rng)
{
    shadow(p, QPointF(33, 55), 28, 8);
    // A tapered fillet, wide at the head end, narrowing to the tail.
    QPainterPath f;
    // The control points above and below the start share its x of 7, so the curve closes there in
    // a smooth round end. At (63, 33) the directions differ, which makes the point of the tail.
    f.moveTo(7, 36);
    f.cubicTo(7, 22, 22, 19, 36, 23);
    f.cubicTo(48, 26, 56, 30, 63, 33);
    f.cubicTo(58, 38, 50, 45, 36, 48);
    f.cubicTo(20, 52, 7, 48, 7, 36);
    f.closeSubpath();
    fried(p, f, QColor(246, 174, 66), QColor(186, 98, 26), rng, 260, 0.9);
    // A few ridges across the breading.
    p.setPen(QPen(QColor(170, 90, 24, 120), 0.8));
    for (double x : {20.0, 30.0, 40.0, 50.0}) {
        QPainterPath ridge;
        // Ridges get shorter toward the tail with the fillet itself: at x = 20 one runs from y 25
        // to 48, at x = 50 from 28.6 to 42.6. They are not clipped, so these numbers keep them on
        // the fish.
        ridge.moveTo(x, 25 + (x - 20) * 0.12);
        ridge.quadTo(x + 3, 36, x - 1, 48 - (x - 20) * 0.18);
        p.drawPath(ridge);
    }
    gloss(p, QPointF(22, 28), 8, 2.5, -8, 100);
    // A lemon wedge in front.
    QPainterPath wedge;
    wedge.moveTo(36, 60);
    // The ellipse is centred on (51, 60). The arc starts at 180 degrees, its left end, where
    // moveTo() already stands, and a negative sweep goes clockwise over the top, leaving the flat
    // side below.
    wedge.arcTo(QRectF(36, 44, 30, 32), 180, -180);
    wedge.closeSubpath();
    QTransform t;
    // Turns about (51, 60), the middle of the flat side. The same transform is used for the flesh
    // and the segment lines, so the parts stay aligned.
    t.translate(51, 60);
    t.rotate(-12);
    t.translate(-51, -60);
    wedge = t.map(wedge);
    p.setPen(QPen(QColor(196, 176, 0), 0.8));
    p.setBrush(QColor(236, 220, 30));
    p.drawPath(wedge);
    QPainterPath flesh;
    flesh.moveTo(38.5, 60);
    // Same centre with half-axes 12.5 and 13.5 instead of 15 and 16, which leaves a strip of peel
    // 2.5 wide.
    flesh.arcTo(QRectF(38.5, 46.5, 25, 27), 180, -180);
    flesh.closeSubpath();
    flesh = t.map(flesh);
    QRadialGradient pulp(QPointF(51, 60), 14);
    pulp.setColorAt(0, QColor(255, 252, 210));
    pulp.setColorAt(1, QColor(255, 236, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(pulp);
    p.drawPath(flesh);
    p.setPen(QPen(QColor(255, 255, 235), 0.8));
    // Four lines at 36, 72, 108 and 144 degrees cut the half circle into five equal segments. They
    // stop just short of the peel.
    for (int i = 1; i < 5; ++i) {
        const double a = kPi * i / 5;
        p.drawLine(t.map(QPointF(51, 60)), t.map(QPointF(51 - std::cos(a) * 12, 60 - std::sin(a) * 12.5)));
    }
}

void drawChickenStrips(QPainter& p, Rng& rng)
{
    shadow(p, QPointF(33, 56), 28, 8);
    dipCup(p, QPointF(56, 56), 9, QColor(196, 40, 20));   // ketchup
    const QColor light(240, 178, 78), dark(168, 92, 26);
    // l and w are half-axes for blob(), not full sizes: l = 28 gives a strip about 56 long. a is
    // its tilt in degrees.
    struct Strip { QPointF c; double l, w, a; };
    const Strip strips[] = {{{30, 20}, 28, 7.5, -22}, {{28, 33}, 30, 8, -28}, {{31, 47}, 27, 7.5, -18}};
    for (const Strip& s : strips) {
        QPainterPath path = blob(s.c, s.l, s.w, s.a, 24, 0.1, rng);
        fried(p, path, light, dark, rng, 110, 1.1);
        gloss(p, s.c + QPointF(-6, -3), 9, 1.6, s.a, 90);
    }
}

// Draws one wing in coordinates of its own, with c as the origin and the wing lying along x.
// Position and angle are set on the painter, so the numbers below hold for wings at any tilt.
void drawWing(QPainter& p, QPointF c, double angle, bool drumette, Rng& rng)
{
    const QColor light(238, 92, 34), dark(140, 30, 10);
    p.save();
    p.translate(c);
    p.rotate(angle);
    p.setPen(QPen(QColor(196, 180, 150), 0.5));
    p.setBrush(QColor(248, 240, 220));
    QPainterPath wing;
    if (drumette) {
        // A meaty bulb tapering to a neck, with the bone's knob at the end.
        p.drawPath(roundedBar(QPointF(10.5, 0), 5, 3, 0, 1.5));
        p.drawEllipse(QPointF(13.2, -1.3), 2.1, 2.1);
        p.drawEllipse(QPointF(13.2, 1.3), 2.1, 2.1);
        // The lower half mirrors the upper one across y = 0. The neck ends at x = 9.5, 3.8 wide,
        // so the bone's knobs at 13.2, painted earlier, stay in sight.
        wing.moveTo(-12, 0);
        wing.cubicTo(-12, -10, 3, -9, 6, -3);
        wing.lineTo(9.5, -1.9);
        wing.lineTo(9.5, 1.9);
        wing.lineTo(6, 3);
        wing.cubicTo(3, 9, -12, 10, -12, 0);
        wing.closeSubpath();
    } else {
        // The flat: two lobes with a waist, two bone tips at one end.
        p.drawEllipse(QPointF(13, -2.2), 1.9, 1.6);
        // These two tips and a third at the other end are painted before the meat, which covers
        // their inner sides.
        p.drawEllipse(QPointF(13, 2.2), 1.9, 1.6);
        p.drawEllipse(QPointF(-13, 0), 2.0, 2.0);
        // Nominally the lobes span -13.5 to 3.5 and -2.5 to 13.5. The overlap of 6 makes their
        // union one piece, with the waist where they meet.
        wing = blob(QPointF(-5, 0), 8.5, 6.8, 0, 12, 0.06, rng)
                   .united(blob(QPointF(5.5, 0), 8, 6.2, 0, 12, 0.06, rng));
    }
    fried(p, wing, light, dark, rng, 30, 0.7);
    // Sauce: dark red pooling, pepper flecks, a wet shine.
    specks(p, wing, 25, 0.5, 1.3, {QColor(150, 20, 6, 150), QColor(110, 14, 4, 130)}, rng);
    specks(p, wing, 20, 0.2, 0.4, {QColor(60, 10, 4)}, rng);
    gloss(p, QPointF(-3, -3.2), 6.5, 1.5, -6, 220);
    gloss(p, QPointF(4, 2.5), 3, 0.9, 8, 150);
    // Undoes the move and the turn; without it the next wing would be placed relative to this one.
    p.restore();
}

void drawChickenWings(QPainter& p, Rng& rng)
{
    shadow(p, QPointF(33, 55), 28, 8);
    // Celery sticks behind.
    for (int i = 0; i < 2; ++i) {
        // The second stick lies 5 to the right and 4 lower, at 62 degrees instead of 70.
        QPainterPath celery = roundedBar(QPointF(50 + i * 5, 26 + i * 4), 36, 5.5, 70 - i * 8, 2.5);
        QLinearGradient g(QPointF(0, 0), QPointF(5, 0));
        g.setColorAt(0, QColor(150, 200, 90));
        g.setColorAt(1, QColor(90, 150, 50));
        p.setPen(QPen(QColor(70, 120, 40), 0.6));
        p.setBrush(QColor(130, 190, 80));
        p.drawPath(celery);
        p.setPen(QPen(QColor(190, 230, 140), 0.5));
        // Repeats the position and angle given to roundedBar() above, so that the ribs can be
        // drawn along the stick. Both places must change together. The ribs reach 16 each way on a
        // half-length of 18.
        QTransform t;
        t.translate(50 + i * 5, 26 + i * 4);
        t.rotate(70 - i * 8);
        p.drawLine(t.map(QPointF(-16, -1)), t.map(QPointF(16, -1)));
        p.drawLine(t.map(QPointF(-16, 1.2)), t.map(QPointF(16, 1.2)));
    }
    // The wings overlap, and the order of these calls decides which one lies in front.
    drawWing(p, QPointF(22, 20), -15, false, rng);
    drawWing(p, QPointF(20, 42), 25, true, rng);
    drawWing(p, QPointF(40, 52), -10, false, rng);
    drawWing(p, QPointF(40, 33), 150, true, rng);
}

void drawChickenPatty(QPainter& p, Rng& rng)
{
    shadow(p, QPointF(35, 61), 28, 5);
    // Bottom bun.
    QPainterPath bottom;
    bottom.addRoundedRect(QRectF(9, 48, 52, 12), 5, 5);
    QLinearGradient bb(QPointF(0, 48), QPointF(0, 60));
    bb.setColorAt(0, QColor(250, 222, 160));
    bb.setColorAt(1, QColor(206, 140, 60));
    p.setPen(QPen(QColor(170, 110, 40), 0.6));
    p.setBrush(bb);
    p.drawPath(bottom);
    // The breaded patty, wider than the bun.
    QPainterPath patty = blob(QPointF(35, 43), 30, 8, 0, 26, 0.07, rng);
    fried(p, patty, QColor(236, 166, 62), QColor(160, 82, 22), rng, 120, 1.0);
    // Lettuce above it.
    QPainterPath lettuce;
    lettuce.moveTo(8, 36);
    // Thirteen waves, each 4.5 wide. The control point alternates between y = 39.5 and 42.5, and
    // the joints step through 37, 37.8 and 38.6, so the frill does not look regular.
    for (int i = 0; i <= 12; ++i)
        lettuce.quadTo(8 + i * 4.5 + 2.2, 40 + ((i % 2) ? 2.5 : -0.5), 8 + (i + 1) * 4.5, 37 + (i % 3) * 0.8);
    lettuce.lineTo(62, 33);
    // The straight upper edge at y = 33 is covered by the top bun, which is painted later and
    // reaches down to 36 and beyond.
    lettuce.lineTo(8, 33);
    lettuce.closeSubpath();
    p.setPen(QPen(QColor(60, 130, 30), 0.6));
    p.setBrush(QColor(110, 190, 60));
    p.drawPath(lettuce);
    // Top bun, a dome with sesame seeds.
    QPainterPath top;
    top.moveTo(8, 36);
    // With both control points at y = 12 the dome rises to y = 18 in the middle, since the curve
    // covers three quarters of the way up from 36 to 12.
    top.cubicTo(8, 12, 62, 12, 62, 36);
    top.quadTo(35, 39, 8, 36);
    top.closeSubpath();
    QRadialGradient tb(QPointF(27, 18), 34);
    tb.setColorAt(0, QColor(252, 200, 120));
    tb.setColorAt(0.5, QColor(226, 150, 64));
    tb.setColorAt(1, QColor(170, 96, 30));
    p.setPen(QPen(QColor(150, 84, 26), 0.7));
    p.setBrush(tb);
    p.drawPath(top);
    p.setPen(QPen(QColor(210, 190, 150), 0.3));
    p.setBrush(QColor(255, 248, 225));
    const QPointF seeds[] = {{22, 22}, {30, 19}, {39, 20}, {47, 23}, {26, 28}, {35, 25}, {44, 28}, {17, 29}, {53, 29}, {31, 31}, {40, 32}};
    for (const QPointF& s : seeds) {
        // Saved for each seed, so that a seed's own turn does not add to the turns of those before
        // it.
        p.save();
        p.translate(s);
        p.rotate(uniform(rng, -50, 50));
        p.drawEllipse(QPointF(0, 0), 1.5, 0.8);
        p.restore();
    }
    gloss(p, QPointF(26, 19), 9, 3, -10, 110);
}

void drawSpicyChicken(QPainter& p, Rng& rng)
{
    shadow(p, QPointF(30, 55), 26, 8);
    QPainterPath fillet = blob(QPointF(28, 40), 23, 15, -12, 20, 0.11, rng);
    fried(p, fillet, QColor(236, 112, 44), QColor(150, 40, 14), rng, 120, 1.2);
    // Flecks of red pepper.
    specks(p, fillet, 60, 0.3, 0.7, {QColor(120, 10, 6), QColor(190, 20, 10), QColor(90, 20, 10)}, rng);
    gloss(p, QPointF(20, 32), 7, 2.5, -20, 110);
    // A red chili pepper, curved, with its green stem.
    QPainterPath chili;
    // The outer edge runs down to the tip at (54, 56) and the inner edge comes back up to (45,
    // 18), where the stem joins.
    chili.moveTo(47, 12);
    chili.cubicTo(58, 10, 66, 20, 63, 38);
    chili.cubicTo(62, 46, 58, 52, 54, 56);
    chili.cubicTo(57, 46, 57, 36, 54, 27);
    chili.cubicTo(52, 21, 48, 19, 45, 18);
    chili.closeSubpath();
    QLinearGradient red(QPointF(50, 0), QPointF(64, 0));
    red.setColorAt(0, QColor(250, 60, 40));
    red.setColorAt(0.5, QColor(220, 20, 16));
    red.setColorAt(1, QColor(140, 6, 6));
    p.setPen(QPen(QColor(120, 0, 0), 0.6));
    p.setBrush(red);
    p.drawPath(chili);
    gloss(p, QPointF(56, 24), 1.6, 7, -15, 170);
    QPainterPath stem;
    stem.moveTo(45, 18);
    stem.cubicTo(43, 14, 44, 11, 48, 11);
    stem.cubicTo(46, 8, 42, 6, 38, 7);
    p.setPen(QPen(QColor(50, 120, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
    // The stem is an open curve drawn as a thick line. With a brush set, the area between the
    // curve and its ends would be filled as well.
    p.setBrush(Qt::NoBrush);
    p.drawPath(stem);
    p.setPen(QPen(QColor(80, 150, 40), 0.6));
    p.setBrush(QColor(70, 140, 36));
    // Painted last to cover the join between stem and pepper.
    p.drawEllipse(QPointF(47.5, 14.5), 4, 3);
}

void drawHashBrown(QPainter& p, Rng& rng)
{
    shadow(p, QPointF(35, 55), 29, 8);
    QPainterPath patty;
    patty.addRoundedRect(QRectF(7, 18, 56, 34), 16, 15);
    QTransform t;
    // Turns the patty about (35, 35), the centre of its rectangle, so it tilts without moving.
    t.translate(35, 35);
    t.rotate(-6);
    t.translate(-35, -35);
    patty = t.map(patty);
    // No crumbs: the shreds below make the texture, and this call gives the ground colour that
    // shows between them.
    fried(p, patty, QColor(246, 200, 96), QColor(190, 112, 34), rng, 0);
    // Shreds of potato: short strokes in every shade of gold, mostly lengthwise.
    p.save();
    p.setClipPath(patty);
    const QList<QColor> shreds = {QColor(255, 232, 150), QColor(255, 216, 110), QColor(232, 170, 60),
                                  QColor(200, 124, 36), QColor(170, 96, 26), QColor(255, 244, 196)};
    for (int i = 0; i < 260; ++i) {
        // Starting points are spread over an area larger than the patty, so that its edges are as
        // well covered as its middle; the clip cuts the rest.
        const QPointF a(uniform(rng, 5, 65), uniform(rng, 14, 56));
        // Converted to radians for std::cos and std::sin, unlike the angles given to QTransform,
        // which are in degrees. Up to 35 either way of level keeps the shreds lengthwise.
        const double angle = uniform(rng, -35, 35) * kPi / 180;
        const double len = uniform(rng, 3, 7);
        p.setPen(QPen(shreds[int(rng.bounded(int(shreds.size())))], uniform(rng, 0.6, 1.3), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(a, a + QPointF(std::cos(angle) * len, std::sin(angle) * len));
    }
    p.restore();
    // Crisp darker edge.
    p.setPen(QPen(QColor(160, 86, 22, 200), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(patty);
    gloss(p, QPointF(24, 25), 10, 2.5, -8, 90);
}

void drawApplePie(QPainter& p, Rng& rng)
{
    shadow(p, QPointF(32, 58), 28, 7);
    // A red apple behind, upper right.
    QRadialGradient apple(QPointF(50, 15), 16);
    // The gradient's centre is up and left of the apple's middle, so the colour darkens toward the
    // lower right.
    apple.setColorAt(0, QColor(255, 110, 90));
    apple.setColorAt(0.5, QColor(214, 24, 30));
    apple.setColorAt(1, QColor(130, 6, 16));
    QPainterPath a;
    a.moveTo(54, 8);
    a.cubicTo(62, 3, 70, 12, 66, 22);
    a.cubicTo(64, 30, 57, 33, 54, 31);
    a.cubicTo(51, 33, 44, 30, 42, 22);
    a.cubicTo(39, 12, 46, 3, 54, 8);
    a.closeSubpath();
    p.setPen(QPen(QColor(110, 0, 10), 0.6));
    p.setBrush(apple);
    p.drawPath(a);
    gloss(p, QPointF(48, 13), 2.2, 4, 20, 170);
    p.setPen(QPen(QColor(110, 70, 30), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(54, 8), QPointF(55.5, 2.5));
    p.setPen(QPen(QColor(50, 120, 30), 0.5));
    p.setBrush(QColor(90, 170, 50));
    QPainterPath leaf;
    // Two curves that meet at (55.5, 4) again, so the leaf is complete without a closing line.
    leaf.moveTo(55.5, 4);
    leaf.quadTo(60, 0, 64, 2.5);
    leaf.quadTo(60, 6.5, 55.5, 4);
    p.drawPath(leaf);
    // The fried turnover: a golden, blistered pocket.
    QPainterPath pie;
    pie.addRoundedRect(QRectF(7, 28, 50, 26), 6, 6);
    QTransform t;
    // (32, 41) is the centre of the pie's rectangle. The crimps, the vents and the highlight go
    // through the same transform and so stay on the tilted pie.
    t.translate(32, 41);
    t.rotate(-10);
    t.translate(-32, -41);
    pie = t.map(pie);
    fried(p, pie, QColor(240, 176, 80), QColor(172, 96, 30), rng, 0);
    specks(p, pie, 70, 0.5, 1.4, {QColor(252, 212, 130, 200), QColor(255, 226, 160, 160), QColor(190, 110, 40, 120)}, rng);
    // Crimped edges.
    p.setPen(QPen(QColor(160, 88, 26, 170), 0.6));
    for (int i = 0; i < 12; ++i) {
        // Marks stand at x = 10 to 54 on a pie that spans 7 to 57. Each pair lies just inside the
        // upper and lower edges, at 28 and 54.
        const double x = 10 + i * 4;
        p.drawLine(t.map(QPointF(x, 28.5)), t.map(QPointF(x, 31)));
        p.drawLine(t.map(QPointF(x, 51)), t.map(QPointF(x, 53.5)));
    }
    // Vents with the apple filling showing.
    for (int i = 0; i < 3; ++i) {
        // Only the centres, 20, 32 and 44 along the pie, are transformed. The -62 degrees given to
        // roundedBar() are measured in the picture and not from the tilted pie.
        const QPointF c = t.map(QPointF(20 + i * 12, 41));
        QPainterPath slit = roundedBar(c, 9, 3, -62, 1.5);
        QLinearGradient f(c - QPointF(2, 0), c + QPointF(2, 0));
        f.setColorAt(0, QColor(120, 30, 10));
        f.setColorAt(0.5, QColor(200, 80, 30));
        f.setColorAt(1, QColor(120, 30, 10));
        p.setPen(QPen(QColor(110, 50, 16), 0.5));
        p.setBrush(f);
        p.drawPath(slit);
    }
    gloss(p, t.map(QPointF(22, 33)), 10, 2, -10, 100);
}

void drawCheeseSticks(QPainter& p, Rng& rng)
{
    shadow(p, QPointF(32, 55), 28, 8);
    dipCup(p, QPointF(56, 16), 10, QColor(190, 30, 20));   // marinara
    const QColor light(244, 170, 70), dark(178, 90, 26);
    fried(p, roundedBar(QPointF(27, 20), 40, 9, -12, 4.5), light, dark, rng, 120, 0.9);
    fried(p, roundedBar(QPointF(30, 33), 42, 9, -12, 4.5), light, dark, rng, 120, 0.9);
    // The front stick broken in two, with the cheese stretching between.
    const double a = -12;
    QTransform t;
    t.translate(33, 50);
    t.rotate(a);
    QPainterPath strand;
    // The strand bridges the gap from x = -6 to 6 between the two halves. It is 6.4 high at the
    // ends and about half that in the middle, because the control points pull both edges inward.
    strand.moveTo(t.map(QPointF(-6, -3.2)));
    strand.cubicTo(t.map(QPointF(-1, -1)), t.map(QPointF(1, -1)), t.map(QPointF(6, -3.2)));
    strand.lineTo(t.map(QPointF(6, 3.2)));
    strand.cubicTo(t.map(QPointF(1, 1.2)), t.map(QPointF(-1, 1.2)), t.map(QPointF(-6, 3.2)));
    strand.closeSubpath();
    QLinearGradient cheese(t.map(QPointF(0, -3)), t.map(QPointF(0, 3)));
    cheese.setColorAt(0, QColor(255, 255, 245));
    cheese.setColorAt(1, QColor(242, 230, 190));
    p.setPen(QPen(QColor(220, 205, 160), 0.4));
    p.setBrush(cheese);
    p.drawPath(strand);
    QPainterPath left, right;
    // Each half is 21 long and 9 high with corners of 4.5, so its ends are full half circles like
    // those of the whole sticks.
    left.addRoundedRect(QRectF(-27, -4.5, 21, 9), 4.5, 4.5);
    right.addRoundedRect(QRectF(6, -4.5, 21, 9), 4.5, 4.5);
    fried(p, t.map(left), light, dark, rng, 60, 0.9);
    fried(p, t.map(right), light, dark, rng, 60, 0.9);
    // The melted cores at the break.
    p.setPen(QPen(QColor(200, 140, 60), 0.5));
    p.setBrush(QColor(255, 250, 228));
    p.save();
    // The true combines t with the painter's current transform. Without it t would replace the
    // fourfold scale set in render(), and the cores would land small and in the wrong place.
    p.setTransform(t, true);
    p.drawEllipse(QPointF(-6.5, 0), 1.6, 3.6);
    p.drawEllipse(QPointF(6.5, 0), 1.6, 3.6);
    p.restore();
}

void drawPopper(QPainter& p, QPointF c, double angle, bool cut, Rng& rng)
{
    // The tilt is part of the path here, while the cut end below gets it from a transform; both
    // use the same c and angle.
    QPainterPath shell = blob(c, 13, 8, angle, 14, 0.07, rng);
    fried(p, shell, QColor(242, 176, 72), QColor(174, 96, 28), rng, 90, 1.0);
    if (cut) {
        // The cut end: a green pepper ring around cream cheese.
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(angle);
        p.save();
        p.setTransform(t, true);
        p.setPen(QPen(QColor(40, 100, 20), 0.5));
        p.setBrush(QColor(90, 160, 40));
        // Reaches x = 12.5 on a shell whose half-length is 13, so the cut sits at its right end.
        // The filling is 1.7 smaller all round, which leaves the green ring.
        p.drawEllipse(QPointF(7, 0), 5.5, 6.2);
        QRadialGradient cream(QPointF(6, -1), 5);
        cream.setColorAt(0, QColor(255, 254, 240));
        cream.setColorAt(1, QColor(246, 232, 180));
        p.setPen(Qt::NoPen);
        p.setBrush(cream);
        p.drawEllipse(QPointF(7, 0), 3.8, 4.5);
        p.restore();
    }
}

void drawJalapenoPoppers(QPainter& p, Rng& rng)
{
    shadow(p, QPointF(33, 56), 28, 8);
    // A whole green jalapeno behind.
    QPainterPath pepper;
    pepper.moveTo(14, 10);
    // Begins and ends at (14, 10), the stem end; the other end, at (62, 18), is the tip.
    pepper.cubicTo(30, 4, 52, 8, 62, 18);
    pepper.cubicTo(56, 20, 44, 24, 30, 22);
    pepper.cubicTo(22, 21, 15, 18, 14, 10);
    pepper.closeSubpath();
    QLinearGradient g(QPointF(0, 6), QPointF(0, 22));
    g.setColorAt(0, QColor(120, 200, 70));
    g.setColorAt(0.5, QColor(40, 140, 30));
    g.setColorAt(1, QColor(20, 80, 16));
    p.setPen(QPen(QColor(20, 70, 10), 0.6));
    p.setBrush(g);
    p.drawPath(pepper);
    gloss(p, QPointF(33, 10), 11, 1.4, 4, 190);
    p.setPen(QPen(QColor(110, 140, 60), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 12), QPointF(7, 9));
    p.setPen(QPen(QColor(60, 110, 30), 0.6));
    p.setBrush(QColor(80, 130, 40));
    p.drawEllipse(QPointF(14.5, 12), 2.5, 4);
    drawPopper(p, QPointF(20, 33), -8, false, rng);
    drawPopper(p, QPointF(47, 36), 12, false, rng);
    // The cut one comes last, so its open end is not covered by the others.
    drawPopper(p, QPointF(28, 51), -4, true, rng);
}

// Draws one tot around the origin, with its flat end toward positive x; the painter's transform
// places and tilts it.
void drawTot(QPainter& p, QPointF c, double angle, Rng& rng)
{
    p.save();
    p.translate(c);
    p.rotate(angle);
    QPainterPath body;
    body.addRoundedRect(QRectF(-7.5, -4.8, 15, 9.6), 3.5, 3.5);
    fried(p, body, QColor(244, 190, 92), QColor(180, 108, 32), rng, 30, 0.7);
    // Shredded texture and the flat end facing us.
    p.setPen(QPen(QColor(200, 128, 42, 150), 0.4));
    for (int i = 0; i < 5; ++i) {
        // The limits keep these strokes on the tot without a clip: x ends at 6 at most on a
        // half-length of 7.5, and y stays within 3.6 of a half-height of 4.8.
        const double x = uniform(rng, -5, 3);
        const double y = uniform(rng, -3, 3);
        p.drawLine(QPointF(x, y), QPointF(x + uniform(rng, 1.5, 3), y + uniform(rng, -0.6, 0.6)));
    }
    QRadialGradient end(QPointF(5.8, -1), 4.5);
    end.setColorAt(0, QColor(255, 236, 170));
    end.setColorAt(1, QColor(226, 164, 64));
    p.setPen(QPen(QColor(150, 84, 24), 0.6));
    p.setBrush(end);
    p.drawEllipse(QPointF(5.6, 0), 2.8, 4.6);
    // The same ellipse as the one just painted, now as a path, because specks() needs a path to
    // clip to. The two must be changed together.
    QPainterPath face;
    face.addEllipse(QPointF(5.6, 0), 2.8, 4.6);
    specks(p, face, 10, 0.3, 0.6, {QColor(200, 128, 42), QColor(255, 246, 200)}, rng);
    p.restore();
}

void drawTaterTots(QPainter& p, Rng& rng)
{
    shadow(p, QPointF(35, 55), 29, 9);
    // A dab of ketchup at the side.
    QPainterPath ketchup = blob(QPointF(57, 18), 8, 6, 10, 10, 0.12, rng);
    QRadialGradient k(QPointF(55, 16), 8);
    k.setColorAt(0, QColor(240, 60, 40));
    k.setColorAt(1, QColor(160, 10, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(k);
    p.drawPath(ketchup);
    gloss(p, QPointF(55, 16), 3, 1.3, -20, 170);
    // Three rows from top to bottom, painted in that order, so that nearer tots overlap those
    // behind. The random tilt differs from tot to tot.
    const QPointF back[] = {{15, 25}, {31, 22}, {45, 27}};
    const QPointF middle[] = {{11, 38}, {27, 36}, {42, 39}, {57, 36}};
    const QPointF front[] = {{17, 51}, {33, 50}, {49, 52}};
    for (const QPointF& c : back) drawTot(p, c, uniform(rng, -20, 20), rng);
    for (const QPointF& c : middle) drawTot(p, c, uniform(rng, -25, 25), rng);
    for (const QPointF& c : front) drawTot(p, c, uniform(rng, -20, 20), rng);
}

void drawChurro(QPainter& p, QPointF c, double angle, Rng& rng)
{
    p.save();
    p.translate(c);
    p.rotate(angle);
    QPainterPath body;
    body.addRoundedRect(QRectF(-27, -4.8, 54, 9.6), 4, 4);
    // Runs across the churro in its own coordinates: dark at both long edges and lightest in the
    // middle, which makes it look round.
    QLinearGradient g(QPointF(0, -4.8), QPointF(0, 4.8));
    g.setColorAt(0, QColor(150, 76, 22));
    g.setColorAt(0.3, QColor(222, 146, 62));
    g.setColorAt(0.5, QColor(236, 170, 80));
    g.setColorAt(0.7, QColor(214, 136, 54));
    g.setColorAt(1, QColor(130, 64, 18));
    p.setPen(QPen(QColor(110, 54, 14), 0.6));
    p.setBrush(g);
    p.drawPath(body);
    // The star ridges along the length.
    for (double y : {-2.6, 0.0, 2.6}) {
        p.setPen(QPen(QColor(140, 70, 20, 190), 0.7));
        // Each ridge is a dark line with a lighter one 0.9 above it, as if lit from above. They
        // stop 1.5 short of the rounded ends.
        p.drawLine(QPointF(-25.5, y), QPointF(25.5, y));
        p.setPen(QPen(QColor(255, 214, 140, 200), 0.5));
        p.drawLine(QPointF(-25.5, y - 0.9), QPointF(25.5, y - 0.9));
    }
    // Cinnamon sugar.
    specks(p, body, 90, 0.25, 0.55, {QColor(255, 250, 235), QColor(250, 236, 210), QColor(120, 60, 20)}, rng);
    p.restore();
}

void drawChurros(QPainter& p, Rng& rng)
{
    shadow(p, QPointF(32, 55), 28, 8);
    dipCup(p, QPointF(56, 54), 10, QColor(92, 46, 20));   // chocolate
    // The three cross one another, so the order of the calls decides which lies on top.
    drawChurro(p, QPointF(30, 24), -32, rng);
    drawChurro(p, QPointF(30, 37), -20, rng);
    drawChurro(p, QPointF(29, 45), -48, rng);
}

void drawTortillaChips(QPainter& p, Rng& rng)
{
    shadow(p, QPointF(35, 55), 29, 9);
    // A bowl of salsa behind.
    QPointF bowl(46, 24);
    shadow(p, bowl + QPointF(1, 2), 17, 15);
    QRadialGradient rim(bowl + QPointF(-5, -5), 20);
    rim.setColorAt(0, QColor(255, 255, 255));
    rim.setColorAt(1, QColor(196, 196, 204));
    p.setPen(QPen(QColor(160, 160, 170), 0.6));
    p.setBrush(rim);
    p.drawEllipse(bowl, 16, 15);
    QPainterPath salsa;
    // Half-axes 3.5 smaller than the bowl's, which leaves the white rim. It is a path so that the
    // three passes of specks below stay inside the salsa.
    salsa.addEllipse(bowl, 12.5, 11.5);
    QRadialGradient sg(bowl + QPointF(-3, -3), 13);
    sg.setColorAt(0, QColor(236, 60, 36));
    sg.setColorAt(1, QColor(160, 20, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(sg);
    p.drawPath(salsa);
    specks(p, salsa, 40, 0.6, 1.4, {QColor(250, 90, 60), QColor(130, 10, 6), QColor(200, 30, 20)}, rng);
    specks(p, salsa, 18, 0.4, 0.9, {QColor(60, 150, 40), QColor(40, 120, 30)}, rng);
    specks(p, salsa, 10, 0.5, 0.9, {QColor(255, 250, 230)}, rng);
    // Chips fanned out in front.
    struct Chip { QPointF c; double size, angle; };
    const Chip chips[] = {{{16, 22}, 17, 10}, {{20, 40}, 19, -25}, {{38, 46}, 18, 35},
                          {{14, 54}, 15, 80}, {{52, 53}, 16, -60}, {{30, 58}, 16, 5}};
    for (const Chip& ch : chips) {
        QPainterPath tri;
        for (int i = 0; i < 3; ++i) {
            // The -90 degrees put the first corner at the top for an angle of 0, as y points down;
            // the others follow at steps of 120 degrees. Corners lie 0.6 times size from the
            // centre: 10.2 for a size of 17.
            const double a = ch.angle * kPi / 180 + i * 2 * kPi / 3 - kPi / 2;
            const QPointF v = ch.c + QPointF(std::cos(a), std::sin(a)) * ch.size * 0.6;
            if (i == 0)
                tri.moveTo(v);
            else
                tri.lineTo(v);
        }
        tri.closeSubpath();
        // Round the corners a little by stroking with a round join.
        QPainterPathStroker stroker;
        // Half of this width, 1.5, lies outside the triangle, so the chip grows by that much on
        // each side.
        stroker.setWidth(3);
        stroker.setJoinStyle(Qt::RoundJoin);
        // The stroke alone is a band along the edges. Uniting it with the triangle and simplifying
        // leaves one outline, so the pen below draws no lines inside the chip.
        QPainterPath chip = tri.united(stroker.createStroke(tri)).simplified();
        QRadialGradient g(ch.c + QPointF(-2, -2), ch.size * 0.75);
        g.setColorAt(0, QColor(255, 222, 110));
        g.setColorAt(0.6, QColor(246, 192, 66));
        g.setColorAt(1, QColor(212, 142, 36));
        p.setPen(QPen(QColor(180, 116, 26), 0.6));
        p.setBrush(g);
        p.drawPath(chip);
        specks(p, chip, 14, 0.4, 1.1, {QColor(196, 120, 36, 150), QColor(255, 240, 170, 180), QColor(160, 96, 24, 120)}, rng);
    }
}

// Ties a file name to the function that paints it. main() walks the table in order, and the name
// serves both for saving and for the entry in the resource file.
struct Picture
{
    const char* file;
    void (*draw)(QPainter&, Rng&);
};

// In product order: picture k belongs to default product slot k - 1.
const Picture kPictures[] = {
    {"01-fries.png", drawFries},
    {"02-onion-rings.png", drawOnionRings},
    {"03-chicken-nuggets.png", drawNuggets},
    {"04-crispy-chicken.png", drawCrispyChicken},
    {"05-fish-fillet.png", drawFishFillet},
    {"06-chicken-strips.png", drawChickenStrips},
    {"07-chicken-wings.png", drawChickenWings},
    {"08-chicken-patty.png", drawChickenPatty},
    {"09-spicy-chicken.png", drawSpicyChicken},
    {"10-hash-browns.png", drawHashBrown},
    {"11-apple-pie.png", drawApplePie},
    {"12-cheese-sticks.png", drawCheeseSticks},
    {"13-jalapeno-poppers.png", drawJalapenoPoppers},
    {"14-tater-tots.png", drawTaterTots},
    {"15-churros.png", drawChurros},
    {"16-tortilla-chips.png", drawTortillaChips},
};

// Gives a drawing function a white canvas, a painter already scaled to 70 units and a generator of
// its own, so the random details of one picture do not depend on another.
QImage render(const Picture& picture, quint32 seed)
{
    QImage big(kSize * kSuper, kSize * kSuper, QImage::Format_RGB32);
    big.fill(Qt::white);
    {
        // The block ends the painter before the image is scaled; its drawing must be finished by
        // then.
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        // From here on a unit is 4 canvas pixels, so pen widths and radii in the drawing functions
        // are scaled as well.
        p.scale(kSuper, kSuper);
        Rng rng(seed);
        picture.draw(p, rng);
    }
    // Both images are square, so ignoring the aspect ratio distorts nothing. The conversion fixes
    // the format without alpha, whatever format the scaling returns.
    return big.scaled(kSize, kSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Returns 2 for a wrong number of arguments, 1 when something cannot be created or written, and 0
// on success. It stops at the first failure, and pictures already saved stay in the folder.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath() also creates missing parent folders. A folder that exists is used as it is, and
    // files of the same names in it are overwritten.
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    // Collected in memory while the pictures are saved and written at the end, so a run that fails
    // on a picture leaves the resource file as it was.
    QString qrc;
    QTextStream qrcText(&qrc);
    qrcText << "<RCC>\n  <qresource prefix=\"/default-images\">\n";
    // Picture k gets seed k, from 1 to 16. Inserting or moving an entry in kPictures changes the
    // seeds of the pictures after it, and with them their random details.
    quint32 seed = 1;
    for (const Picture& picture : kPictures) {
        const QString path = out.filePath(QString::fromLatin1(picture.file));
        if (!render(picture, seed++).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        qrcText << "    <file>" << picture.file << "</file>\n";
    }
    qrcText << "  </qresource>\n</RCC>\n";

    QFile qrcFile(out.filePath(QStringLiteral("default-images.qrc")));
    const QByteArray bytes = qrc.toUtf8();
    // A short write counts as a failure, hence the comparison with the size in UTF-8 bytes and not
    // in characters.
    if (!qrcFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || qrcFile.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(qrcFile.fileName()));
        return 1;
    }
    return 0;
}
