#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace velmora::ui {

// The countdown's text, written as a label writes it. The text changes
// every second while everything around it stays, so once the window hands
// over its picture (setBackdrop) the label paints the part of it under
// itself and a change repaints this label alone: nothing of the window
// behind it, and no layout of the window.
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

private:
    QString m_text;
    QPixmap m_backdrop;
};

}  // namespace velmora::ui
