// A small suite for the tests of the embedded suite: a parent company (00) and two members (01, 02), the
// currencies RMB (1), USD (2), HKD (3) and the placeholder "*" (9), a monthly (M01), quarterly (Q01) and daily
// (D01) template in every company's catalogue, and four users, logged in: "keeper" of 01 with every right,
// "viewer" of 01 with the view right only, "chief" of the parent and "sibling" of 02, each with every right.
// The fixture is parameterised by the store's engine, so that each test runs on the SQLite file and on the
// PostgreSQL server alike (TORVANE_ON_BOTH_ENGINES). The store is built once and copied for each test, with
// its key file, so that the costly password hashing runs once: per test program for the file, per test run
// for the server (a template database of the run's throwaway cluster, which CREATE DATABASE copies).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/automation/variant.h"
#include "suite/objects/host_link.h"
#include "suite/store/database.h"

namespace torvane::testing {

// A folder of its own under the system's temporary directory, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A stored workbook whose first sheet holds the label in A1, the same in the current form (.xlsx), and the
// label of stored content (empty for anything else).
Bytes StoredContent(const std::string& label);
Bytes XlsxContent(const std::string& label);
std::string LabelOf(const Variant& storedContent);

inline constexpr int32_t kMonthlyId = 1, kQuarterlyId = 2, kDailyId = 3;
inline constexpr int32_t kRmb = 1, kUsd = 2, kHkd = 3, kPlaceholder = 9;

// One save of company 01's monthly report in RMB through the session object, as the component makes it.
void SaveThroughSession(const std::string& props, int32_t year, int32_t period, const Bytes& content);

// Resets every process-wide state that the suite and the component keep, and registers the suite with a new
// link to the host.
void ResetSuiteProcess();
// The link that the suite is registered with: the host's choices, what the suite found.
suite::HostLinkRef& HostLink();

// "sqlite" and "postgresql", for the names of the parameterised tests.
std::string EngineName(const ::testing::TestParamInfo<suite::Engine>& info);

// Runs every TEST_P of the fixture on both engines.
#define TORVANE_ON_BOTH_ENGINES(Fixture)                                                                       \
    INSTANTIATE_TEST_SUITE_P(Engines, Fixture,                                                                 \
                             ::testing::Values(::torvane::suite::Engine::Sqlite, ::torvane::suite::Engine::Postgresql), \
                             ::torvane::testing::EngineName)

class SuiteTest : public ::testing::TestWithParam<suite::Engine> {
protected:
    // A test of the server engine is skipped with a notice where the server programs are missing; a fixture
    // that extends SetUp returns when IsSkipped().
    void SetUp() override;
    void TearDown() override;
    [[nodiscard]] bool OnServer() const { return GetParam() == suite::Engine::Postgresql; }

    // Publishes the session string as the process's, as a login does.
    static void Publish(const std::string& propsString);

    TempDir dir;
    std::string store;         // the location of the test's own copy of the store: a path or a server location
    std::string database;      // on the server, the name of that copy
    std::string keeperProps;   // session strings of the users for that copy
    std::string viewerProps;
    std::string chiefProps;
    std::string siblingProps;
};

}  // namespace torvane::testing
