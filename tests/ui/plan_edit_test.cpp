/*
 * Tests PlanEdit, the widget that shows a plan's text read-only. It must hold the program's bytes
 * unchanged (planText) while showing CRLF line ends as LF, and it must turn away every way of
 * editing (keys, input method, cut, context menu) while still copying. Changes arrive as
 * PlanTextChange edits that drop lines from the front and replace lines at the end. The fixture
 * shows a sized window with a two-line plan and puts a known text on the clipboard, so a test can
 * check that the text is untouched and that the clipboard changes only on copy. EditBox connects
 * the widget to a real PlanManager so draws can drive it one by one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <random>
#include <vector>

#include "board/plan_board.h"
#include "board/plan_box.h"
#include "board/plan_manager.h"
#include "board/plan_statistics.h"
#include "engine/plan_catalogue.h"
#include "shell/ui/window/plan_edit.h"
#include "support/fake_server_access.h"
#include "support/recording_message_sink.h"
#include "ui_test_support.h"

namespace velmora::ui {
namespace {

// Two CRLF-ended lines, so planText can be compared byte for byte and toPlainText in its LF form.
const std::string kPlan = "733391→733393期 冠军单双【单】 733392期→中\r\n733394→733396期 冠军单双【双】 等开\r\n";

class PlanEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        edit.resize(530, 488);
        edit.setPlanText(kPlan);
        edit.show();
        edit.activateWindow();
        edit.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
        shownText = edit.toPlainText();
        // Set after the text is shown, so a test can tell a copy from no copy.
        QGuiApplication::clipboard()->setText(QStringLiteral("剪贴板原有内容"));
    }

    // Selects the first `count` characters with the keyboard.
    void selectFromStart(int count)
    {
        // Ctrl+Home, then one Shift+Right per character, so counts are in characters: the arrow in
        // the plan counts as one.
        QTest::keyClick(&edit, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < count; ++i)
            QTest::keyClick(&edit, Qt::Key_Right, Qt::ShiftModifier);
    }

    void expectTextUnchanged()
    {
        EXPECT_EQ(edit.toPlainText(), shownText);
        EXPECT_EQ(edit.planText(), kPlan);
    }

    PlanEdit edit{nullptr};
    QString shownText;
};

TEST_F(PlanEditTest, KeepsTheProgramsTextByteForByte)
{
    EXPECT_EQ(edit.planText(), kPlan);
    // The only difference between the shown text and the plan is each CRLF turned into LF.
    EXPECT_EQ(shownText, QString::fromStdString(kPlan).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST_F(PlanEditTest, TypingAndEditingKeysChangeNothing)
{
    // Key, modifiers and the character the keyboard sends with it.
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    };
    // Each key follows a three-character selection, so any key that deleted or replaced a
    // selection, or inserted its text, would change the text.
    const Key keys[] = {
        {Qt::Key_A, Qt::NoModifier, "a"},           {Qt::Key_7, Qt::NoModifier, "7"},
        {Qt::Key_Space, Qt::NoModifier, " "},       {Qt::Key_Return, Qt::NoModifier, "\r"},
        {Qt::Key_Tab, Qt::NoModifier, "\t"},        {Qt::Key_Backspace, Qt::NoModifier, "\b"},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f"},   {Qt::Key_V, Qt::ControlModifier, "\x16"},
        {Qt::Key_Insert, Qt::ShiftModifier, ""},    {Qt::Key_Z, Qt::ControlModifier, "\x1a"},
        {Qt::Key_Y, Qt::ControlModifier, "\x19"},   {Qt::Key_K, Qt::ControlModifier, "\x0b"},
        {Qt::Key_A, Qt::ControlModifier, "\x01"},   {Qt::Key_Backspace, Qt::ControlModifier, ""},
    };
    for (const Key& key : keys) {
        selectFromStart(3);
        // The event carries the character the keyboard would send, so a widget that inserted event
        // text would show it.
        QTest::sendKeyEvent(QTest::Click, &edit, key.key, QString::fromLatin1(key.text), key.modifiers);
        SCOPED_TRACE(QKeySequence(key.key | key.modifiers).toString().toStdString());
        expectTextUnchanged();
    }
    // Key_unknown with a character models text with no key code, such as CJK characters from a
    // layout.
    for (const QChar c : QStringLiteral("hello 你好"))
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    expectTextUnchanged();
    // Ctrl+V, Shift+Insert and the other keys must have left the clipboard alone.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("剪贴板原有内容"));
}

TEST_F(PlanEditTest, InputMethodTextIsDiscarded)
{
    QInputMethodEvent event;
    // A committed input method string inserts text in an editable widget; here it must be dropped.
    event.setCommitString(QStringLiteral("输入法文字"));
    QApplication::sendEvent(&edit, &event);
    expectTextUnchanged();
}

TEST_F(PlanEditTest, CtrlCCopiesTheSelection)
{
    selectFromStart(6);
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    // The first six characters are the first period number.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("733391"));
    expectTextUnchanged();
}

TEST_F(PlanEditTest, CutCopiesAndLeavesTheText)
{
    selectFromStart(9);
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    // Nine characters: six digits, the arrow and two more digits.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("733391→73"));
    expectTextUnchanged();
    // Cut copies but keeps the selection, so it can be cut again.
    EXPECT_TRUE(edit.textCursor().hasSelection());

    // Shift+Delete is the other cut key; a new clipboard text first shows that it copies again.
    QGuiApplication::clipboard()->setText(QStringLiteral("其他"));
    QTest::keyClick(&edit, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("733391→73"));
    expectTextUnchanged();
}

TEST_F(PlanEditTest, RightClickOpensNoMenu)
{
    // Should a menu open anyway, close it so the test cannot hang.
    bool menuSeen = false;
    // Polls every 20 ms for a popup while waitUntil, whose condition is never true, runs the event
    // loop for 100 ms.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuSeen = true;
            popup->close();
        }
    });
    guard.start(20);
    const QPoint at(40, 40);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit.viewport()->mapToGlobal(at));
    QApplication::sendEvent(edit.viewport(), &event);
    testing::waitUntil([] { return false; }, 100);
    EXPECT_FALSE(menuSeen);
    EXPECT_EQ(edit.findChildren<QMenu*>().size(), 0);
}

TEST_F(PlanEditTest, MoveCaretToEndShowsTheLastLine)
{
    std::string longPlan;
    for (int i = 0; i < 200; ++i)
        longPlan += std::to_string(733000 + i) + "期 冠军单双【单】 等开\r\n";
    edit.setPlanText(longPlan);
    edit.moveCaretToEnd();
    EXPECT_TRUE(edit.textCursor().atEnd());
    EXPECT_GT(edit.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(edit.verticalScrollBar()->value(), edit.verticalScrollBar()->maximum());
}

// The plan box as the plan manager sees it, without the tabs.
class EditBox : public PlanBox {
public:
    explicit EditBox(PlanEdit& edit) : m_edit(edit) {}
    void setText(const std::string& text) override
    {
        // Counts whole-text replacements, so the draw test can bound how often the manager sends
        // the whole text instead of a change.
        ++wholeTexts;
        m_edit.setPlanText(text);
    }
    // Hands back the widget's own answer, so a change the widget refuses reaches the manager as
    // false.
    bool changeText(const PlanTextChange& change) override { return m_edit.changePlanText(change); }
    void moveCaretToEnd() override { m_edit.moveCaretToEnd(); }

    int wholeTexts = 0;

private:
    PlanEdit& m_edit;
};

// What the widget shows of a text: its line ends in the widget's own form.
QString widgetText(const std::string& text)
{
    // The same CRLF-to-LF form the fixture checks against the plan.
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

TEST_F(PlanEditTest, DrawsChangeOnlyTheEndAndLeaveTheTextAWholeSetWouldGive)
{
    velmora::testing::RecordingMessageSink sink;
    PlanCatalogue catalogue{sink};
    PlanBoard board{catalogue};
    ASSERT_TRUE(board.addPlanByName("前2名5*5注", "前2名5*5注", 3));  // the name form: a prediction below the lines
    std::vector<DrawRecord> draws;
    for (int period = 90000; period < 90400; ++period)
        draws.push_back(velmora::testing::makeDraw(period));
    // From rend() - 30 to rend() runs draws[29] down to draws[0], so history holds periods 90029
    // to 90000, newest first, and next = 30 picks up the following draw.
    std::vector<DrawRecord> history(draws.rend() - 30, draws.rend());  // newest first
    PlanManager manager(board, history);
    EditBox box(edit);
    manager.bind(box, "前2名5*5注");
    manager.rebuild(3);

    // The widget's own record of each edit: how much of its text it replaced.
    int largestEdit = 0;
    // contentsChange reports the characters removed and added by each edit; the largest sum within
    // one draw bounds how much text the manager rewrote.
    QObject::connect(edit.document(), &QTextDocument::contentsChange, &edit,
                     [&largestEdit](int, int removed, int added) { largestEdit = std::max(largestEdit, removed + added); });
    // A fixed seed gives the same rebuilds, gaps and line caps on every run.
    std::mt19937 random(17);
    std::size_t next = 30;
    for (int step = 0; step < 120 && next < draws.size(); ++step) {
        std::string what = "the next draw";
        // Roll 0 (one in twenty) rebuilds with 1 to 3; roll 1 skips 1 to 4 draws, which never
        // enter history; roll 2 caps the board at 12 lines; every other roll just takes the next
        // draw.
        const unsigned roll = random() % 20;
        if (roll == 0) {
            what = "a rebuild";
            manager.rebuild(1 + int(random() % 3));
        } else {
            if (roll == 1) {
                what = "a draw after a gap";
                next += 1 + random() % 4;
            } else if (roll == 2) {
                what = "a draw with at most 12 lines kept";
                board.setMaxLines(12);
            }
            if (next >= draws.size())
                break;
            history.insert(history.begin(), draws[next]);
            largestEdit = 0;
            manager.onNewDraw(draws[next++]);
            // Any edit of 400 or more characters for a single draw fails the step.
            EXPECT_LT(largestEdit, 400) << step << ": " << what;
        }
        const std::string whole = planDisplayText(board, "前2名5*5注");
        // After every step both forms must equal what a whole setText of planDisplayText would
        // give, with the caret at the end.
        ASSERT_EQ(edit.planText(), whole) << step << ": " << what;
        ASSERT_EQ(edit.toPlainText(), widgetText(whole)) << step << ": " << what;
        EXPECT_TRUE(edit.textCursor().atEnd());
    }
    // Whole-text replacements should come only from rebuilds, and twelve is the most allowed over
    // the run.
    EXPECT_LE(box.wholeTexts, 12);  // the rebuilds'
    // Seed 17 is expected to reach roll 2, so the plan ends capped at twelve lines.
    EXPECT_EQ(board.plan(1).lineCount(), 12);
}

TEST_F(PlanEditTest, TextWhoseLinesAreNotItsParagraphsTakesNoChange)
{
    struct Case {
        const char* why;
        std::string text;
        std::string changed;
    };
    // In each case the text's lines cannot map one to one onto the widget's paragraphs, or the
    // change cannot; changePlanText must refuse and leave both forms as they were.
    const Case cases[] = {
        {"a lone line feed in the text", "a\nb\r\nc", "x"},
        {"a lone return in the text", "a\rb\r\nc", "x"},
        {"a paragraph separator in the text", "a\u2029b\r\nc", "x"},
        {"bytes that are not UTF-8", "a\xFF\r\nc", "x"},
        {"a lone line feed in the change", "a\r\nb", "x\ny"},
        {"too few lines for the change", "a\r\nb", ""},
    };
    for (const Case& c : cases) {
        edit.setPlanText(c.text);
        const QString shown = edit.toPlainText();
        // The first field is lines dropped from the front and the second is lines replaced at the
        // end; the empty change asks to replace 5 of 2 lines, and the others replace 1.
        EXPECT_FALSE(edit.changePlanText(PlanTextChange{0, c.changed.empty() ? 5u : 1u, c.changed})) << c.why;
        EXPECT_EQ(edit.planText(), c.text) << c.why;
        EXPECT_EQ(edit.toPlainText(), shown) << c.why;
    }
    // Characters of every width, cut where old and new first differ.
    edit.setPlanText("1期 冠军单双【单】 等开\r\n\r\n总计1期 😀");
    // Drops none and replaces all three lines with four: a new first line, a second plan line, the
    // empty line and the new total.
    ASSERT_TRUE(edit.changePlanText(PlanTextChange{0, 3, "1期 冠军单双【单】 1期→中\r\n2期 😀【双】 等开\r\n\r\n总计2期 😀"}));
    // Drops the first of the four lines and replaces the last three, leaving three lines.
    ASSERT_TRUE(edit.changePlanText(PlanTextChange{1, 3, "2期 😀【双】 2期→无\r\n\r\n总计1期 中😀"}));
    // 中 and 丢 share their first two bytes, 😀 and 🙀 their last.
    ASSERT_TRUE(edit.changePlanText(PlanTextChange{0, 1, "总计1期 丢🙀"}));
    EXPECT_EQ(edit.planText(), "2期 😀【双】 2期→无\r\n\r\n总计1期 丢🙀");
    EXPECT_EQ(edit.toPlainText(), widgetText(edit.planText()));
    // Three blocks: each CRLF maps to one paragraph break, the empty line included.
    EXPECT_EQ(edit.document()->blockCount(), 3);
}

}  // namespace
}  // namespace velmora::ui
