/*
 * Backs RepeatingInput with a streambuf that makes its bytes on demand in one reused 64 KiB chunk.
 * This lets a reader be fed endless or gigabyte-sized input without any of it being stored.
 */
#include "support/repeating_input.h"

#include <algorithm>
#include <stdexcept>
#include <streambuf>
#include <vector>

namespace velmora::testing {

class RepeatingInput::Buffer : public std::streambuf {
public:
    Buffer(std::string head, char fill, std::uint64_t size)
        : m_head(std::move(head))
        , m_fill(fill)
        , m_size(size)
        , m_chunk(std::size_t(64) << 10)
    {
    }

    // m_served counts every byte put into chunks; subtracting the bytes still unread in the get
    // area gives how far the reader actually got.
    std::uint64_t served() const { return m_served - static_cast<std::uint64_t>(egptr() - gptr()); }

protected:
    int_type underflow() override
    {
        if (m_served >= m_size) {
            return traits_type::eof();
        }
        // Throwing here is what makes the stream go bad: istream's input functions catch an
        // exception from the buffer and set badbit.
        if (m_served >= kBudget) {
            throw std::length_error("read past the test's budget");  // the stream turns bad
        }
        std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(m_chunk.size(), m_size - m_served));
        std::size_t at = 0;
        // The chunk starts with whatever part of head lies at this offset. With a 3-byte head, the
        // first chunk is those 3 bytes and then 65533 fill bytes; later chunks are all fill.
        while (at < count && m_served + at < m_head.size()) {
            m_chunk[at] = m_head[static_cast<std::size_t>(m_served + at)];
            ++at;
        }
        std::fill(m_chunk.begin() + static_cast<std::ptrdiff_t>(at), m_chunk.begin() + static_cast<std::ptrdiff_t>(count),
            m_fill);
        m_served += count;
        setg(m_chunk.data(), m_chunk.data(), m_chunk.data() + count);
        return traits_type::to_int_type(m_chunk.front());
    }

private:
    std::string m_head;
    char m_fill;
    std::uint64_t m_size;
    std::uint64_t m_served = 0;
    std::vector<char> m_chunk;
};

RepeatingInput::RepeatingInput(std::string head, char fill, std::uint64_t size)
    : std::istream(nullptr)
    , m_buffer(std::make_unique<Buffer>(std::move(head), fill, size))
{
    rdbuf(m_buffer.get());
}

RepeatingInput::~RepeatingInput() = default;

std::uint64_t RepeatingInput::served() const
{
    return m_buffer->served();
}

}  // namespace velmora::testing
