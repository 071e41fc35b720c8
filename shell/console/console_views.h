#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/plan_box.h"
#include "shell/main_view.h"
#include "shell/platform.h"
#include "shell/splash_controller.h"

namespace velmora {

class ConsoleTerminal;

// The main window on a terminal: the current draw and the countdown share the
// status line, each plan's text is printed whole under its name each time it
// changes, followed by its record against chance; history rows are printed
// as a block before the next output.
class ConsoleMainView : public MainView {
public:
    explicit ConsoleMainView(ConsoleTerminal& terminal);

    void setCountdownText(const std::string& text) override;
    void addHistoryRow(const std::string& period, const std::string& numbers) override;
    void showCurrentDraw(const std::string& periodLabel, const std::string& numbers) override;
    void setTitle(const std::string& text) override;
    void setCountdownRunning(bool running) override;
    void selectFormulaPeriodsIndex(int index) override;
    void setPeriodsPanelColor(std::uint32_t rgb) override;
    void clearHistoryRows() override;
    void openWebPage(const std::string& url) override;
    void showAndActivate() override;
    void destroyWindow() override;
    PlanBox& insertPlanTab(int index, const std::string& name) override;
    void removePlanTab(int index) override;
    void showPlanTab(int index) override;
    std::string planText() override;
    void showCopyTip(const std::string& text) override;
    void showTip(const std::string& text) override;
    // A terminal has no tab close buttons, so nothing to undo.
    void showUndoTip(const std::string& text) override;

    bool countdownRunning() const { return m_countdownRunning; }
    // The periods chosen in the list, 0 when none is.
    int formulaPeriods() const { return m_periodsIndex < 0 ? 0 : m_periodsIndex + 1; }
    bool destroyed() const { return m_destroyed; }
    int planCount() const { return static_cast<int>(m_planBoxes.size()); }
    // Prints the history rows added since the last output.
    void flushRows();

private:
    // Prints its whole text when it changes, however it was changed; the
    // figures, which the plan manager sets first, follow the text.
    class Box : public PlanBox {
    public:
        Box(ConsoleMainView& view, std::string name) : m_view(view), m_name(std::move(name)) {}
        void setText(const std::string& text) override;
        bool changeText(const PlanTextChange& change) override;
        void moveCaretToEnd() override {}
        void setFiguresText(const std::string& text) override { m_figures = text; }
        const std::string& text() const { return m_text; }

    private:
        void print();

        ConsoleMainView& m_view;
        std::string m_name;
        std::string m_text;
        std::string m_figures;
        std::string m_printed;
    };

    void updateStatus();

    ConsoleTerminal& m_terminal;
    std::vector<std::unique_ptr<Box>> m_planBoxes;
    int m_shownPlan = -1;
    std::string m_periodLabel;
    std::string m_numbers;
    std::string m_countdown;
    std::vector<std::pair<std::string, std::string>> m_pendingRows;  // oldest first
    int m_periodsIndex = -1;
    bool m_countdownRunning = false;
    bool m_destroyed = false;
};

class ConsoleSplash : public SplashController {
public:
    explicit ConsoleSplash(ConsoleTerminal& terminal) : m_terminal(terminal) {}
    bool show(const std::string& statusText) override;
    bool close() override;
    bool isOpen() const { return m_open; }

private:
    ConsoleTerminal& m_terminal;
    bool m_open = false;
};

// Message boxes as lines; the update prompt is answered with a line of input
// ("y" or "确定" for OK), or at once when assumeYes is set. No input (end of
// file) counts as Cancel.
class ConsoleDialogs : public UserDialogs {
public:
    using LineReader = std::function<std::optional<std::string>()>;

    ConsoleDialogs(ConsoleTerminal& terminal, bool assumeYes, LineReader readLine);
    void showMessage(const std::string& text) override;
    bool confirm(const std::string& text) override;

private:
    ConsoleTerminal& m_terminal;
    bool m_assumeYes;
    LineReader m_readLine;
};

// The terminal's clipboard, reached with the OSC 52 escape sequence, which
// terminal emulators (and tmux, screen, ssh sessions through them) hand to
// the desktop. Without a terminal on standard output there is none.
class ConsoleClipboard : public Clipboard {
public:
    explicit ConsoleClipboard(ConsoleTerminal& terminal) : m_terminal(terminal) {}
    bool setText(const std::string& text, std::string& whyNot) override;

private:
    ConsoleTerminal& m_terminal;
};

// Prints the address for the user to open; a terminal has no web pane.
class ConsoleUrlOpener : public UrlOpener {
public:
    explicit ConsoleUrlOpener(ConsoleTerminal& terminal) : m_terminal(terminal) {}
    bool open(const std::string& url) override;

private:
    ConsoleTerminal& m_terminal;
};

}  // namespace velmora
