// The host's JSON output for texts that are no valid UTF-8.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "host/output.h"

namespace torvane::host {
namespace {

TEST(OutputTest, AJsonObjectIsWrittenAlsoForTextsThatAreNoUtf8) {
    std::ostringstream out;
    Output output(true, out);
    output.Field("workbook", "caf\xe9.xlsx");
    output.Error("cannot read caf\xe9.xlsx");
    output.Result(Variant(1));
    ASSERT_NO_THROW(output.Finish());
    const auto object = nlohmann::json::parse(out.str());
    EXPECT_EQ(object.at("workbook"), "caf\xef\xbf\xbd.xlsx");
    EXPECT_EQ(object.at("result"), 1);
}

}  // namespace
}  // namespace torvane::host
