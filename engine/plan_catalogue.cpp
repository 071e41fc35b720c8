/*
 * Turns a plan name into a configured prototype predictor. The name is tried against five
 * whole-text PCRE2 patterns in a fixed order, then against one literal name, and the first match
 * wins. The captured numbers are checked against the ten-car limits before the matching prototype
 * is configured. The patterns are compiled once, together with the catalogue. A pattern that fails
 * to compile throws logic_error. Every prototype is built on m_random, which the header declares
 * before the prototypes, so it exists before they take its reference.
 */
#include "engine/plan_catalogue.h"

// PCRE2 needs the code unit width defined before its header is included. A width of 8 selects the
// byte-oriented functions used with UTF-8 text.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "base/text_split.h"
#include "base/text_value.h"
#include "engine/bet_group_predictor.h"
#include "engine/number_pick_predictors.h"
#include "engine/two_way_predictor.h"

namespace velmora {
namespace {

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};

struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// A pattern that must match the whole text, anchored at both ends.
class WholeTextPattern {
public:
    explicit WholeTextPattern(const char* pattern)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        // PCRE2_ANCHORED together with PCRE2_ENDANCHORED makes a match cover the whole text, so
        // "冠军3胆x" does not match.
        m_code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
            PCRE2_UTF | PCRE2_ANCHORED | PCRE2_ENDANCHORED, &error, &offset, nullptr));
        if (!m_code) {
            PCRE2_UCHAR message[256];
            pcre2_get_error_message(error, message, sizeof message);
            throw std::logic_error(std::string("plan name pattern does not compile: ")
                + reinterpret_cast<const char*>(message));
        }
        // One match-data block, sized for the pattern's groups, is written by every call to match,
        // so match copies the groups out before it returns.
        m_matchData.reset(pcre2_match_data_create_from_pattern(m_code.get(), nullptr));
        if (!m_matchData) {
            throw std::bad_alloc();
        }
    }

    // The capture groups (group 1 first, an unset group empty), or none when
    // the text does not match as a whole. Text that is not valid UTF-8 never
    // matches.
    std::optional<std::vector<std::string>> match(const std::string& text) const
    {
        const int rc = pcre2_match(m_code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
            m_matchData.get(), nullptr);
        // A negative rc means no match or a matching error. Zero does not occur, because the block
        // is sized from the pattern.
        if (rc <= 0) {
            return std::nullopt;
        }
        std::uint32_t groupCount = 0;
        pcre2_pattern_info(m_code.get(), PCRE2_INFO_CAPTURECOUNT, &groupCount);
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_matchData.get());
        std::vector<std::string> groups;
        for (std::size_t g = 1; g <= groupCount; ++g) {
            // Groups numbered at or beyond rc were not set in this match. For example, the
            // optional periods group of "冠军3胆" comes back empty.
            const PCRE2_SIZE start = g < static_cast<std::size_t>(rc) ? ovector[2 * g] : PCRE2_UNSET;
            if (start == PCRE2_UNSET) {
                groups.emplace_back();
            } else {
                groups.push_back(text.substr(start, ovector[(2 * g) + 1] - start));
            }
        }
        return groups;
    }

private:
    std::unique_ptr<pcre2_code, CodeDeleter> m_code;
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> m_matchData;
};

// 冠, 亚, 季 for positions 1, 2, 3; 0 for anything else.
int placePosition(const std::string& place)
{
    if (place == "冠") {
        return 1;
    }
    if (place == "亚") {
        return 2;
    }
    if (place == "季") {
        return 3;
    }
    return 0;
}

// 单双 or 大小, as the name writes it.
TwoWayRule twoWayRule(const std::string& outcomes)
{
    // The positionTwoWay and sumTwoWay patterns allow only 单双 or 大小, so anything other than 单双
    // here is 大小.
    return outcomes == "单双" ? TwoWayRule::parity : TwoWayRule::size;
}

bool inCarRange(std::int64_t value)
{
    return value >= 1 && value <= kCarCount;
}

}  // namespace

struct PlanCatalogue::Patterns {
    // Group 3 (the periods written in the name) is captured but not read. The periods argument is
    // what gets passed on.
    WholeTextPattern banker {"(冠|亚|季)军(\\d+)胆(?:(\\d+)期)?"};
    // The sizes text needs at least two numbers joined by "*", and the last one is a single digit.
    WholeTextPattern betGroup {"前(\\d+)名((?:\\d+\\*)+\\d)注"};
    WholeTextPattern carPosition {"(\\d+)号车位置"};
    WholeTextPattern positionTwoWay {"(\\d+|冠|亚|季)(?:号|军)(单双|大小)(?:\\d+期)?"};
    WholeTextPattern sumTwoWay {"(冠亚)和值(单双|大小)"};
};

PlanCatalogue::PlanCatalogue(MessageSink& sink)
    : m_patterns(std::make_unique<Patterns>())
    , m_banker(std::make_unique<ChampionBankerPredictor>(m_random, sink))
    , m_betGroup(std::make_unique<BetGroupPredictor>(m_random, sink))
    , m_carPosition(std::make_unique<CarPositionPredictor>(m_random, sink))
    , m_twoWay(std::make_unique<TwoWayPredictor>(m_random, sink))
    , m_frontFive(std::make_unique<FrontFiveSinglePredictor>(m_random, sink))
{
}

PlanCatalogue::~PlanCatalogue() = default;

const Predictor* PlanCatalogue::selectPlanKind(
    const std::string& planName, const std::string& displayName, int periods)
{
    if (planName.empty()) {
        return nullptr;
    }

    if (const auto groups = m_patterns->banker.match(planName)) {
        // A banker count of 0 falls back to 3 bankers, and a count above 10 is refused. For
        // example, 冠军0胆 gives 3 bankers and 冠军12胆 gives none.
        std::int64_t bankerCount = integerValue((*groups)[1]);
        if (bankerCount == 0) {
            bankerCount = 3;
        }
        if (bankerCount > kCarCount) {
            return nullptr;
        }
        m_banker->configure(
            placePosition((*groups)[0]), static_cast<int>(bankerCount), displayName, periods);
        return m_banker.get();
    }

    if (const auto groups = m_patterns->betGroup.match(planName)) {
        // One group per leading position; the count before 名 is not used.
        const std::string& sizesText = (*groups)[1];
        const auto sizes = splitText(sizesText, "*");
        // For example, 前2名5*5注 splits into sizes {5, 5}, which pass both checks. A single size
        // above 10 rejects the whole name.
        if (sizes.size() > static_cast<std::size_t>(kCarCount)) {
            return nullptr;
        }
        for (const auto& size : sizes) {
            if (integerValue(size) > kCarCount) {
                return nullptr;
            }
        }
        m_betGroup->configure(1, sizesText, displayName);
        return m_betGroup.get();
    }

    if (const auto groups = m_patterns->carPosition.match(planName)) {
        const std::int64_t car = integerValue((*groups)[0]);
        if (!inCarRange(car)) {
            return nullptr;
        }
        // Every car-position plan picks five positions.
        m_carPosition->configure(static_cast<int>(car), 5, displayName, periods);
        return m_carPosition.get();
    }

    if (const auto groups = m_patterns->positionTwoWay.match(planName)) {
        // 冠, 亚 and 季 are read first and digits after them. For example, 11号单双 gives 11, which is
        // out of range and returns none.
        std::int64_t position = placePosition((*groups)[0]);
        if (position == 0) {
            position = integerValue((*groups)[0]);
        }
        if (!inCarRange(position)) {
            return nullptr;
        }
        m_twoWay->configure(twoWayRule((*groups)[1]), static_cast<int>(position), 1, displayName);
        return m_twoWay.get();
    }

    if (const auto groups = m_patterns->sumTwoWay.match(planName)) {
        // This passes 1 and 2 in the slots where a single-position plan passes its position and 1.
        m_twoWay->configure(twoWayRule((*groups)[1]), 1, 2, displayName);
        return m_twoWay.get();
    }

    if (planName == "前5独胆") {
        // The literal plan name becomes the display name, and the displayName and periods
        // arguments are not used.
        m_frontFive->configure(1, 5, planName);
        return m_frontFive.get();
    }

    return nullptr;
}

}  // namespace velmora
