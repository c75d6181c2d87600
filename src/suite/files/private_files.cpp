#include "suite/files/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include <fmt/format.h>

#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

namespace fs = std::filesystem;

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes the bytes into a file opened with O_EXCL, mode 0600 whatever the umask, and syncs it; on failure the
// file goes and errno tells why.
bool FillNewFile(const fs::path& path, int fd, std::span<const uint8_t> bytes) {
    Fd file(fd);
    if (::fchmod(file.Get(), 0600) == 0 && WriteAll(file.Get(), bytes) && ::fsync(file.Get()) == 0) return true;
    const int error = errno;
    ::unlink(path.c_str());
    errno = error;
    return false;
}

void SyncFolder(const fs::path& folder) {
    const Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0) ::fsync(fd.Get());
}

}  // namespace

void RaiseWriteError(const fs::path& path, int error) {
    if (error == ENOSPC || error == EDQUOT) throw StoreError(StoreFault::kDiskFull, {path.string()});
    throw StoreError(StoreFault::kWriteFailed, {path.string(), std::strerror(error)});
}

void MakePrivateFolder(const fs::path& folder) {
    std::error_code ignored;
    if (folder.empty() || fs::is_directory(folder, ignored)) return;
    if (folder.has_parent_path() && folder.parent_path() != folder) MakePrivateFolder(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) != 0) {
        if (errno == EEXIST && fs::is_directory(folder, ignored)) return;
        RaiseWriteError(folder, errno);
    }
    // A umask may take bits from the owner too; the folder is the owner's to use.
    ::chmod(folder.c_str(), 0700);
}

void WritePrivateFile(const fs::path& path, std::span<const uint8_t> bytes) {
    static std::mt19937_64 random{std::random_device{}()};
    const fs::path folder = FolderOf(path);
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temporary = folder / fmt::format(".{}.{:016x}.part", path.filename().string(), random());
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) RaiseWriteError(path, errno);
    }
    if (fd < 0) RaiseWriteError(path, EEXIST);
    if (!FillNewFile(temporary, fd, bytes)) RaiseWriteError(path, errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        RaiseWriteError(path, error);
    }
    SyncFolder(folder);
}

void WritePrivateFile(const fs::path& path, std::string_view text) {
    WritePrivateFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool WriteNewPrivateFile(const fs::path& path, std::span<const uint8_t> bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        RaiseWriteError(path, errno);
    }
    if (!FillNewFile(path, fd, bytes)) RaiseWriteError(path, errno);
    return true;
}

bool WriteNewPrivateFile(const fs::path& path, std::string_view text) {
    return WriteNewPrivateFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

int OpenPrivateAppend(const fs::path& path) {
    const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    Fd fd(::open(path.c_str(), flags | O_CREAT | O_EXCL, 0600));
    if (fd.Get() >= 0) {
        ::fchmod(fd.Get(), 0600);
        return fd.Release();
    }
    if (errno != EEXIST) RaiseWriteError(path, errno);
    Fd existing(::open(path.c_str(), flags));
    if (existing.Get() < 0) {
        if (errno == ELOOP) throw StoreError(StoreFault::kLinkRefused, {path.string()});
        RaiseWriteError(path, errno);
    }
    struct stat info {};
    if (::fstat(existing.Get(), &info) != 0) RaiseWriteError(path, errno);
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) throw StoreError(StoreFault::kNotOwnFile, {path.string()});
    return existing.Release();
}

Bytes ReadFileAtMost(const fs::path& path, uint64_t limit) {
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0)
        throw StoreError(StoreFault::kReadFailed, {path.string(), std::strerror(errno)});
    if (!S_ISREG(info.st_mode)) throw StoreError(StoreFault::kNotAFile, {path.string()});
    if (static_cast<uint64_t>(info.st_size) > limit)
        throw StoreError(StoreFault::kTooLarge, {path.string(), std::to_string(info.st_size), std::to_string(limit)});
    Bytes bytes(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw StoreError(StoreFault::kReadFailed, {path.string(), std::strerror(errno)});
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace torvane::suite
