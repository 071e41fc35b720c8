#pragma once

#include <filesystem>
#include <memory>

#include "record/record_source.h"

namespace velmora {

class DrawArchive;

// The draw archive as the record reads it: opened for reading on the
// record's worker, beside the program's own writer. An archive that does
// not exist yet holds no draws; it is looked for again at the next read.
class ArchiveRecordSource : public RecordSource {
public:
    explicit ArchiveRecordSource(std::filesystem::path file);
    ~ArchiveRecordSource() override;

    Result<std::optional<std::string>> newestDrawTime() override;
    Status readDraws(const std::string& fromTime, std::int64_t afterPeriod,
                     const std::function<void(const DrawRecord&)>& take) override;

private:
    // The open archive; none while there is no file. A file that cannot be
    // opened is a failure.
    Result<DrawArchive*> archive();

    std::filesystem::path m_file;
    std::unique_ptr<DrawArchive> m_archive;
};

}  // namespace velmora
