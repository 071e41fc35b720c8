#include "shell/ui/window/plan_edit.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <optional>
#include <string_view>

#include "base/utf8.h"
#include "board/plan_box.h"

namespace velmora::ui {

namespace {

bool movesCaret(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// True when the widget makes one paragraph of each line: the text is UTF-8
// whose only paragraph breaks are "\r\n" (Qt also breaks at a lone "\r" or
// "\n", at U+2029 and at its frame marks U+FDD0 and U+FDD1), and without a
// byte order mark, which Qt may drop.
bool linesAreParagraphs(std::string_view text)
{
    constexpr std::string_view kOtherBreaks[] = {"\xE2\x80\xA9", "\xEF\xB7\x90", "\xEF\xB7\x91", "\xEF\xBB\xBF"};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            if (i + 1 == text.size() || text[i + 1] != '\n') {
                return false;
            }
            ++i;
        } else if (c == '\n') {
            return false;
        } else if ((c & 0xF0) == 0xE0) {
            for (std::string_view other : kOtherBreaks) {
                if (text.substr(i, other.size()) == other) {
                    return false;
                }
            }
        }
    }
    return isValidUtf8(text);
}

// Whether a text can be cut at the byte offset: not inside a character nor
// between the two bytes of a line end.
bool cutsCleanly(std::string_view text, std::size_t at)
{
    if (at == 0 || at >= text.size()) {
        return true;
    }
    const auto c = static_cast<unsigned char>(text[at]);
    return (c & 0xC0) != 0x80 && !(text[at - 1] == '\r' && c == '\n');
}

// The length of a text in the widget: UTF-16 units, a line end counting one.
int widgetLength(std::string_view text)
{
    int lineEnds = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) {
        ++lineEnds;
    }
    return static_cast<int>(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).size()) - lineEnds;
}

}  // namespace

PlanEdit::PlanEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    setUndoRedoEnabled(false);
}

void PlanEdit::setPlanText(std::string text)
{
    m_planText = std::move(text);
    m_linesAreParagraphs = linesAreParagraphs(m_planText);
    setPlainText(QString::fromStdString(m_planText));
}

bool PlanEdit::changePlanText(const PlanTextChange& change)
{
    const std::optional<PlanTextCut> cut = findPlanTextCut(m_planText, change);
    if (!cut || !m_linesAreParagraphs || !linesAreParagraphs(change.text)) {
        return false;
    }
    // Only what differs between the old end and the new one is replaced, so
    // that the widget lays out again no more than the lines that changed.
    const std::string_view before = std::string_view(m_planText).substr(cut->replacedFrom);
    const std::string_view after = change.text;
    std::size_t same = 0;
    while (same < before.size() && same < after.size() && before[same] == after[same]) {
        ++same;
    }
    while (!cutsCleanly(before, same) || !cutsCleanly(after, same)) {
        --same;
    }
    std::size_t sameEnd = 0;
    while (sameEnd < before.size() - same && sameEnd < after.size() - same
           && before[before.size() - 1 - sameEnd] == after[after.size() - 1 - sameEnd]) {
        ++sameEnd;
    }
    while (!cutsCleanly(before, before.size() - sameEnd) || !cutsCleanly(after, after.size() - sameEnd)) {
        --sameEnd;
    }
    const std::string_view removed = before.substr(same, before.size() - same - sameEnd);
    const std::string_view inserted = after.substr(same, after.size() - same - sameEnd);

    // Two separate edits, the end first: one edit over both would make the
    // widget lay out every line between them again.
    QTextDocument& document = *this->document();
    QTextCursor cursor(&document);
    if (!removed.empty() || !inserted.empty()) {
        const int lines = static_cast<int>(change.replacedLines);
        const int start = lines == 0 ? document.characterCount() - 1
                                     : document.findBlockByNumber(document.blockCount() - lines).position();
        const int from = start + widgetLength(before.substr(0, same));
        cursor.setPosition(from);
        cursor.setPosition(from + widgetLength(removed), QTextCursor::KeepAnchor);
        cursor.insertText(QString::fromUtf8(inserted.data(), static_cast<qsizetype>(inserted.size())));
    }
    if (change.droppedLines > 0) {
        cursor.setPosition(0);
        cursor.setPosition(document.findBlockByNumber(static_cast<int>(change.droppedLines)).position(),
                           QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    applyPlanTextChange(m_planText, change);
    return true;
}

void PlanEdit::moveCaretToEnd()
{
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void PlanEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        copy();
        event->accept();
        return;
    }
    if (movesCaret(event)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PlanEdit::showEvent(QShowEvent* event)
{
    QPlainTextEdit::showEvent(event);
    // Text set while hidden was laid out without the final viewport.
    if (textCursor().atEnd())
        moveCaretToEnd();
    else
        ensureCursorVisible();
}

// A read-only box that lets the mouse select still takes input-method
// text, so it is dropped here.
void PlanEdit::inputMethodEvent(QInputMethodEvent* event)
{
    event->accept();
}

void PlanEdit::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}

}  // namespace velmora::ui
