/*
 * Keeps handshake tickets in a map from ticket to key, issue time and spent flag, with a deque
 * listing the tickets in order of issue. Both issue and redeem hold the mutex and first drop
 * too-old entries from the front of the deque; issue also trims the book to capacity from the
 * front. Redeem hands each key out once and keeps the spent entry, so a replay reads as Used
 * rather than Unknown.
 */
#include "drawserver/http/ticket_book.h"

#include "protocol/constants.h"

namespace velmora::drawserver {
namespace {

constexpr std::size_t kKeyLength = 16;

// Spent and expired tickets are remembered this long so that a late call is
// told which of the two it was; after that they count as unknown.
constexpr std::int64_t kRememberSeconds = 10 * 60;

}  // namespace

TicketBook::TicketBook(std::size_t capacity)
    : m_capacity(capacity > 0 ? capacity : 1)
{
}

IssuedTicket TicketBook::issue(std::int64_t now)
{
    const std::lock_guard lock(m_mutex);
    forgetOld(now);
    IssuedTicket issued;
    // A new ticket that collides with a remembered one is drawn again, so an entry is never
    // overwritten.
    do {
        issued.ticket = randomTicketText(m_random);
    } while (m_entries.count(issued.ticket) != 0);
    issued.key = randomKeyText(m_random, kKeyLength);
    m_entries.emplace(issued.ticket, Entry{issued.key, now, false});
    m_order.push_back(issued.ticket);
    // The oldest issued tickets are dropped first, from both the map and the deque.
    while (m_order.size() > m_capacity) {
        m_entries.erase(m_order.front());
        m_order.pop_front();
    }
    return issued;
}

Redemption TicketBook::redeem(std::string_view ticket, std::int64_t now)
{
    const std::lock_guard lock(m_mutex);
    forgetOld(now);
    Redemption result;
    const auto it = m_entries.find(std::string(ticket));
    if (it == m_entries.end()) {
        result.state = TicketState::Unknown;
    } else if (it->second.spent) {
        result.state = TicketState::Used;
    } else if (now - it->second.issuedAt > protocol::kTicketLifetimeSeconds) {
        result.state = TicketState::Expired;
    } else {
        result.state = TicketState::Valid;
        // The key is moved out and cleared, so it cannot be returned a second time.
        result.key = std::move(it->second.key);
        it->second.key.clear();
        it->second.spent = true;
    }
    return result;
}

std::size_t TicketBook::size() const
{
    const std::lock_guard lock(m_mutex);
    return m_entries.size();
}

void TicketBook::forgetOld(std::int64_t now)
{
    while (!m_order.empty()) {
        const auto it = m_entries.find(m_order.front());
        // The sweep stops at the first entry still within kRememberSeconds, and entries behind it
        // stay even if older. A ticket no longer in the map is just popped.
        if (it != m_entries.end() && now - it->second.issuedAt <= kRememberSeconds) {
            break;
        }
        if (it != m_entries.end()) {
            m_entries.erase(it);
        }
        m_order.pop_front();
    }
}

}  // namespace velmora::drawserver
