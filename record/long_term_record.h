#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "board/chance_figures.h"

namespace velmora {

// The draws the record is taken over: those of the last 7 or 30 days, the
// day of the newest draw kept and the days before it, or every draw kept.
enum class RecordSpan { lastWeek, lastMonth, all };

inline constexpr std::array<RecordSpan, 3> kRecordSpans{RecordSpan::lastWeek, RecordSpan::lastMonth,
                                                        RecordSpan::all};

// 7, 30, or 0 for every draw.
int recordSpanDays(RecordSpan span);
// 近7天, 近30天, 全部.
std::string recordSpanText(RecordSpan span);

// A day as a count of days from 1970-01-01; a draw whose time does not start
// with a date has none.
inline constexpr std::int64_t kUnknownDay = std::numeric_limits<std::int64_t>::min();

// The day of a draw time "YYYY-MM-DD HH:MM:SS" (the date alone will do).
std::int64_t drawDay(const std::string& drawTime);
// "2026-12-01"; "日期不明" for kUnknownDay.
std::string dayText(std::int64_t day);

// The lines of one plan that a day's draws closed: each line counts on the
// date of the draw that closed it (for a line closed across a gap, the first
// draw after the gap).
struct RecordDay {
    std::int64_t day = kUnknownDay;
    int lines = 0;
    int hits = 0;
    double chanceSum = 0.0;  // the lines' window chances added up

    double rate() const;
    double chanceRate() const;
};

// The range of rates chance alone keeps the observed rate in, 95 % of the
// time, after some closed lines.
struct RateBand {
    double low = 0.0;
    double high = 0.0;
};

// See the definition for how the band is worked out.
RateBand chanceBand(double chanceRate, int lines);

// The observed rate after a number of closed lines, beside chance.
struct RatePoint {
    int lines = 0;
    double rate = 0.0;
    double chanceRate = 0.0;  // the mean window chance of those lines
    RateBand band;
};

// One plan's record over the draws: its figures against chance, the rate
// after each closed line and the lines of each day.
struct PlanRecord {
    std::string name;
    ChanceFigures figures;  // without the chance of every line
    // Oldest first: after every closed line, or, over many lines, after
    // evenly spaced ones; the last point is after the last closed line.
    std::vector<RatePoint> curve;
    std::vector<RecordDay> days;  // oldest first, days that closed a line
};

inline constexpr int kMaxCurvePoints = 600;

// The record of every plan followed, replayed over the draws of a span.
struct LongTermRecord {
    RecordSpan span = RecordSpan::all;
    int periods = 3;
    int draws = 0;  // the draws of the span, those the plans pass over included
    std::string firstPeriod;
    std::string lastPeriod;
    std::string firstTime;
    std::string lastTime;
    std::vector<PlanRecord> plans;
};

// "近30天：共8640期，1130001 至 1138640（2026-12-01 09:00 至 2026-12-31 08:55）",
// or that the archive holds no draw of the span.
std::string recordRangeText(const LongTermRecord& record);

// The range, then for every plan its name and its figures as
// velmora-backtest --report prints them. Lines are joined by "\r\n".
std::string longTermRecordText(const LongTermRecord& record);

}  // namespace velmora
