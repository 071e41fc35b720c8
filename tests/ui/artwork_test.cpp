/*
 * Checks the SVG artwork. Each picture in the resource folder, filled with its placeholder values,
 * must render as valid SVG of its listed size, and every resource file must be listed. Missing
 * pictures or unfilled placeholders give an empty source. Window pictures are made once, each car
 * is painted nearest its own colour, and buttons differ by state. The tests render into QImages
 * and read single pixels.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <climits>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "shell/ui/theme/artwork.h"
#include "shell/ui/window/window_layout.h"

namespace velmora::ui {
namespace {

using artwork::ButtonLook;
using artwork::ButtonState;
using Values = std::map<QString, QString>;

// Each picture of the resource folder with the values its code fills in,
// and the size it is drawn at.
struct Picture {
    // File name inside the resource folder.
    QString name;
    // Values that replace the picture's {{…}} placeholders.
    Values values;
    // The size the SVG itself declares.
    QSize size;
};

const std::vector<Picture>& pictures()
{
    // Built once; the colours here are fill-ins for this test only.
    static const std::vector<Picture> list {
        { QStringLiteral("main_window_background.svg"), {}, layout::kMainWindowSize },
        { QStringLiteral("splash_background.svg"), {}, layout::kSplashSize },
        { QStringLiteral("application_icon.svg"), {}, QSize(256, 256) },
        { QStringLiteral("button_close.svg"),
            { { QStringLiteral("fill"), QStringLiteral("#e0443a") },
                { QStringLiteral("fillOpacity"), QStringLiteral("1") } },
            QSize(28, 33) },
        { QStringLiteral("button_minimise.svg"),
            { { QStringLiteral("fill"), QStringLiteral("#ffffff") },
                { QStringLiteral("fillOpacity"), QStringLiteral("0.1") } },
            QSize(28, 33) },
        { QStringLiteral("button_face.svg"),
            { { QStringLiteral("width"), QStringLiteral("57") }, { QStringLiteral("height"), QStringLiteral("31") },
                { QStringLiteral("faceWidth"), QStringLiteral("56") },
                { QStringLiteral("faceHeight"), QStringLiteral("29") },
                { QStringLiteral("glossEnd"), QStringLiteral("52.5") },
                { QStringLiteral("gloss"), QStringLiteral("0.275") },
                { QStringLiteral("top"), QStringLiteral("#4a8be0") },
                { QStringLiteral("bottom"), QStringLiteral("#2b62b8") },
                { QStringLiteral("edge"), QStringLiteral("#224e93") } },
            QSize(57, 31) },
        { QStringLiteral("race_car.svg"),
            { { QStringLiteral("light"), QStringLiteral("#ff0000") },
                { QStringLiteral("dark"), QStringLiteral("#aa0000") },
                { QStringLiteral("wing"), QStringLiteral("#880000") },
                { QStringLiteral("edge"), QStringLiteral("#440000") },
                { QStringLiteral("rim"), QStringLiteral("#ffffff") } },
            QSize(38, 15) },
    };
    return list;
}

TEST(ArtworkTest, EveryPictureOfTheResourcesIsValidSvgOfItsSize)
{
    std::set<QString> known;
    for (const Picture& picture : pictures()) {
        SCOPED_TRACE(picture.name.toStdString());
        known.insert(picture.name);
        const QByteArray source = artwork::pictureSource(picture.name, picture.values);
        ASSERT_FALSE(source.isEmpty());
        // A remaining "{{" means a placeholder was left unfilled.
        EXPECT_FALSE(source.contains("{{"));
        QSvgRenderer renderer(source);
        ASSERT_TRUE(renderer.isValid());
        // defaultSize is the width and height the SVG declares.
        EXPECT_EQ(renderer.defaultSize(), picture.size);
    }
    // A picture added to the resources needs a row above.
    for (const QString& name : QDir(QStringLiteral(":/velmora/pictures")).entryList(QDir::Files))
        EXPECT_TRUE(known.contains(name)) << name.toStdString();
}

TEST(ArtworkTest, PictureSourceRefusesMissingPicturesAndUnfilledPlaceholders)
{
    EXPECT_TRUE(artwork::pictureSource(QStringLiteral("no_such_picture.svg")).isEmpty());
    // The car's shades come from the code, not from the palette.
    EXPECT_TRUE(artwork::pictureSource(QStringLiteral("race_car.svg")).isEmpty());
    // The palette fills the splash's badges.
    const QByteArray splash = artwork::pictureSource(QStringLiteral("splash_background.svg"));
    // QColor::name gives "#rrggbb", the form the palette writes into the SVG.
    EXPECT_TRUE(splash.contains(artwork::carColor(10).name().toUtf8()));
}

TEST(ArtworkTest, WindowPicturesHaveTheWindowsSizesAndAreMadeOnce)
{
    const QPixmap main = artwork::mainWindowBackground();
    EXPECT_EQ(main.size(), layout::kMainWindowSize);
    // An equal cacheKey means the same pixmap came back, not a new rendering.
    EXPECT_EQ(artwork::mainWindowBackground().cacheKey(), main.cacheKey());
    const QPixmap splash = artwork::splashBackground();
    EXPECT_EQ(splash.size(), layout::kSplashSize);
    EXPECT_EQ(artwork::splashBackground().cacheKey(), splash.cacheKey());
    // the logo mark's first badge, in car 1's colour
    EXPECT_EQ(splash.toImage().pixelColor(213, 23), artwork::carColor(1));
    const QIcon icon = artwork::applicationIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.pixmap(32, 32).isNull());
}

TEST(ArtworkTest, EachCarTakesItsOwnColour)
{
    for (int car = 1; car <= 10; ++car) {
        SCOPED_TRACE(car);
        // Painted at four times scale so the sampled point falls well inside the body.
        QImage image(40 * 4, 16 * 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.scale(4, 4);
        artwork::paintRaceCar(p, car);
        p.end();
        // On the body behind the helmet, half way down its gradient.
        const QColor body = image.pixelColor(25 * 4, 7 * 4);
        // The sampled colour must be nearest, by summed RGB distance, to this car's own colour
        // among all ten, so the gradient shading never drifts toward another car.
        int nearest = 0;
        int best = INT_MAX;
        for (int other = 1; other <= 10; ++other) {
            const QColor c = artwork::carColor(other);
            const int d = std::abs(c.red() - body.red()) + std::abs(c.green() - body.green())
                + std::abs(c.blue() - body.blue());
            if (d < best) {
                best = d;
                nearest = other;
            }
        }
        EXPECT_EQ(nearest, car);
    }
}

TEST(ArtworkTest, ButtonsShowTheirState)
{
    const QRect rect(0, 0, 57, 31);
    // Samples the button's horizontal centre at y 8, in its upper part.
    auto centre = [&](ButtonLook look, ButtonState state) {
        QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        artwork::paintButton(p, QRectF(rect), look, state);
        p.end();
        return image.pixelColor(rect.center().x(), 8);
    };
    for (const ButtonLook look : { ButtonLook::Red, ButtonLook::Blue }) {
        const QColor normal = centre(look, ButtonState::Normal);
        // A normal Red or Blue button is fully opaque; hover and pressed must each look different.
        EXPECT_EQ(normal.alpha(), 255);
        EXPECT_NE(centre(look, ButtonState::Hover), normal);
        EXPECT_NE(centre(look, ButtonState::Pressed), normal);
        const QColor disabled = centre(look, ButtonState::Disabled);
        // Red and blue channels within 24 of each other means disabled is close to grey for both
        // looks.
        EXPECT_LE(std::abs(disabled.red() - disabled.blue()), 24) << "disabled is grey";
    }
    // The title bar's buttons show a backdrop only under the mouse.
    EXPECT_EQ(centre(ButtonLook::Close, ButtonState::Normal).alpha(), 0);
    EXPECT_EQ(centre(ButtonLook::Close, ButtonState::Hover), QColor(palette::kCloseHover));
    EXPECT_GT(centre(ButtonLook::Minimise, ButtonState::Hover).alpha(), 0);
}

} // namespace
} // namespace velmora::ui
