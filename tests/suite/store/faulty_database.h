// A connection in front of another that fails one chosen step of the store's writes, as a disk that fills up
// at that moment would: the N-th step (each BEGIN, statement and COMMIT of a transaction, and each statement
// that writes on its own, counted together), or the first statement whose SQL holds a text (read or write).
// The step fails before it reaches the store, with the store's own error, and the plan fires once: a retry
// under the same plan goes through.
//
// While a FaultyConnections guard lives, every connection that the pool opens stands behind one, all on the same
// plan, so that a call that opens a second connection (a business object inside another) is counted whole.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "suite/store/database.h"

namespace torvane::suite {

class FaultPlan {
public:
    enum class Step { kBegin, kStatement, kCommit };

    [[nodiscard]] static std::shared_ptr<FaultPlan> AtStep(int n);
    [[nodiscard]] static std::shared_ptr<FaultPlan> AtStatement(std::string sqlPart);

    [[nodiscard]] bool Fired() const { return fired_; }
    // What failed, for the messages of a test: the step's SQL.
    [[nodiscard]] const std::string& FailedSql() const { return failedSql_; }

    // Counts the step of a write (or only looks at a read's SQL); raises the store's error when it is the
    // chosen one.
    void Take(Step step, std::string_view sql, const std::string& location, bool write = true);
    // No step fails any more, on a connection that outlives its guard either.
    void Disarm() { armed_ = false; }

private:
    enum class Rule { kNthStep, kStatementText };
    FaultPlan(Rule rule, int n, std::string sqlPart) : rule_(rule), n_(n), sqlPart_(std::move(sqlPart)) {}

    Rule rule_;
    int n_;
    std::string sqlPart_;
    int steps_ = 0;
    bool fired_ = false;
    bool armed_ = true;
    std::string failedSql_;
};

class FaultyDatabase final : public Database {
public:
    FaultyDatabase(std::unique_ptr<Database> inner, std::shared_ptr<FaultPlan> plan);

    Engine Kind() const override { return inner_->Kind(); }
    std::filesystem::path Folder() const override { return inner_->Folder(); }
    int32_t SchemaVersion() override;
    void SetSchemaVersion(int32_t version) override;
    bool HoldsTables() override;
    Query Prepare(std::string_view sql) override;
    void Execute(std::string_view sql) override;
    int Changes() const override { return inner_->Changes(); }
    bool Healthy() const override { return inner_->Healthy(); }
    void SendWithNextStatement(Query& query) override;
    std::optional<std::string> PersonRole() override;
    LoginRole ProvideLoginRole(const std::string& userName, const std::string& password) override;
    std::optional<StoreMark> Mark() override { return inner_->Mark(); }

private:
    class FaultyStatement;

    void Begin() override;
    void Commit() override;
    void Rollback() noexcept override;
    void ApplyBusyTimeout() override { inner_->SetBusyTimeout(BusyTimeoutMs()); }
    void BeginReadSnapshot() override;
    void EndReadSnapshot() noexcept override { inner_->EndSnapshot(); }
    // The connection behind takes this one's scope, which the pool and the sessions set on this one.
    void FollowScope();
    // Whether a statement run now is a step of a write.
    [[nodiscard]] bool Writes(std::string_view sql) const;

    std::unique_ptr<Database> inner_;
    std::shared_ptr<FaultPlan> plan_;
    bool inTransaction_ = false;
};

// Puts every connection that the pool opens behind a FaultyDatabase on the plan while it lives; the pool is
// emptied as it starts and ends, so that no connection of the calls in between escapes the plan, and the plan is
// disarmed as it ends, for a connection that a business object still holds.
class FaultyConnections {
public:
    explicit FaultyConnections(std::shared_ptr<FaultPlan> plan);
    ~FaultyConnections();
    FaultyConnections(const FaultyConnections&) = delete;
    FaultyConnections& operator=(const FaultyConnections&) = delete;

private:
    std::shared_ptr<FaultPlan> plan_;
};

}  // namespace torvane::suite
