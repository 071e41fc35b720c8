/*
 * Turns SVG resources into cached pixmaps. pictureSource fills each {{key}} in a picture from the
 * values given or from the palette table. picture renders the result at a size and pixel ratio,
 * lets a callback draw text over it, and keeps the result in a process-wide hash under a key built
 * from all of these. The background, icon, button and race-car functions differ only in the file,
 * values and callback they pass. Car badges and the window wash are painted directly, without an
 * SVG.
 */
#include "shell/ui/theme/artwork.h"

#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QtMath>

#include <array>
#include <cmath>
#include <functional>

#include "shell/ui/theme/ui_fonts.h"
#include "shell/ui/window/window_layout.h"

// The linker keeps the resources of a static library only when asked to.
static void registerPictures()
{
    // This helper sits outside the namespace because Q_INIT_RESOURCE must not be expanded inside
    // one.
    Q_INIT_RESOURCE(pictures);
}

namespace velmora::ui::artwork {

namespace {

using Values = std::map<QString, QString>;

QString pictureFolder()
{
    // The static initialiser runs registerPictures once, on the first picture lookup, before any
    // picture file is opened.
    static const bool registered = (registerPictures(), true);
    Q_UNUSED(registered);
    return QStringLiteral(":/velmora/pictures/");
}

QString colourValue(QRgb rgb)
{
    return QColor(rgb).name();
}

QString paletteValue(const QString& key)
{
    // Built once: four named colours plus car1 to car10, each as a "#rrggbb" name. An unknown key
    // gives an empty string, which pictureSource takes as a missing value.
    static const QHash<QString, QString> values = [] {
        QHash<QString, QString> v {
            { QStringLiteral("ink"), colourValue(palette::kInkColor) },
            { QStringLiteral("muted"), colourValue(palette::kMutedInkColor) },
            { QStringLiteral("accent"), colourValue(palette::kAccentColor) },
            { QStringLiteral("border"), colourValue(palette::kBorderColor) },
        };
        for (int car = 1; car <= 10; ++car)
            v.insert(QStringLiteral("car%1").arg(car), carColor(car).name());
        return v;
    }();
    return values.value(key);
}

// Pictures already rendered, by name, values, size and pixel ratio: the
// splash's ten cars and every repaint of a button reuse them.
QHash<QString, QPixmap>& renderedPictures()
{
    static QHash<QString, QPixmap> pictures;
    return pictures;
}

// Picture `name` rendered over `size` device-independent pixels at
// `ratio` device pixels each; `over` then draws what the SVG leaves to the
// program's fonts, in the same coordinates, under the SVG's "front" group
// where it has one. A picture that covers its whole box is kept without an
// alpha channel, which is quicker to copy to the screen.
enum class Cover { Partly, Whole };
QPixmap picture(const QString& name, const QSizeF& size, qreal ratio, const Values& values,
    const std::function<void(QPainter&)>& over = {}, Cover cover = Cover::Partly)
{
    // Values is a std::map, so its pairs are appended in key order and the same values always give
    // the same key. A different size or ratio keeps its own pixmap.
    QString key = QStringLiteral("%1 %2x%3@%4").arg(name).arg(size.width()).arg(size.height()).arg(ratio);
    for (const auto& [k, v] : values)
        key += QStringLiteral(" %1=%2").arg(k, v);
    auto& pictures = renderedPictures();
    if (const auto found = pictures.constFind(key); found != pictures.constEnd())
        return *found;

    // Rounded up, so at ratio 1.5 a 38 x 15 box needs 57 x 23 pixels.
    const QSize pixels(qCeil(size.width() * ratio), qCeil(size.height() * ratio));
    QPixmap pixmap(pixels);
    // Whole pictures start opaque black so they need no alpha. The others start fully transparent,
    // so the parts the SVG leaves uncovered stay see-through.
    pixmap.fill(cover == Cover::Whole ? QColor(Qt::black) : QColor(Qt::transparent));
    QSvgRenderer renderer(pictureSource(name, values));
    QPainter p(&pixmap);
    const QRectF target(0, 0, size.width() * ratio, size.height() * ratio);
    renderer.render(&p, target);
    if (over) {
        p.save();
        // Scaling by the ratio lets the callback draw in device-independent units, the same units
        // as `size`.
        p.scale(ratio, ratio);
        p.setRenderHint(QPainter::Antialiasing);
        over(p);
        p.restore();
        const QString front = QStringLiteral("front");
        // The front group is drawn again over the callback's text, so the SVG parts meant to be on
        // top stay on top.
        if (renderer.elementExists(front)) {
            const QRectF view = renderer.viewBoxF();
            // Maps the element's bounds from viewBox units to target pixels. For example, a 0 0 38
            // 15 viewBox rendered to 57 x 22.5 is scaled by 1.5 both ways.
            const QTransform toTarget = QTransform::fromTranslate(-view.x(), -view.y())
                * QTransform::fromScale(target.width() / view.width(), target.height() / view.height());
            renderer.render(&p, front, toTarget.mapRect(renderer.boundsOnElement(front)));
        }
    }
    p.end();
    // The ratio is set only after painting, so the painter above worked in raw pixels and the
    // pixmap is later drawn at `size` logical units.
    pixmap.setDevicePixelRatio(ratio);
    pictures.insert(key, pixmap);
    return pixmap;
}

qreal pixelRatio(const QPainter& painter)
{
    return painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
}

void paintPlaceNames(QPainter& p)
{
    static const std::array<const char*, 10> kPlaces { "冠军", "亚军", "第三", "第四", "第五", "第六", "第七", "第八",
        "第九", "第十" };
    p.setFont(uiFont(FontFace::YaHei, 10));
    p.setPen(QColor(palette::kPlaceInk));
    for (int i = 1; i <= 10; ++i) {
        const QRect label = layout::numberLabel(i);
        const QRectF place(label.center().x() - 20, label.bottom() + 3, 41, 12);
        p.drawText(place, Qt::AlignCenter, QString::fromUtf8(kPlaces[static_cast<std::size_t>(i - 1)]));
    }
}

void paintFooter(QPainter& p, const QSize& size)
{
    // The footer band runs from y 752 to the bottom, 12 pixels in from each side. One text is
    // aligned left and one right in the same band.
    const QRectF footer(12, 752, size.width() - 24, size.height() - 752);
    p.setFont(uiFont(FontFace::YaHei, 11));
    p.setPen(QColor(palette::kMutedInkColor));
    p.drawText(footer, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("计划仅供参考，本软件不提供任何投注服务"));
    p.drawText(footer, Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("彩票有风险，投注需谨慎"));
}

Values titleButtonValues(ButtonLook look, ButtonState state)
{
    // Normal and Disabled keep the transparent fill. fillOpacity carries the alpha that name()
    // leaves out; for example, the Minimise hover tint gives 36/255, about 0.14.
    QColor fill = Qt::transparent;
    if (state == ButtonState::Hover)
        fill = look == ButtonLook::Close ? QColor(palette::kCloseHover) : QColor(255, 255, 255, 36);
    else if (state == ButtonState::Pressed)
        fill = look == ButtonLook::Close ? QColor(palette::kClosePressed) : QColor(255, 255, 255, 18);
    return { { QStringLiteral("fill"), fill.name() },
        { QStringLiteral("fillOpacity"), QString::number(fill.alphaF()) } };
}

Values faceButtonValues(ButtonLook look, ButtonState state, const QSizeF& size)
{
    const bool red = look == ButtonLook::Red;
    QColor top(red ? palette::kRedButtonTop : palette::kBlueButtonTop);
    QColor bottom(red ? palette::kRedButtonBottom : palette::kBlueButtonBottom);
    // Hover lightens both ends. Pressed swaps the ends, so the gradient runs the other way, and
    // darkens the new top. Disabled replaces both ends with the disabled pair.
    if (state == ButtonState::Hover) {
        top = top.lighter(110);
        bottom = bottom.lighter(112);
    } else if (state == ButtonState::Pressed) {
        std::swap(top, bottom);
        top = top.darker(112);
    } else if (state == ButtonState::Disabled) {
        top = QColor(palette::kDisabledButtonTop);
        bottom = QColor(palette::kDisabledButtonBottom);
    }
    // The size is one of the values, so each button size is its own cached picture. The face is 1
    // narrower and 2 shorter than the box.
    return {
        { QStringLiteral("width"), QString::number(size.width()) },
        { QStringLiteral("height"), QString::number(size.height()) },
        { QStringLiteral("faceWidth"), QString::number(size.width() - 1) },
        { QStringLiteral("faceHeight"), QString::number(size.height() - 2) },
        { QStringLiteral("glossEnd"), QString::number(size.width() - 4.5) },
        { QStringLiteral("gloss"), state == ButtonState::Pressed ? QStringLiteral("0") : QStringLiteral("0.275") },
        { QStringLiteral("top"), top.name() },
        { QStringLiteral("bottom"), bottom.name() },
        { QStringLiteral("edge"), bottom.darker(125).name() },
    };
}

} // namespace

QByteArray pictureSource(const QString& name, const Values& values)
{
    QFile file(pictureFolder() + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A plain scan rather than a regular expression: this runs before the
    // splash can show.
    const QByteArray text = file.readAll();
    QByteArray filled;
    filled.reserve(text.size());
    qsizetype from = 0;
    // Copies the text between placeholders and substitutes each one. For example, fill="{{ink}}"
    // with no "ink" in values takes the palette's ink colour name. A "{{" without a closing "}}",
    // or a key with no value in either place, gives an empty result instead of a half-filled
    // picture.
    for (qsizetype open = text.indexOf("{{"); open >= 0; open = text.indexOf("{{", from)) {
        const qsizetype close = text.indexOf("}}", open + 2);
        if (close < 0)
            return {};
        const QString key = QString::fromUtf8(text.mid(open + 2, close - open - 2));
        const auto given = values.find(key);
        const QString value = given != values.end() ? given->second : paletteValue(key);
        if (value.isEmpty())
            return {};
        filled += text.mid(from, open - from);
        filled += value.toUtf8();
        from = close + 2;
    }
    filled += text.mid(from);
    return filled;
}

QColor carColor(int car)
{
    if (car < 1 || car > 10)
        return QColor(palette::kNoCarColor);
    return QColor(palette::kCarColors[static_cast<std::size_t>(car - 1)]);
}

int carOfText(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Blanks are trimmed first, so " 07 " gives 7, while "11", "0" and "x" give 0.
    return ok && value >= 1 && value <= 10 ? value : 0;
}

void paintCarBadge(QPainter& p, const QRectF& rect, const QString& text, const QFont& font)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = carColor(carOfText(text));
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, base.lighter(118));
    g.setColorAt(1, base.darker(112));
    p.setPen(QPen(base.darker(160), 1));
    p.setBrush(g);
    // The radius is a fifth of the height, so a 25-pixel badge has corners of radius 5. The
    // half-pixel inset keeps the 1-pixel border on whole pixels.
    const qreal radius = rect.height() / 5;
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // glossy top half
    QPainterPath gloss;
    gloss.addRoundedRect(rect.adjusted(2, 2, -2, -rect.height() / 2), radius - 1, radius - 1);
    p.fillPath(gloss, QColor(255, 255, 255, 45));

    if (!text.isEmpty()) {
        QFont f = font;
        f.setBold(true);
        // Starts from the font's pixel size, or from 20 when the font is sized in points. It then
        // shrinks one pixel at a time until the text fits the inner width and its cap height is at
        // most 62% of the inner height. The smallest size tried is 7.
        int size = font.pixelSize() > 0 ? font.pixelSize() : 20;
        const QRectF room = rect.adjusted(3, 2, -3, -2);
        while (size > 6) {
            f.setPixelSize(size);
            const QFontMetricsF m(f);
            if (m.horizontalAdvance(text) <= room.width() && m.capHeight() <= room.height() * 0.62)
                break;
            --size;
        }
        p.setFont(f);
        QPainterPath glyphs;
        const QFontMetricsF m(f);
        const qreal x = rect.center().x() - m.horizontalAdvance(text) / 2;
        // The baseline is half the cap height below the centre, so the digits are centred
        // vertically.
        const qreal y = rect.center().y() + m.capHeight() / 2;
        glyphs.addText(QPointF(x, y), f, text);
        // The dark 2.2-wide stroke goes first and the white fill goes over it, so only the outer
        // half of the stroke shows, as an outline.
        p.setPen(QPen(QColor(0, 0, 0, 150), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(glyphs);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xffffff));
        p.drawPath(glyphs);
    }
    p.restore();
}

void paintRaceCar(QPainter& p, int car)
{
    // The picture's box starts 1 left of the car's to hold the rear wing.
    const QRectF box(-1, 0, 38, 15);
    const QColor body = carColor(car);
    const QColor ink = car == 1 || car == 5 || car == 7 ? QColor(0x1c2230) : QColor(0xffffff);
    const Values values {
        { QStringLiteral("number"), QString::number(car) },
        { QStringLiteral("light"), body.lighter(125).name() },
        { QStringLiteral("dark"), body.darker(115).name() },
        { QStringLiteral("wing"), body.darker(120).name() },
        { QStringLiteral("edge"), body.darker(170).name() },
        { QStringLiteral("rim"), ink.name() },
    };
    // Rendered at the scale it is shown, so the cars stay sharp in the icon
    // and the race alike.
    const QTransform& world = p.worldTransform();
    // The length of the world matrix's first row is its horizontal scale. In the race,
    // p.scale(1.1) at a device ratio of 2 gives 2.2, so the car is rendered and cached at that
    // ratio.
    const qreal scale = std::hypot(world.m11(), world.m12()) * pixelRatio(p);
    const QPixmap pixmap = picture(QStringLiteral("race_car.svg"), box.size(), scale, values, [car, ink](QPainter& q) {
        // The box starts at x -1, so shifting by 1 puts the number in the car's own coordinates.
        q.translate(1, 0);
        q.setFont(uiFont(FontFace::Default, 7, true));
        q.setPen(ink);
        q.drawText(QRectF(4, 5.6, 10, 4.8), Qt::AlignCenter, QString::number(car));
    });
    p.drawPixmap(box, pixmap, QRectF(pixmap.rect()));
}

void paintWindowWash(QPainter& painter, const QRect& rect)
{
    // QRect::bottom is one less than top + height, so adding 1 ends the gradient at the
    // rectangle's real lower edge.
    QLinearGradient wash(0, rect.top(), 0, rect.bottom() + 1);
    wash.setColorAt(0, QColor(palette::kWashTopColor));
    wash.setColorAt(1, QColor(palette::kWashBottomColor));
    painter.fillRect(rect, wash);
}

QPixmap mainWindowBackground()
{
    const QSize size = layout::kMainWindowSize;
    // No values are passed, so every placeholder is filled from the palette. The place names and
    // the footer are drawn over the picture.
    return picture(
        QStringLiteral("main_window_background.svg"), size, 1.0, {},
        [size](QPainter& p) {
            paintPlaceNames(p);
            paintFooter(p, size);
        },
        Cover::Whole);
}

QPixmap splashBackground()
{
    return picture(
        QStringLiteral("splash_background.svg"), layout::kSplashSize, 1.0, {},
        [](QPainter& p) {
            p.setPen(QColor(0xffffff));
            p.setFont(uiFont(FontFace::YaHei, 22, true));
            p.drawText(QRectF(16, 6, 200, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velmora"));
            p.setPen(QColor(palette::kTaglineInk));
            p.setFont(uiFont(FontFace::YaHei, 11));
            p.drawText(
                QRectF(17, 32, 200, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("PK10 实时开奖 · 计划助手"));
        },
        Cover::Whole);
}

QIcon applicationIcon()
{
    // The installed desktop icon at one size, as the window managers scale
    // it anyway: an icon without sizes would be rendered at four at once.
    static const QIcon icon(picture(QStringLiteral("application_icon.svg"), QSize(64, 64), 1.0, {}));
    return icon;
}

void paintButton(QPainter& p, const QRectF& rect, ButtonLook look, ButtonState state)
{
    const bool titleBar = look == ButtonLook::Close || look == ButtonLook::Minimise;
    const QString name = look == ButtonLook::Close ? QStringLiteral("button_close.svg")
        : look == ButtonLook::Minimise             ? QStringLiteral("button_minimise.svg")
                                                   : QStringLiteral("button_face.svg");
    const Values values = titleBar ? titleButtonValues(look, state) : faceButtonValues(look, state, rect.size());
    // Each button state and size is rendered once and then reused from the cache at the painter's
    // own pixel ratio.
    p.drawPixmap(rect.topLeft(), picture(name, rect.size(), pixelRatio(p), values));
}

} // namespace velmora::ui::artwork
