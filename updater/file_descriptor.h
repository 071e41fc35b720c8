#pragma once

namespace velmora {

// An open file descriptor, closed when this goes; -1 holds none.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd);
    ~FileDescriptor();

    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace velmora
