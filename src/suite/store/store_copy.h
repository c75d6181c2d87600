// Copies a whole store into another, between the engines or within one: SQLite to PostgreSQL when a group
// moves its store to a server, and back. The target is a new file, an empty database of a server, or a store
// without any data; the copy runs in one transaction on the target, so that an interrupted copy leaves it as
// empty as it was, and a second attempt starts again. Before the transaction commits, every table is read
// back from the target and compared with the source by its count of rows and a checksum over every row, and
// the stored workbooks by their count and a checksum of their bytes. Sessions are not copied: everyone logs
// in to the new store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace torvane::suite {

struct CopiedTable {
    std::string table;
    int64_t rows = 0;
    std::string checksum;  // hex, the same on source and target
};

struct StoreCopy {
    std::vector<CopiedTable> tables;
    int64_t workbooks = 0;  // template contents and stored reports
    std::string workbookChecksum;
};

// Copies the store at `from` into `to` (locations as the store pool takes them); fails, leaving the target
// as it was, when the target holds data, either store has a table that the copy does not know, or the
// copy read back differs from the source.
[[nodiscard]] StoreCopy CopyStore(const std::string& from, const std::string& to);

}  // namespace torvane::suite
