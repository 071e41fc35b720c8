#pragma once

#include <QPlainTextEdit>

#include <string>

namespace velmora {
struct PlanTextChange;
}

namespace velmora::ui {

// The plan box. Its text only ever comes from the program: the keyboard can
// move the caret, select and copy (Ctrl+X copies too and leaves the text);
// every other key, paste, drop and the context menu are discarded.
class PlanEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit PlanEdit(QWidget* parent);

    // Replaces the whole text; planText() gives it back byte for byte (the
    // widget itself keeps line ends in its own form).
    void setPlanText(std::string text);
    // Changes only the lines the change names, in the widget and in
    // planText(), so that the work follows the change and not the text.
    // False, with nothing changed, when the text has too few lines for it,
    // or when the widget's paragraphs are not the text's lines (a line break
    // other than "\r\n", or bytes that are not UTF-8): the whole text must
    // then be set.
    bool changePlanText(const PlanTextChange& change);
    const std::string& planText() const { return m_planText; }
    void moveCaretToEnd();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::string m_planText;
    bool m_linesAreParagraphs = true;
};

}  // namespace velmora::ui
