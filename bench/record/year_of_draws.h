/*
 * Supplies the record benchmarks with a fixed year of made-up draws and the nine example plans.
 * yearOfDraws builds its draws once per process, each a shuffle of the cars 1 to 10 from a
 * fixed-seed generator, so every run replays the same figures. YearSource hands the first m_count
 * of those draws to a record reader in order, skipping any whose period is not above the one asked
 * for. It reports the last of those draws as the newest time.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "base/text_value.h"
#include "engine/draw_numbers.h"
#include "engine/draw_record.h"
#include "record/record_replay.h"
#include "record/record_source.h"

// What the record's benchmarks replay: a year of made-up draws and the nine
// example plans.
namespace velmora::bench {

// A year of draws five minutes apart, as the lottery draws.
inline constexpr int kYearOfDraws = 365 * 288;

inline const char* const kNineKinds[] = {"冠军单双", "冠军大小", "5号单双", "冠亚和值单双", "冠亚和值大小", "冠军3胆",
                                  "3号车位置", "前2名5*5注", "前5独胆"};

// Each plan entry takes its kind text for both of its fields.
inline RecordPlans ninePlans()
{
    RecordPlans plans;
    for (const char* kind : kNineKinds) {
        plans.plans.push_back({kind, kind});
    }
    return plans;
}

// Consecutive draws from 2026-01-01 00:00, oldest first, from a fixed
// generator.
inline const std::vector<DrawRecord>& yearOfDraws()
{
    // Built on the first call only, so every benchmark in the process shares one copy.
    static const std::vector<DrawRecord> draws = [] {
        std::mt19937 generator(42);
        std::vector<DrawRecord> made;
        // Makes 1000 draws beyond the year, so a YearSource may be given any count up to
        // kYearOfDraws + 1000.
        made.reserve(kYearOfDraws + 1000);
        const std::int64_t firstDay = daysFromCivil(2026, 1, 1);
        for (int i = 0; i < kYearOfDraws + 1000; ++i) {
            int cars[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
            // Swaps position k with one of positions 0..k, from the end down, so the ten cars come
            // out in a shuffled order with each car once.
            for (int k = 9; k > 0; --k) {
                std::swap(cars[k], cars[generator() % static_cast<unsigned>(k + 1)]);
            }
            // Draw i falls i * 5 minutes after the first midnight; i = 300 gives minute 1500, so
            // day one after the first at 1500 % 1440 = 60 minutes, "2026-01-02 01:00:00".
            const std::int64_t minute = std::int64_t(i) * 5;
            const CivilDate date = civilFromDays(firstDay + minute / 1440);
            char time[32];
            std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d:00", static_cast<int>(date.year), date.month,
                          date.day, static_cast<int>(minute % 1440 / 60), static_cast<int>(minute % 60));
            // Periods count up by one from 1130001, so period order is time order; the last field
            // is drawn from 1 to 2000000000.
            made.push_back(DrawRecord{"PK10", std::to_string(1130001 + i), time, drawNumbersText(cars),
                                      static_cast<std::int32_t>(generator() % 2000000000u) + 1});
        }
        return made;
    }();
    return draws;
}

// The first `count` of the draws as the record reads them.
class YearSource : public RecordSource {
public:
    explicit YearSource(std::size_t count) : m_count(count) {}

    Result<std::optional<std::string>> newestDrawTime() override
    {
        // Expects m_count from 1 up to the number of draws made.
        return std::optional<std::string>(yearOfDraws()[m_count - 1].drawTime);
    }
    Status readDraws(const std::string&, std::int64_t afterPeriod,
                     const std::function<void(const DrawRecord&)>& take) override
    {
        const std::vector<DrawRecord>& draws = yearOfDraws();
        for (std::size_t i = 0; i < m_count; ++i) {
            // Compares the period text as an integer; an afterPeriod of 0 takes every draw, since
            // periods start at 1130001.
            if (integerValue(draws[i].period) > afterPeriod) {
                take(draws[i]);
            }
        }
        return Done{};
    }

private:
    std::size_t m_count;
};

}  // namespace velmora::bench
