// Which store a workbook of the workspace belongs to. One workspace serves every store the person logs in to,
// so a workbook opened from one store carries that store in its mark, and what writes it into a store, or
// reads a store on its behalf, first makes sure that the session is on that same store.
#pragma once

#include <filesystem>

#include "host/workspace.h"

namespace torvane::host {

// The store of the session that this process published.
[[nodiscard]] StoreOrigin SessionOrigin();
// Refuses, naming both stores, a workbook that was opened from another store than the session's. A workbook
// whose mark names no store (opened by an earlier version) is taken as it always was.
void RequireSessionStore(const Workspace& workspace, const std::filesystem::path& path);

}  // namespace torvane::host
