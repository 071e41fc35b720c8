#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>

#include "shell/ui/theme/artwork.h"
#include "shell/ui/theme/ui_fonts.h"
#include "shell/ui/window/countdown_label.h"
#include "shell/ui/window/window_layout.h"

namespace velmora::ui {
namespace {

// A stand-in for the main window: its picture, and a text widget where the
// countdown sits.
class Backdrop : public QWidget {
public:
    Backdrop() : m_picture(artwork::mainWindowBackground()) { setFixedSize(layout::kMainWindowSize); }

    void dress(QWidget& text) const
    {
        text.setGeometry(layout::kCountdown);
        text.setFont(uiFont(FontFace::YaHei, 19, true));
        QPalette palette = text.palette();
        palette.setColor(QPalette::WindowText, QColor(artwork::kAccentColor));
        text.setPalette(palette);
    }
    const QPixmap& picture() const { return m_picture; }
    QImage countdownArea() { return grab(layout::kCountdown).toImage(); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, m_picture); }

private:
    QPixmap m_picture;
};

// The countdown paints the window's picture under itself and its text over
// it: what shows is what a plain label over the window shows.
TEST(CountdownLabelTest, ShowsItsTextAsALabelOverTheWindowWould)
{
    Backdrop plainWindow;
    Backdrop countdownWindow;
    auto* plain = new QLabel(&plainWindow);
    auto* countdown = new CountdownLabel(&countdownWindow);
    plainWindow.dress(*plain);
    countdownWindow.dress(*countdown);
    plain->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    countdown->setBackdrop(countdownWindow.picture());
    ASSERT_TRUE(countdown->testAttribute(Qt::WA_OpaquePaintEvent));

    for (const char* text : {"00：00：00", "04：59", "1005：12", "正在开奖……"}) {
        plain->setText(QString::fromUtf8(text));
        countdown->setText(QString::fromUtf8(text));
        EXPECT_EQ(countdown->text(), QString::fromUtf8(text));
        EXPECT_EQ(countdownWindow.countdownArea(), plainWindow.countdownArea()) << text;
    }

    // The characters it keeps go with the font they were shaped in.
    plain->setFont(uiFont(FontFace::YaHei, 14));
    countdown->setFont(uiFont(FontFace::YaHei, 14));
    EXPECT_EQ(countdownWindow.countdownArea(), plainWindow.countdownArea());
}

}  // namespace
}  // namespace velmora::ui
