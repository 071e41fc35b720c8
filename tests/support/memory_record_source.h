#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "base/text_value.h"
#include "engine/draw_numbers.h"
#include "engine/draw_record.h"
#include "record/record_source.h"

namespace velmora::testing {

// Draws kept in memory, in period order, that the test adds to while a
// record source reads them (from any thread).
class KeptDraws {
public:
    void add(const std::vector<DrawRecord>& draws)
    {
        std::lock_guard lock(m_mutex);
        m_draws.insert(m_draws.end(), draws.begin(), draws.end());
        std::stable_sort(m_draws.begin(), m_draws.end(), [](const DrawRecord& a, const DrawRecord& b) {
            return integerValue(a.period) < integerValue(b.period);
        });
    }
    std::vector<DrawRecord> all() const
    {
        std::lock_guard lock(m_mutex);
        return m_draws;
    }
    // What the record sources asked for: the after-period of each read.
    std::vector<std::int64_t> reads() const
    {
        std::lock_guard lock(m_mutex);
        return m_reads;
    }
    void noteRead(std::int64_t afterPeriod)
    {
        std::lock_guard lock(m_mutex);
        m_reads.push_back(afterPeriod);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<DrawRecord> m_draws;
    std::vector<std::int64_t> m_reads;
};

// A record source over kept draws.
class MemoryRecordSource : public RecordSource {
public:
    explicit MemoryRecordSource(std::shared_ptr<KeptDraws> draws) : m_draws(std::move(draws)) {}

    Result<std::optional<std::string>> newestDrawTime() override
    {
        const std::vector<DrawRecord> draws = m_draws->all();
        if (draws.empty()) {
            return std::optional<std::string>();
        }
        return std::optional<std::string>(draws.back().drawTime);
    }

    // As the archive reads a span: from the first draw whose time is at or
    // after fromTime on, in period order.
    Status readDraws(const std::string& fromTime, std::int64_t afterPeriod,
                     const std::function<void(const DrawRecord&)>& take) override
    {
        m_draws->noteRead(afterPeriod);
        bool inSpan = false;
        for (const DrawRecord& draw : m_draws->all()) {
            inSpan = inSpan || draw.drawTime >= fromTime;
            if (inSpan && integerValue(draw.period) > afterPeriod) {
                take(draw);
            }
        }
        return Done{};
    }

private:
    std::shared_ptr<KeptDraws> m_draws;
};

// "YYYY-MM-DD HH:MM:SS" of a minute counted from 2026-12-01 00:00.
inline std::string simulatedTime(std::int64_t minute)
{
    const CivilDate date = civilFromDays(daysFromCivil(2026, 12, 1) + minute / 1440);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:00", static_cast<int>(date.year), date.month, date.day,
                  static_cast<int>(minute % 1440 / 60), static_cast<int>(minute % 60));
    return text;
}

// Draws minutesApart apart (five minutes, as the lottery draws) from period
// firstPeriod at firstMinute (counted from 2026-12-01 00:00), oldest first,
// with random orders and seed bases from a fixed generator.
inline std::vector<DrawRecord> simulatedDraws(int count, std::int64_t firstPeriod, std::int64_t firstMinute,
                                              int minutesApart = 5, unsigned generatorSeed = 11)
{
    std::mt19937 generator(generatorSeed);
    std::vector<DrawRecord> draws;
    std::vector<int> cars(10);
    for (int i = 0; i < count; ++i) {
        std::iota(cars.begin(), cars.end(), 1);
        std::shuffle(cars.begin(), cars.end(), generator);
        const auto seedBase = static_cast<std::int32_t>(generator() % 2000000000u) + 1;
        draws.push_back(DrawRecord{"PK10", std::to_string(firstPeriod + i), simulatedTime(firstMinute + std::int64_t(minutesApart) * i),
                                   drawNumbersText(cars), seedBase});
    }
    return draws;
}

}  // namespace velmora::testing
