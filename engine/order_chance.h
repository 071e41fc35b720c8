#pragma once

#include <functional>
#include <optional>
#include <span>

#include "engine/draw_numbers.h"

namespace velmora {

// A verdict on one draw: true when the draw verifies a prediction.
using DrawVerdict = std::function<bool(const DrawNumbers&)>;

// The chances below are shares of the 10! finishing orders, every order
// equally likely, with each car written as draws write it (01 to 10). They are
// counted exactly, by trying only the orders of the cars the verdict reads.

// For a verdict that reads only the cars in the given positions (1..10; others
// are ignored, repeats count once): every arrangement of distinct cars in
// those positions is tried once, the other positions holding the remaining
// cars in ascending order.
double chanceOverPositions(std::span<const int> positions, const DrawVerdict& hits);

// For a verdict that reads only where one car finishes: the car is tried in
// each of the ten positions. A car outside 1..10 is in no draw, so the verdict
// is asked once, about the cars in ascending order.
double chanceOverCarPlaces(int car, const DrawVerdict& hits);

// The entry of a ten-car draw that positionValue reads for a position: the
// position itself for 1..10, counted from the end for -10..-1, none for 0
// (the empty text) and outside the draw.
std::optional<int> drawPosition(int position);

}  // namespace velmora
