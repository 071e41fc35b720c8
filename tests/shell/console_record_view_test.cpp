/*
 * Tests the console record view, which prints the long-term record only when asked. Status text,
 * the record and failures that arrive before requestRecord print nothing. After a request, the
 * status and the first record or failure are printed once, and the view then reports it has
 * closed. Without events set, a request only prints that the program has not finished starting.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "record/long_term_record.h"
#include "shell/console/console_record_view.h"
#include "shell/console/console_terminal.h"
#include "support/recording_record_view.h"

namespace velmora::testing {
namespace {

// The text as a terminal prints it.
std::string printed(std::string text)
{
    // Every carriage return is removed, so CRLF text becomes the LF lines a terminal shows, and a
    // final newline is added.
    std::erase(text, '\r');
    return text + "\n";
}

LongTermRecord oneDrawRecord()
{
    // One draw and one plan with 3 periods is enough for longTermRecordText to produce a full
    // record.
    LongTermRecord record;
    record.draws = 1;
    record.firstPeriod = record.lastPeriod = "1130001";
    record.firstTime = record.lastTime = "2026-12-01 09:00:00";
    PlanRecord plan;
    plan.name = "冠军单双";
    plan.figures.periods = 3;
    record.plans.push_back(plan);
    return record;
}

TEST(ConsoleRecordView, PrintsEveryPlansRecordOverAllDrawsOnceForEachRequest)
{
    std::ostringstream out;
    ConsoleTerminal terminal(out, false);
    ConsoleRecordView view(terminal);
    RecordingRecordEvents events;
    view.setEvents(&events);
    const LongTermRecord record = oneDrawRecord();

    // Updates nobody asked for print nothing.
    view.setStatusText("正在重放近30天的开奖……");
    view.showRecord(record);
    view.showFailure("无法读取开奖存档：磁盘已满");
    EXPECT_EQ(out.str(), "");

    view.requestRecord();
    // A request first reports the span as 全部 and then the opening.
    EXPECT_EQ(events.calls, (std::vector<std::string>{"span 全部", "opened"}));
    view.setStatusText("正在重放全部的开奖……");
    view.showRecord(record);
    // The second record prints nothing, because the first one has already answered the request.
    view.showRecord(record);
    EXPECT_EQ(out.str(), "正在重放全部的开奖……\n" + printed(longTermRecordText(record)));
    EXPECT_EQ(events.calls.back(), "closed");

    out.str("");
    view.requestRecord();
    // The failure answers this request, so the record that follows is ignored and the view closes
    // again.
    view.showFailure("无法读取开奖存档：磁盘已满");
    view.showRecord(record);
    EXPECT_EQ(out.str(), "无法读取开奖存档：磁盘已满\n");
    EXPECT_EQ(events.calls.back(), "closed");
}

TEST(ConsoleRecordView, SaysSoBeforeTheProgramHasStarted)
{
    std::ostringstream out;
    ConsoleTerminal terminal(out, false);
    ConsoleRecordView view(terminal);
    // No events were set, so instead of asking for a record the view prints that the program has
    // not finished starting.
    view.requestRecord();
    EXPECT_EQ(out.str(), "长期战绩还不能显示：程序尚未启动完成\n");
}

}  // namespace
}  // namespace velmora::testing
