#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velmora {

// A draw's numbers text, held in five bytes when it is written the usual way
// (ten car numbers 01 to 10 joined by ","), and as the text itself otherwise.
// Long histories keep one of these per draw and per plan line.
class NumbersText {
public:
    static constexpr std::size_t kUsualLength = 29;

    NumbersText() = default;
    explicit NumbersText(std::string_view text);

    NumbersText(const NumbersText& other);
    NumbersText& operator=(const NumbersText& other);
    NumbersText(NumbersText&&) noexcept = default;
    NumbersText& operator=(NumbersText&&) noexcept = default;

    // The text exactly as it was given.
    std::string text() const;
    // The text, written into `buffer` when it is held in the usual form.
    std::string_view view(std::array<char, kUsualLength>& buffer) const;

    bool empty() const { return m_cars == 0 && !m_other; }
    bool isUsualForm() const { return m_cars != 0; }

    friend bool operator==(const NumbersText& a, const NumbersText& b);

private:
    std::uint64_t m_cars = 0;                    // four bits a car, position 1 lowest; 0: not the usual form
    std::unique_ptr<const std::string> m_other;  // any other text but the empty one
};

}  // namespace velmora
