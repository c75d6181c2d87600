// The workspace: the folder of the workbooks that the host has open, one .xlsx file each. The open-report
// list that the host hands the component is built from the properties of these files, so what the folder
// holds is what is open; closing a workbook takes its file away. Beside each workbook a hidden mark keeps
// the digest of its content as it was opened or last saved, so that a workbook with changes that were
// never stored is told from one whose closing loses nothing. The mark also names the store that the workbook
// came from, by its identity and as messages show it: one workspace serves every store, and a workbook goes
// back only to its own.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/report_properties.h"
#include "platform/automation/variant.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::host {

// The store a workbook was opened from.
struct StoreOrigin {
    std::string identity;  // the store's own (suite/objects/store_identity.h); empty when it had none
    std::string shown;     // its location as messages show it
};

struct OpenWorkbook {
    std::filesystem::path path;
    ReportProperties properties;
    std::string problem;  // why the file cannot be read as a workbook; empty when it can
    bool unsaved = false;  // its content differs from what was opened or last saved
};

class Workspace {
public:
    explicit Workspace(std::filesystem::path folder);

    // Every .xlsx file of the folder, by name; none when the folder does not exist yet.
    [[nodiscard]] std::vector<OpenWorkbook> Workbooks() const;
    // The open-report list: one row per workbook that holds a kind, (i, 0) its file name and (i, 1) the
    // entries kind, template name, template id, year, period and day. Empty when no workbook is open.
    [[nodiscard]] Variant OpenReportList() const;

    // Writes a newly opened workbook under a name made from its properties; a name that is taken gets a
    // number, so that no open workbook is ever overwritten. Returns the new file's path. The content counts
    // as saved: it is what was opened.
    [[nodiscard]] std::filesystem::path Add(const Bytes& content, const ReportProperties& properties,
                                            const StoreOrigin& origin);
    // The workbook of the workspace that FILE names (its file name, or a path to it); fails for anything
    // that is not a workbook file inside the folder.
    [[nodiscard]] std::filesystem::path Resolve(const std::string& file) const;
    // Replaces a workbook's content at once: readers see the old or the new file, never half of one.
    void Replace(const std::filesystem::path& path, const Bytes& content) const;
    // Takes the workbook and its mark away.
    void Remove(const std::filesystem::path& path) const;

    // Records content as the workbook's saved content; the store it came from stays.
    void MarkSaved(const std::filesystem::path& path, const Bytes& content) const;
    // The store the workbook came from; nothing for a workbook whose mark does not say (one opened by an
    // earlier version, or put into the folder by other means).
    [[nodiscard]] std::optional<StoreOrigin> OriginOf(const std::filesystem::path& path) const;
    // Whether the workbook differs from what was opened or last saved; true also when that is not known (a
    // file put into the folder by other means).
    [[nodiscard]] bool HasUnsavedChanges(const std::filesystem::path& path) const;

private:
    std::filesystem::path folder_;
};

[[nodiscard]] Bytes ReadFileBytes(const std::filesystem::path& path);
// The workbook that a file holds (or its content, read already); fails with a clear message for a file that
// is no .xlsx workbook.
[[nodiscard]] suite::Workbook ReadWorkbookFile(const std::filesystem::path& path);
[[nodiscard]] suite::Workbook WorkbookOf(const std::filesystem::path& path, const Bytes& content);

}  // namespace torvane::host
