#include "record/long_term_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/calendar.h"

namespace velmora {

namespace {

// "2026-12-01 09:05:00" as "2026-12-01 09:05"; other texts as they are.
std::string minuteText(const std::string& drawTime)
{
    return drawTime.size() == 19 && drawTime[16] == ':' ? drawTime.substr(0, 16) : drawTime;
}

bool digits(const std::string& text, std::size_t from, std::size_t count, int& value)
{
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

int recordSpanDays(RecordSpan span)
{
    switch (span) {
    case RecordSpan::lastWeek:
        return 7;
    case RecordSpan::lastMonth:
        return 30;
    case RecordSpan::all:
        break;
    }
    return 0;
}

std::string recordSpanText(RecordSpan span)
{
    const int days = recordSpanDays(span);
    return days == 0 ? "全部" : "近" + std::to_string(days) + "天";
}

std::int64_t drawDay(const std::string& drawTime)
{
    int year = 0;
    int month = 0;
    int day = 0;
    if (drawTime.size() < 10 || drawTime[4] != '-' || drawTime[7] != '-' || !digits(drawTime, 0, 4, year)
        || !digits(drawTime, 5, 2, month) || !digits(drawTime, 8, 2, day)
        || (drawTime.size() > 10 && drawTime[10] != ' ') || !isValidDateTime(year, month, day, 0, 0, 0)) {
        return kUnknownDay;
    }
    return daysFromCivil(year, month, day);
}

std::string dayText(std::int64_t day)
{
    if (day == kUnknownDay) {
        return "日期不明";
    }
    const CivilDate date = civilFromDays(day);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(date.year), date.month, date.day);
    return text;
}

double RecordDay::rate() const
{
    return lines > 0 ? static_cast<double>(hits) / lines : 0.0;
}

double RecordDay::chanceRate() const
{
    return lines > 0 ? chanceSum / lines : 0.0;
}

// The hits chance alone gives over n lines are a sum of n draws of a coin,
// each line's coin with its own window chance c (a Poisson binomial). Its
// rate has the mean chance m as mean and a variance of sum c(1 - c) / n²,
// which is never more than m(1 - m) / n, the variance had every line the
// mean chance; the chances of one plan's lines differ little, so the two are
// close. The band is the normal approximation of the rate with the larger
// variance: m ± z·sqrt(m(1 - m) / n), cut to 0..1. Erring wide, chance keeps
// the rate inside it at least 95 % of the time (as far as the normal
// approximation holds, which it does poorly for the first few lines only).
// It is also exactly the range of observed rates whose Wilson interval holds
// the chance rate, so the curve leaves the band just when the record's
// verdict says the plan differs from chance. The band holds for each number
// of lines taken alone, not for the whole curve at once.
RateBand chanceBand(double chanceRate, int lines)
{
    if (lines <= 0) {
        return {chanceRate, chanceRate};
    }
    const double half = kWilsonZ * std::sqrt(std::max(0.0, chanceRate * (1.0 - chanceRate)) / lines);
    return {std::max(0.0, chanceRate - half), std::min(1.0, chanceRate + half)};
}

std::string recordRangeText(const LongTermRecord& record)
{
    const std::string span = recordSpanText(record.span);
    if (record.draws == 0) {
        return span + "：开奖存档中还没有开奖";
    }
    return span + "：共" + std::to_string(record.draws) + "期，" + record.firstPeriod + " 至 " + record.lastPeriod
        + "（" + minuteText(record.firstTime) + " 至 " + minuteText(record.lastTime) + "）";
}

std::string longTermRecordText(const LongTermRecord& record)
{
    std::string text = "长期战绩 " + recordRangeText(record) + "，公式期数 " + std::to_string(record.periods);
    for (const PlanRecord& plan : record.plans) {
        text += "\r\n\r\n【" + plan.name + "】\r\n" + chanceFiguresText(plan.figures);
    }
    return text;
}

}  // namespace velmora
