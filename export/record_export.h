#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/draw_record.h"

namespace velmora {

class DrawSession;
class SaveDialog;
class UserDialogs;
struct Plan;

// The draw history as a history file that velmora-backtest and
// velmora-server --import read: RFC 4180 CSV, UTF-8, the header
// "tag,period,draw_time,numbers,seed_base", one draw per line, oldest first,
// lines ending in CRLF.
std::string historyCsv(const std::vector<DrawRecord>& newestFirst);

// Every line of every plan, plan by plan, oldest line first, as CSV with the
// header "plan,periods,start,end,prediction,state,checked": state is "hit",
// "missed" or "waiting", checked the period of the last draw verified
// against the line (empty while none). The columns are the first of
// velmora-backtest --csv.
std::string planRecordsCsv(const std::vector<const Plan*>& plans);

// The plans of the session, in board order.
std::vector<const Plan*> plansOf(const DrawSession& session);

// How many of the newest draws a replay must take to give the plan as it
// stands: the draws from its first line on. 0 when it has no line.
std::size_t replayedDraws(const std::vector<DrawRecord>& newestFirst, const Plan& plan);

// Writes the whole file or, on failure, leaves what was there and says why.
bool writeExportFile(const std::filesystem::path& path, const std::string& bytes, std::string& whyNot);

// The export buttons: ask where through the save dialog, write the file and
// say what was written (or why not). Nothing happens without a save dialog.
void exportHistory(const DrawSession& session, UserDialogs& dialogs, SaveDialog* saveDialog);
void exportPlanRecords(const DrawSession& session, UserDialogs& dialogs, SaveDialog* saveDialog);

}  // namespace velmora
