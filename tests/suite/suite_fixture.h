// A small suite in a temporary folder for the tests of the embedded suite: a parent company (00) and a member
// (01), the currencies RMB (1), USD (2), HKD (3) and the placeholder "*" (9), a monthly (M01), quarterly (Q01)
// and daily (D01) template, and two users of the member, logged in: "keeper" with every right and "viewer"
// with the view right only. The store is built once and copied for each test, so that the costly password
// hashing runs once per test program.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/automation/variant.h"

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

// Resets every process-wide state that the suite and the component keep, and registers the suite.
void ResetSuiteProcess();

class SuiteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Publishes the session string as the process's, as a login does.
    static void Publish(const std::string& propsString);

    TempDir dir;
    std::string store;         // the test's own copy of the store
    std::string keeperProps;   // session strings of the two users for that copy
    std::string viewerProps;
};

}  // namespace torvane::testing
