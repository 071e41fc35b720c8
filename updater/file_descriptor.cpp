/*
 * Owns a POSIX descriptor and closes it on destruction when it is non-negative.
 */
#include "updater/file_descriptor.h"

#include <unistd.h>

namespace velmora {

FileDescriptor::FileDescriptor(int fd)
    : m_fd(fd)
{
}

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

}  // namespace velmora
