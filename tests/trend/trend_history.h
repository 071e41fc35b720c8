#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "engine/draw_csv.h"
#include "engine/draw_numbers.h"
#include "engine/draw_record.h"
#include "test_paths.h"

namespace velmora::testing {

// A draw with the given cars in positions 1 and 2 and the other eight cars
// after them in ascending order.
inline DrawRecord trendDraw(int period, int first, int second)
{
    std::vector<int> cars = {first, second};
    for (int car = 1; car <= kCarCount; ++car) {
        if (car != first && car != second) {
            cars.push_back(car);
        }
    }
    return {"PK10", std::to_string(period), "2026-12-01 09:" + std::to_string(10 + period % 50) + ":00",
        drawNumbersText(cars), period};
}

inline DrawRecord drawWithNumbers(int period, const std::string& numbers)
{
    return {"PK10", std::to_string(period), "2026-12-01 10:00:00", numbers, period};
}

// data/sample-history.csv, oldest first as the file holds it.
inline std::vector<DrawRecord> sampleHistoryOldestFirst()
{
    std::ifstream in(VELMORA_DATA_DIR "/sample-history.csv", std::ios::binary);
    std::vector<DrawRecord> draws;
    for (const DrawCsvRow& row : readDrawCsv(in).rows) {
        draws.push_back(row.draw);
    }
    return draws;
}

}  // namespace velmora::testing
