#include "suite/objects/kept_catalogue.h"

#include <mutex>
#include <optional>
#include <unordered_set>

#include "platform/automation/process_state.h"
#include "suite/objects/template_catalogue.h"

namespace torvane::suite {
namespace {

// What was answered, for which store and company, at which version of the catalogues.
struct Answered {
    std::string location;
    std::string companyNum;
    int64_t version = 0;

    [[nodiscard]] bool For(const Database& database, const std::string& company, int64_t now) const {
        return version == now && location == database.Location() && companyNum == company;
    }
};

struct KeptList {
    Answered answered;
    ParsedFilter filter;
    std::string orderBy;
    std::shared_ptr<const Recordset::Rows> rows;
};

struct KeptIds {
    Answered answered;
    std::shared_ptr<const std::unordered_set<int32_t>> ids;
};

struct KeptState {
    std::mutex mutex;
    std::optional<KeptList> list;
    std::optional<KeptIds> ids;
};

KeptState& Kept() {
    static KeptState state;
    return state;
}

const ProcessState kKeptState([] {
    KeptState& kept = Kept();
    std::lock_guard lock(kept.mutex);
    kept.list.reset();
    kept.ids.reset();
});

}  // namespace

std::shared_ptr<Recordset> KeptTemplateList(Database& database, const std::string& companyNum,
                                            const ParsedFilter& filter, const std::string& orderBy) {
    const int64_t version = database.CatalogueVersion();
    KeptState& kept = Kept();
    {
        std::lock_guard lock(kept.mutex);
        if (kept.list && kept.list->answered.For(database, companyNum, version) && kept.list->filter == filter &&
            kept.list->orderBy == orderBy)
            return std::make_shared<Recordset>(kept.list->rows);
    }
    auto rows = ListTemplates(database, companyNum, filter, orderBy);
    std::lock_guard lock(kept.mutex);
    kept.list = KeptList{{database.Location(), companyNum, version}, filter, orderBy, rows->SharedRows()};
    return rows;
}

bool CatalogueHolds(Database& database, const std::string& companyNum, int32_t rptGroupId) {
    const int64_t version = database.CatalogueVersion();
    KeptState& kept = Kept();
    std::shared_ptr<const std::unordered_set<int32_t>> ids;
    {
        std::lock_guard lock(kept.mutex);
        if (kept.ids && kept.ids->answered.For(database, companyNum, version)) ids = kept.ids->ids;
    }
    if (!ids) {
        auto read = std::make_shared<std::unordered_set<int32_t>>();
        auto query = database.Prepare("SELECT FRptGroupID FROM catalogue WHERE FCompanyNum = ?1");
        query.Bind(1, companyNum);
        while (query.Next()) read->insert(static_cast<int32_t>(query.Int(0)));
        ids = read;
        std::lock_guard lock(kept.mutex);
        kept.ids = KeptIds{{database.Location(), companyNum, version}, ids};
    }
    return ids->contains(rptGroupId);
}

}  // namespace torvane::suite
