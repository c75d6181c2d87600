#include "suite/store/faulty_database.h"

#include <cctype>
#include <mutex>
#include <utility>

#include "suite/store/store_error.h"
#include "suite/store/store_pool.h"

namespace torvane::suite {

std::shared_ptr<FaultPlan> FaultPlan::AtStep(int n) {
    return std::shared_ptr<FaultPlan>(new FaultPlan(Rule::kNthStep, n, {}));
}

std::shared_ptr<FaultPlan> FaultPlan::AtStatement(std::string sqlPart) {
    return std::shared_ptr<FaultPlan>(new FaultPlan(Rule::kStatementText, 0, std::move(sqlPart)));
}

void FaultPlan::Take(Step step, std::string_view sql, const std::string& location, bool write) {
    if (write) ++steps_;
    if (fired_ || !armed_) return;
    bool chosen = false;
    switch (rule_) {
        case Rule::kNthStep: chosen = write && steps_ == n_; break;
        case Rule::kStatementText:
            chosen = step == Step::kStatement && sql.find(sqlPart_) != std::string_view::npos;
            break;
    }
    if (!chosen) return;
    fired_ = true;
    failedSql_ = std::string(sql);
    throw StoreError(StoreFault::kDiskFull, {location});
}

// A statement whose run is a step: it fails where the engine's would, at its first step, before anything of it
// reaches the store.
class FaultyDatabase::FaultyStatement final : public Statement {
public:
    FaultyStatement(Query inner, FaultyDatabase& database, std::string_view sql)
        : inner_(std::move(inner)), database_(database), sql_(sql) {}

    Query& Inner() { return inner_; }

    void BindInt(int index, int64_t value) override { inner_.Bind(index, value); }
    void BindDouble(int index, double value) override { inner_.Bind(index, value); }
    void BindText(int index, std::string_view text) override { inner_.Bind(index, text); }
    void BindBlob(int index, const Bytes& blob) override { inner_.Bind(index, blob); }
    void BindNull(int index) override { inner_.BindNull(index); }
    bool Next() override {
        if (!ran_) {
            ran_ = true;
            database_.plan_->Take(FaultPlan::Step::kStatement, sql_, database_.Location(), database_.Writes(sql_));
        }
        return inner_.Next();
    }
    bool IsNull(int column) const override { return inner_.IsNull(column); }
    int64_t Int(int column) const override { return inner_.Int(column); }
    double Double(int column) const override { return inner_.Double(column); }
    std::string Text(int column) const override { return inner_.Text(column); }
    Bytes Blob(int column) const override { return inner_.Blob(column); }
    // The statement behind is released as this one is freed, right after.
    void Release() noexcept override {}

private:
    Query inner_;
    FaultyDatabase& database_;
    std::string sql_;
    bool ran_ = false;
};

FaultyDatabase::FaultyDatabase(std::unique_ptr<Database> inner, std::shared_ptr<FaultPlan> plan)
    : Database(inner->Location()), inner_(std::move(inner)), plan_(std::move(plan)) {
    SetBusyTimeout(inner_->BusyTimeoutMs());
    SetScope(inner_->Scope());
}

bool FaultyDatabase::Writes(std::string_view sql) const {
    if (inTransaction_) return true;
    const size_t start = sql.find_first_not_of(" \t\n");
    if (start == std::string_view::npos) return false;
    std::string word;
    for (size_t i = start; i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])); ++i)
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
    return word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "REPLACE";
}

void FaultyDatabase::FollowScope() {
    if (inner_->Scope() != Scope()) inner_->SetScope(Scope());
}

int32_t FaultyDatabase::SchemaVersion() {
    FollowScope();
    return inner_->SchemaVersion();
}

void FaultyDatabase::SetSchemaVersion(int32_t version) {
    FollowScope();
    inner_->SetSchemaVersion(version);
}

bool FaultyDatabase::HoldsTables() {
    FollowScope();
    return inner_->HoldsTables();
}

Query FaultyDatabase::Prepare(std::string_view sql) {
    FollowScope();
    Query inner = inner_->Prepare(sql);
    // A statement that writes ends the engine's snapshot; this connection's ends with it, as it would there.
    if (InSnapshot() && !inner_->InSnapshot()) EndSnapshot();
    return Query(std::make_unique<FaultyStatement>(std::move(inner), *this, sql));
}

void FaultyDatabase::Execute(std::string_view sql) {
    FollowScope();
    plan_->Take(FaultPlan::Step::kStatement, sql, Location(), Writes(sql));
    inner_->Execute(sql);
}

void FaultyDatabase::SendWithNextStatement(Query& query) {
    if (auto* faulty = dynamic_cast<FaultyStatement*>(&query.Underlying()))
        inner_->SendWithNextStatement(faulty->Inner());
}

std::optional<std::string> FaultyDatabase::PersonRole() { return inner_->PersonRole(); }

Database::LoginRole FaultyDatabase::ProvideLoginRole(const std::string& userName, const std::string& password) {
    return inner_->ProvideLoginRole(userName, password);
}

void FaultyDatabase::Begin() {
    FollowScope();
    plan_->Take(FaultPlan::Step::kBegin, "BEGIN", Location());
    inner_->Begin();
    inTransaction_ = true;
}

void FaultyDatabase::Commit() {
    plan_->Take(FaultPlan::Step::kCommit, "COMMIT", Location());
    inner_->Commit();
    inTransaction_ = false;
}

void FaultyDatabase::Rollback() noexcept {
    inTransaction_ = false;
    inner_->Rollback();
}

void FaultyDatabase::BeginReadSnapshot() {
    FollowScope();
    inner_->BeginSnapshot();
}

FaultyConnections::FaultyConnections(std::shared_ptr<FaultPlan> plan) : plan_(plan) {
    ResetStorePool();
    auto& pool = StorePool();
    std::lock_guard lock(pool.mutex);
    pool.decorate = [plan](std::unique_ptr<Database> database) -> std::unique_ptr<Database> {
        return std::make_unique<FaultyDatabase>(std::move(database), plan);
    };
}

FaultyConnections::~FaultyConnections() {
    plan_->Disarm();
    {
        auto& pool = StorePool();
        std::lock_guard lock(pool.mutex);
        pool.decorate = nullptr;
    }
    ResetStorePool();
}

}  // namespace torvane::suite
