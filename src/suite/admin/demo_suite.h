// The demo suite: one store with a parent company and a member, three currencies and the "*" placeholder,
// five templates (monthly, quarterly, half-yearly, yearly, daily) with formulas, a CS_REF_F and an ITEM cell
// and audit rules, item data for the current year, one relation between two templates, and two users of the
// member: one with every right, one who may only view. Their passwords are made at random when the demo is
// seeded and written to a file beside the store that only its owner may read.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "suite/sheet/model/workbook.h"

namespace torvane::suite::admin {

struct DemoUser {
    std::string name;
    std::string password;
};

struct DemoSuite {
    std::string store;
    std::string parentNum;
    std::string memberNum;
    DemoUser keeper;  // every right
    DemoUser viewer;  // the view right only
    std::filesystem::path passwordFile;
};

// Seeds the demo into the folder (made when missing), or into the store at that location with only the
// password file in the folder; fails when a store is there already.
[[nodiscard]] DemoSuite SeedDemoSuite(const std::filesystem::path& folder, const std::string& store = {});

// The demo's template workbooks by number (M01, Q01, H01, Y01, D01), for the seeding and for tests.
[[nodiscard]] Workbook DemoTemplate(std::string_view number);

}  // namespace torvane::suite::admin
