/*
 * Packs a draw's numbers text into one 64-bit word when it is ten two-digit cars 01 to 10 joined
 * by commas, and keeps any other non-empty text as its own heap string. The constructor tries the
 * packed form first and falls back to the string. view rebuilds packed text into a caller's buffer
 * and hands stored text back directly. Equality compares the packed words unless either side holds
 * a string.
 */
#include "engine/numbers_text.h"

namespace velmora {
namespace {

constexpr std::size_t kCars = 10;

// 1..10 for "01".."09" and "10", 0 for anything else.
std::uint64_t usualCar(char tens, char ones)
{
    if (tens == '0' && ones >= '1' && ones <= '9') {
        return static_cast<std::uint64_t>(ones - '0');
    }
    return tens == '1' && ones == '0' ? 10 : 0;
}

}  // namespace

NumbersText::NumbersText(std::string_view text)
{
    if (text.empty()) {
        return;
    }
    if (text.size() == kUsualLength) {
        std::uint64_t cars = 0;
        bool usual = true;
        // Every car is at least 1, so a fully packed word is never 0, which lets 0 mean "not
        // packed". For example, "01,02,...,10" puts car 1 in bits 0 to 3 and car 10 (0xA) in bits
        // 36 to 39.
        for (std::size_t i = 0; i < kCars; ++i) {
            const std::size_t at = i * 3;
            const std::uint64_t car = usualCar(text[at], text[at + 1]);
            usual &= car != 0;
            if (i + 1 < kCars) {
                usual &= text[at + 2] == ',';
            }
            // Bits are ORed in even after a bad pair, but the word is kept only when every pair
            // and comma passed.
            cars |= car << (4 * i);
        }
        if (usual) {
            m_cars = cars;
            return;
        }
    }
    // This also takes a 29-character text that failed the packed check.
    m_other = std::make_unique<const std::string>(text);
}

NumbersText::NumbersText(const NumbersText& other)
    : m_cars(other.m_cars)
    , m_other(other.m_other ? std::make_unique<const std::string>(*other.m_other) : nullptr)
{
}

NumbersText& NumbersText::operator=(const NumbersText& other)
{
    if (this != &other) {
        // Copying first and then moving leaves *this untouched if the copy's allocation throws.
        NumbersText copy(other);
        *this = std::move(copy);
    }
    return *this;
}

std::string NumbersText::text() const
{
    // The string is built from the view before the local buffer goes out of scope.
    std::array<char, kUsualLength> buffer;
    return std::string(view(buffer));
}

std::string_view NumbersText::view(std::array<char, kUsualLength>& buffer) const
{
    if (m_other) {
        return *m_other;
    }
    if (m_cars == 0) {
        return {};
    }
    for (std::size_t i = 0; i < kCars; ++i) {
        const auto car = static_cast<unsigned>((m_cars >> (4 * i)) & 0xFu);
        const std::size_t at = i * 3;
        // Only car 10 has tens digit 1; its ones digit comes from 10 % 10, which is 0.
        buffer[at] = car == 10 ? '1' : '0';
        buffer[at + 1] = static_cast<char>('0' + car % 10);
        if (i + 1 < kCars) {
            buffer[at + 2] = ',';
        }
    }
    return std::string_view(buffer.data(), buffer.size());
}

bool operator==(const NumbersText& a, const NumbersText& b)
{
    if (a.m_other || b.m_other) {
        return a.m_other && b.m_other && *a.m_other == *b.m_other;
    }
    return a.m_cars == b.m_cars;
}

}  // namespace velmora
