/*
 * Works out exact hit chances by trying every relevant finishing order rather than sampling.
 * OrderWalk recurses over the chosen positions and places each unused car in each of them. It
 * fills the other positions with the leftover cars in ascending order, writes the draw as car
 * texts and asks the verdict. The share of hits among all orders tried is the chance.
 * chanceOverCarPlaces does the same for one car moved through all ten places. drawPosition maps
 * signed positions onto 1..10.
 */
#include "engine/order_chance.h"

#include <algorithm>
#include <array>
#include <vector>

namespace velmora {
namespace {

struct OrderCount {
    long long orders = 0;
    long long hits = 0;

    double share() const { return orders == 0 ? 0.0 : static_cast<double>(hits) / static_cast<double>(orders); }
};

class OrderWalk {
public:
    OrderWalk(std::vector<int> positions, const DrawVerdict& verdict)
        : m_positions(std::move(positions))
        , m_verdict(verdict)
        , m_draw(kCarCount)
    {
        for (int car = 1; car <= kCarCount; ++car) {
            // The ten car texts are built once here, so finish only copies strings for each order.
            m_texts[static_cast<std::size_t>(car)] = carNumberText(car);
        }
    }

    OrderCount run()
    {
        place(0);
        return m_count;
    }

private:
    void place(std::size_t index)
    {
        if (index == m_positions.size()) {
            finish();
            return;
        }
        // Positions are 1-based and draw slots are 0-based. With two chosen positions the walk
        // tries 10 × 9 = 90 orders.
        const auto slot = static_cast<std::size_t>(m_positions[index] - 1);
        for (int car = 1; car <= kCarCount; ++car) {
            if (m_used[static_cast<std::size_t>(car)]) {
                continue;
            }
            // The car is marked and placed before recursing and released afterwards, so the next
            // candidate sees the state as it was before.
            m_used[static_cast<std::size_t>(car)] = true;
            m_placed[slot] = car;
            place(index + 1);
            m_placed[slot] = 0;
            m_used[static_cast<std::size_t>(car)] = false;
        }
    }

    // The positions nobody chose take the cars left over, smallest first.
    void finish()
    {
        int next = 1;
        for (std::size_t slot = 0; slot < static_cast<std::size_t>(kCarCount); ++slot) {
            int car = m_placed[slot];
            if (car == 0) {
                // Exactly as many cars are unused as slots are empty, so next never runs past car
                // 10.
                while (m_used[static_cast<std::size_t>(next)]) {
                    ++next;
                }
                car = next++;
            }
            m_draw[slot] = m_texts[static_cast<std::size_t>(car)];
        }
        ++m_count.orders;
        if (m_verdict(m_draw)) {
            ++m_count.hits;
        }
    }

    std::vector<int> m_positions;
    const DrawVerdict& m_verdict;
    DrawNumbers m_draw;
    std::array<std::string, kCarCount + 1> m_texts;
    std::array<bool, kCarCount + 1> m_used {};
    std::array<int, kCarCount> m_placed {};
    OrderCount m_count;
};

}  // namespace

double chanceOverPositions(std::span<const int> positions, const DrawVerdict& hits)
{
    // Out-of-range positions and repeats are dropped. For example, {1, 1, 12} becomes {1}, which
    // gives 10 orders.
    std::vector<int> chosen;
    for (int position : positions) {
        if (position >= 1 && position <= kCarCount
            && std::find(chosen.begin(), chosen.end(), position) == chosen.end()) {
            chosen.push_back(position);
        }
    }
    return OrderWalk(std::move(chosen), hits).run().share();
}

double chanceOverCarPlaces(int car, const DrawVerdict& hits)
{
    DrawNumbers draw(kCarCount);
    // A car outside 1..10 can take no place, so one ascending draw decides, and the result is
    // either 0 or 1.
    if (car < 1 || car > kCarCount) {
        for (int position = 1; position <= kCarCount; ++position) {
            draw[static_cast<std::size_t>(position - 1)] = carNumberText(position);
        }
        return hits(draw) ? 1.0 : 0.0;
    }
    OrderCount count;
    for (int place = 1; place <= kCarCount; ++place) {
        // The other cars fill the remaining positions in ascending order.
        int other = 1;
        for (int position = 1; position <= kCarCount; ++position) {
            if (position == place) {
                draw[static_cast<std::size_t>(position - 1)] = carNumberText(car);
                continue;
            }
            // The chosen car sits only at place, so other needs to skip it just once. For car 3 at
            // place 1 the draw reads 03,01,02,04,...,10.
            if (other == car) {
                ++other;
            }
            draw[static_cast<std::size_t>(position - 1)] = carNumberText(other++);
        }
        ++count.orders;
        if (hits(draw)) {
            ++count.hits;
        }
    }
    return count.share();
}

std::optional<int> drawPosition(int position)
{
    if (position >= 1 && position <= kCarCount) {
        return position;
    }
    // Counting from the end, -1 gives position 10 and -10 gives position 1.
    if (position < 0 && position >= -kCarCount) {
        return kCarCount + position + 1;
    }
    return std::nullopt;
}

}  // namespace velmora
