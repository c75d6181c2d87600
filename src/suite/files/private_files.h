// Files that only their owner may read: the store's neighbours (key file, exchange packages and their
// reasons), the host's workbooks and the trace. They hold every company's figures or secrets, so each is
// created with mode 0600 in folders of mode 0700 whatever the umask, is written under a fresh name and renamed
// into place (a reader sees the old or the new file whole, and a link planted at the name is replaced, never
// followed). Failures are raised as the codes of store_error.h (a full disk as kDiskFull), which the business
// objects and the host put into the person's language.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "platform/automation/variant.h"

namespace torvane::suite {

// Makes the folder, and every missing folder above it, with mode 0700; folders that exist stay as they are.
void MakePrivateFolder(const std::filesystem::path& folder);

// Writes the file whole, replacing one of that name.
void WritePrivateFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
void WritePrivateFile(const std::filesystem::path& path, std::string_view text);
// Writes a new file; false, and nothing written, when the name is taken.
[[nodiscard]] bool WriteNewPrivateFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
[[nodiscard]] bool WriteNewPrivateFile(const std::filesystem::path& path, std::string_view text);

// A descriptor to append to the file, which is made with mode 0600 when missing. Refuses a link, anything
// but a regular file, and a file of another user, so that a trace cannot be led into someone else's file.
[[nodiscard]] int OpenPrivateAppend(const std::filesystem::path& path);

// The whole file when it holds at most limit bytes; a larger one is refused by its size, before it is read.
[[nodiscard]] Bytes ReadFileAtMost(const std::filesystem::path& path, uint64_t limit);

// Raises the error of a failed write of the file from its errno: kDiskFull for a full disk or quota,
// otherwise kWriteFailed with the system's description.
[[noreturn]] void RaiseWriteError(const std::filesystem::path& path, int error);

}  // namespace torvane::suite
