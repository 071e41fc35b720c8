#pragma once

#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace velmora::ui {

// The countdown's text, written as a label writes it. The text changes
// every second while everything around it stays, so once the window hands
// over its picture (setBackdrop) the label paints the part of it under
// itself and a change repaints this label alone: nothing of the window
// behind it, and no layout of the window. Its few characters are each
// shaped once and kept, so a repaint only places them.
class CountdownLabel : public QWidget {
    Q_OBJECT
public:
    explicit CountdownLabel(QWidget* parent);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // The whole picture of the window the label sits on, at the window's
    // size.
    void setBackdrop(const QPixmap& windowPicture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // One character laid out alone in the label's font (its fallback font
    // where the font has none): glyphs placed on a baseline at its ascent.
    struct Glyph {
        QList<QGlyphRun> runs;
        qreal ascent = 0;
        qreal descent = 0;
        qreal advance = 0;
    };
    const Glyph& glyph(QChar character);

    QString m_text;
    QPixmap m_backdrop;
    QHash<QChar, Glyph> m_glyphs;
};

}  // namespace velmora::ui
