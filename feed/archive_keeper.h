#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/draw_record.h"

namespace velmora {

class Clock;
class DrawArchive;

// What keeping draws in the archive has to tell the user.
struct ArchiveNews {
    // Draws written this time.
    int added = 0;
    // Texts for the user, each kind said once a run: a file set aside, a
    // file that cannot be used, a draw that disagrees with the archive.
    std::vector<std::string> messages;
};

// The program's archive as the draw feed's worker keeps it: opened at the
// first use (a damaged or foreign file set aside, see
// DrawArchive::openSettingAside), each batch stored in one transaction. A
// file that cannot be opened or written is said once and the program goes
// on without it; draws that another program's long write kept out are tried
// again with the next batch. Used by one thread at a time.
class ArchiveKeeper {
public:
    ArchiveKeeper(std::filesystem::path file, const Clock& clock);
    ~ArchiveKeeper();
    ArchiveKeeper(const ArchiveKeeper&) = delete;
    ArchiveKeeper& operator=(const ArchiveKeeper&) = delete;

    const std::filesystem::path& file() const { return m_file; }

    // Stores the draws, in any order, with any kept back before.
    ArchiveNews keep(std::span<const DrawRecord> draws);
    // The archive's newest period; none while it is empty or cannot be used.
    std::optional<std::int32_t> newestPeriod(ArchiveNews& news);

private:
    bool ready(ArchiveNews& news);
    void giveUp(const std::string& why, ArchiveNews& news);

    std::filesystem::path m_file;
    const Clock& m_clock;
    std::unique_ptr<DrawArchive> m_archive;
    bool m_givenUp = false;
    bool m_conflictTold = false;
    bool m_busyTold = false;
    std::vector<DrawRecord> m_keptBack;
};

}  // namespace velmora
