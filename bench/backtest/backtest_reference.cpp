// backtest_reference PLAN PERIODS WINDOW HISTORY.csv: the text the plan box
// holds after the plan manager rebuilds PLAN over the WINDOW newest draws of
// the file (0: all of them), written the plain way: the whole history as
// draw records, newest first, and PlanManager::rebuild.

#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "base/text_value.h"
#include "board/plan_board.h"
#include "board/plan_box.h"
#include "board/plan_manager.h"
#include "engine/draw_csv.h"
#include "engine/message_sink.h"
#include "engine/plan_catalogue.h"

namespace {

using namespace velmora;

class ErrorSink : public MessageSink {
public:
    void showMessage(const std::string& text) override { std::cerr << text << '\n'; }
};

class CapturedPlanBox : public PlanBox {
public:
    void setText(const std::string& value) override { text = value; }
    void moveCaretToEnd() override { }

    std::string text;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: backtest_reference PLAN PERIODS WINDOW HISTORY.csv\n";
        return 2;
    }
    const std::string plan = argv[1];
    const int periods = static_cast<int>(integerValue(argv[2]));
    const auto window = static_cast<std::size_t>(integerValue(argv[3]));

    std::ifstream in(argv[4], std::ios::binary);
    DrawCsvContent csv = readDrawCsv(in);
    if (!in.eof() || !csv.problems.empty()) {
        std::cerr << argv[4] << ": not a clean history file\n";
        return 2;
    }
    std::stable_sort(csv.rows.begin(), csv.rows.end(), [](const DrawCsvRow& a, const DrawCsvRow& b) {
        return integerValue(a.draw.period) < integerValue(b.draw.period);
    });
    std::vector<DrawRecord> history;
    history.reserve(csv.rows.size());
    for (auto it = csv.rows.rbegin(); it != csv.rows.rend(); ++it) {
        history.push_back(std::move(it->draw));
    }
    csv = DrawCsvContent();

    ErrorSink sink;
    PlanCatalogue catalogue(sink);
    PlanBoard board(catalogue);
    if (!board.addPlanByName(plan, plan, periods)) {
        std::cerr << "unknown plan name " << plan << '\n';
        return 2;
    }
    CapturedPlanBox box;
    PlanManager manager(board, history, window == 0 ? history.size() : window);
    manager.bind(box, plan);
    manager.rebuild(periods);
    std::cout << box.text << std::flush;
    return std::cout ? 0 : 2;
}
