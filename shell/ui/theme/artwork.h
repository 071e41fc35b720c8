#pragma once

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <map>

#include "shell/ui/theme/palette.h"

class QFont;
class QPainter;

// The pictures of the windows: SVG resources with the palette's colours
// substituted, each rendered once at the size it is shown and kept, and the
// car badges, whose number text is fitted to the badge in code.
namespace velmora::ui::artwork {

using palette::kAccentColor;
using palette::kBorderColor;
using palette::kInkColor;
using palette::kMutedInkColor;
using palette::kScoreboardInk;

// Customary colour of car 1 to 10; a neutral grey for anything else.
QColor carColor(int car);

// Car number of a badge text ("01".."10", "1".."10"), 0 when it is none.
int carOfText(const QString& text);

// A rounded badge in the car's colour with its number text on it, the text
// shrunk from `font` until it fits.
void paintCarBadge(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font);

// A racing car seen from the side, nose to the right, in a 36 x 14 box at
// the painter's origin.
void paintRaceCar(QPainter& painter, int car);

// The pale top-to-bottom wash behind the windows beside the main window
// (the trend view, the record), over the rectangle.
void paintWindowWash(QPainter& painter, const QRect& rect);

QPixmap mainWindowBackground();
QPixmap splashBackground();
QIcon applicationIcon();

enum class ButtonLook { Close, Minimise, Red, Blue };
enum class ButtonState { Normal, Hover, Pressed, Disabled };

void paintButton(QPainter& painter, const QRectF& rect, ButtonLook look, ButtonState state);

// The SVG text of picture `name` (a file of theme/resources/pictures.qrc) with
// every {{key}} filled from `values` or, failing that, from the palette
// ({{ink}}, {{accent}}, {{car1}}..{{car10}} ...). Empty when the picture is
// missing or a placeholder has no value.
QByteArray pictureSource(const QString& name, const std::map<QString, QString>& values = {});

} // namespace velmora::ui::artwork
