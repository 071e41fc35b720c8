#include "base/file_replace.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace velmora {

bool replaceFileContents(const std::filesystem::path& path, const std::string& bytes, std::string& whyNot,
                         const char* temporarySuffix)
{
    std::filesystem::path temporary = path;
    temporary += temporarySuffix;
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) {
            whyNot = std::strerror(errno);
            return false;
        }
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file) {
            whyNot = "写入时出错";
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        whyNot = error.message();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}

}  // namespace velmora
