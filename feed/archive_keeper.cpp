/*
 * Keeps draws in the archive file for one run, opening it lazily through ready. Any failure other
 * than busy goes to giveUp, which drops the archive and its kept-back draws and turns every later
 * call into a no-op. A busy failure on store keeps the whole batch for the next keep. The busy
 * message and the conflict message are each pushed at most once per keeper.
 */
#include "feed/archive_keeper.h"

#include <utility>

#include "archive/draw_archive.h"
#include "base/utf8.h"

namespace velmora {

ArchiveKeeper::ArchiveKeeper(std::filesystem::path file, const Clock& clock)
    : m_file(std::move(file))
    , m_clock(clock)
{
}

ArchiveKeeper::~ArchiveKeeper() = default;

void ArchiveKeeper::giveUp(const std::string& why, ArchiveNews& news)
{
    // From here on m_givenUp makes ready refuse for good, so the archive is never reopened this
    // run.
    m_archive.reset();
    m_givenUp = true;
    m_keptBack.clear();
    news.messages.push_back("开奖档案无法使用：" + why + "。本次运行不再保存开奖。");
}

bool ArchiveKeeper::ready(ArchiveNews& news)
{
    if (m_archive) {
        return true;
    }
    if (m_givenUp) {
        return false;
    }
    Result<DrawArchive::Opened> opened = DrawArchive::openSettingAside(m_file, m_clock);
    if (!opened) {
        giveUp(opened.failure().text(), news);
        return false;
    }
    if (opened->setAside) {
        news.messages.push_back("开奖档案 " + pathText(m_file) + " 无法读取（" + opened->setAside->why + "），已改名为 "
            + pathText(opened->setAside->renamedTo.filename()) + " 保留，并新建了档案。");
    }
    m_archive = std::move(opened->archive);
    return true;
}

std::optional<std::int32_t> ArchiveKeeper::newestPeriod(ArchiveNews& news)
{
    if (!ready(news)) {
        return std::nullopt;
    }
    Result<std::optional<std::int32_t>> newest = m_archive->newestPeriod();
    if (!newest) {
        // A busy archive yields no period for now without giving up, so a later call can still
        // read it.
        if (!m_archive->lastFailureWasBusy()) {
            giveUp(newest.failure().text(), news);
        }
        return std::nullopt;
    }
    return *newest;
}

ArchiveNews ArchiveKeeper::keep(std::span<const DrawRecord> draws)
{
    ArchiveNews news;
    if (!ready(news)) {
        return news;
    }
    std::vector<DrawRecord> batch = std::move(m_keptBack);
    // A moved-from vector is left valid but unspecified, so it is cleared before it is reused.
    m_keptBack.clear();
    // Kept-back draws go ahead of the new ones in the single batch.
    batch.insert(batch.end(), draws.begin(), draws.end());
    Result<StoredDraws> stored = m_archive->store(batch);
    if (!stored) {
        if (!m_archive->lastFailureWasBusy()) {
            giveUp(stored.failure().text(), news);
            return news;
        }
        // Another program is writing a long batch: these go with the next.
        m_keptBack = std::move(batch);
        if (!m_busyTold) {
            m_busyTold = true;
            news.messages.push_back("开奖档案正被另一个程序写入（" + stored.failure().cause
                + "），这些开奖留待下一期一起保存。");
        }
        return news;
    }
    news.added = stored->added;
    if (!m_conflictTold && (!stored->conflicts.empty() || !stored->unusable.empty())) {
        m_conflictTold = true;
        // The message names the first conflict if there is one, or else the first unusable draw.
        // When there is more than one, it also gives the total of both: two conflicts and one
        // unusable draw report 3.
        const DrawRecord& first = stored->conflicts.empty() ? stored->unusable.front() : stored->conflicts.front().offered;
        const std::size_t count = stored->conflicts.size() + stored->unusable.size();
        news.messages.push_back("第" + first.period + "期" + (count > 1 ? "等" + std::to_string(count) + "期" : "")
            + (stored->conflicts.empty() ? "的期号无效" : "与开奖档案中已有的记录不一致（号码或种子不同）")
            + "，未写入档案；档案中的记录保持不变。");
    }
    return news;
}

}  // namespace velmora
