#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

namespace velmora::testing {

// An input stream that gives `head`, then `fill` over and over: endlessly,
// as /dev/zero does, or up to `size` bytes in all, as a huge file would,
// without holding them. served() tells how far a reader went. A reader that
// takes more than kBudget bytes fails there (the stream goes bad) rather
// than grow for gigabytes.
class RepeatingInput : public std::istream {
public:
    static constexpr std::uint64_t kEndless = UINT64_MAX;
    static constexpr std::uint64_t kBudget = std::uint64_t(64) << 20;

    RepeatingInput(std::string head, char fill, std::uint64_t size = kEndless);
    ~RepeatingInput() override;

    std::uint64_t served() const;

private:
    class Buffer;
    std::unique_ptr<Buffer> m_buffer;
};

}  // namespace velmora::testing
