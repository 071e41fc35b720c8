/*
 * Reads draws from the archive file for the record, opening it on first use and keeping it open
 * afterwards. Both reads go through archive(), which treats a missing file as an empty archive and
 * looks again on the next call, while a failure to open is passed on. newestDrawTime finds the
 * newest period and then that one draw's time. readDraws starts after afterPeriod, or later if
 * fromTime names a later first period, and hands each draw up to kLastPeriod to the callback.
 */
#include "record/archive_record_source.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "archive/draw_archive.h"

namespace velmora {

ArchiveRecordSource::ArchiveRecordSource(std::filesystem::path file) : m_file(std::move(file)) {}

ArchiveRecordSource::~ArchiveRecordSource() = default;

Result<DrawArchive*> ArchiveRecordSource::archive()
{
    if (!m_archive) {
        std::error_code error;
        // If the file's status cannot be read, the error_code form returns false, so that case is
        // also treated as no archive yet.
        if (!std::filesystem::exists(m_file, error)) {
            return static_cast<DrawArchive*>(nullptr);
        }
        Result<std::unique_ptr<DrawArchive>> opened = DrawArchive::open(m_file, ArchiveAccess::read);
        if (!opened) {
            return opened.failure();
        }
        // The archive is stored only once it has opened, so a failed open is retried on the next
        // read.
        m_archive = std::move(*opened);
    }
    return m_archive.get();
}

Result<std::optional<std::string>> ArchiveRecordSource::newestDrawTime()
{
    const Result<DrawArchive*> opened = archive();
    if (!opened) {
        return opened.failure();
    }
    if (*opened == nullptr) {
        return std::optional<std::string>();
    }
    DrawArchive& draws = **opened;
    const Result<std::optional<std::int32_t>> newest = draws.newestPeriod();
    if (!newest) {
        return newest.failure();
    }
    if (!*newest) {
        return std::optional<std::string>();
    }
    // A range of the single newest period with a limit of one fetches just the newest draw.
    const Result<std::vector<ArchivedDraw>> last = draws.draws(PeriodRange{**newest, **newest}, 1);
    if (!last) {
        return last.failure();
    }
    if (last->empty()) {
        return std::optional<std::string>();
    }
    return std::optional<std::string>(last->front().draw.drawTime);
}

Status ArchiveRecordSource::readDraws(const std::string& fromTime, std::int64_t afterPeriod,
                                      const std::function<void(const DrawRecord&)>& take)
{
    const Result<DrawArchive*> opened = archive();
    if (!opened) {
        return opened.failure();
    }
    if (*opened == nullptr || afterPeriod >= kLastPeriod) {
        return Done{};
    }
    DrawArchive& draws = **opened;
    // The maximum is taken in 64 bits before narrowing, so a negative afterPeriod starts at
    // kFirstPeriod.
    std::int32_t first = static_cast<std::int32_t>(std::max<std::int64_t>(afterPeriod + 1, kFirstPeriod));
    if (!fromTime.empty()) {
        const Result<std::optional<std::int32_t>> from = draws.firstPeriodFrom(fromTime);
        if (!from) {
            return from.failure();
        }
        // If no period starts at or after fromTime, there is nothing to read.
        if (!*from) {
            return Done{};
        }
        // Whichever start is later wins, so both afterPeriod and fromTime are respected.
        first = std::max(first, **from);
    }
    return draws.forEachDraw(PeriodRange{first, kLastPeriod}, [&take](const ArchivedDraw& draw) {
        take(draw.draw);
        return true;
    });
}

}  // namespace velmora
