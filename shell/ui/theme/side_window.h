#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <utility>

class QLabel;
class QTableView;
class QWidget;

namespace velmora::ui {

// The look the windows beside the main window share (the trend window, the
// record window): the program's icon, font and ink, bold captions, a muted
// status line and tables with the same rows and headers.

// Names the window and gives it the program's icon, font and ink.
void setUpSideWindow(QWidget& window, const QString& objectName, const QString& title);

// Shows a window (any of the program's), back from the taskbar if it was
// minimised, in front.
void bringToFront(QWidget& window);

// A bold caption over or beside a part of the window.
QLabel* caption(const QString& text, QWidget* parent);

// A label in the muted ink: what the window is doing, notes beside the
// figures.
QLabel* mutedLabel(const QString& objectName, QWidget* parent);

inline constexpr int kSideTableRowHeight = 22;

// Whether a table's rows can be chosen: a grid of fixed columns whose cells
// are only read, or a list whose rows are picked.
enum class TableRows { fixed, selectable };

// Read-only rows of one height, no row numbers, bold headers.
void styleTable(QTableView& table, TableRows rows);

// A side window made at its first need (opened, or told something), so that
// it costs the start nothing; `follow` runs once on the window made. Once the
// window is gone, get() gives nullptr and makes no other.
template <class Window>
class WindowOnDemand {
public:
    WindowOnDemand(std::function<Window*()> make, std::function<void(Window&)> follow)
        : m_make(std::move(make))
        , m_follow(std::move(follow))
    {
    }

    Window* get()
    {
        if (m_make) {
            m_window = std::exchange(m_make, nullptr)();
            if (m_window)
                m_follow(*m_window);
        }
        return m_window;
    }

    void open()
    {
        if (Window* window = get())
            window->openWindow();
    }

private:
    std::function<Window*()> m_make;
    std::function<void(Window&)> m_follow;
    QPointer<Window> m_window;
};

}  // namespace velmora::ui
