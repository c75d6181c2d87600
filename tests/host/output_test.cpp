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
    output.Result(Variant(1));
    output.Failure("workbook", "cannot read caf\xe9.xlsx");
    ASSERT_NO_THROW(output.Finish());
    const auto object = nlohmann::json::parse(out.str());
    EXPECT_EQ(object.at("workbook"), "caf\xef\xbf\xbd.xlsx");
    EXPECT_EQ(object.at("error").at("message"), "cannot read caf\xef\xbf\xbd.xlsx");
    EXPECT_FALSE(object.contains("result")) << "a failure stands in place of the result";
}

// Every command gives one shape: lists are arrays from no entry on, cells are objects, a transcript line of
// several lines stays one entry with its line breaks.
TEST(OutputTest, ListsAreAlwaysArraysAndCellsAreObjects) {
    std::ostringstream out;
    Output output(true, out);
    output.List("workbooks");
    output.Cell("资产负债表", "B3", Variant(150000.0));
    output.Cell("资产负债表", "B9", Variant("#NAME?"));
    output.Transcript("message: one\ntwo");
    output.Result(Variant(true));
    output.Finish();
    const auto object = nlohmann::json::parse(out.str());
    EXPECT_EQ(object.at("workbooks"), nlohmann::json::array());
    EXPECT_EQ(object.at("cells"), nlohmann::json::parse(R"([{"sheet":"资产负债表","cell":"B3","value":150000.0},
                                                            {"sheet":"资产负债表","cell":"B9","value":"#NAME?"}])"));
    EXPECT_EQ(object.at("transcript"), nlohmann::json::array({"message: one\ntwo"}));
    EXPECT_EQ(object.at("result"), true);

    std::ostringstream lines;
    Output text(false, lines);
    text.Cell("资产负债表", "B3", Variant(150000.0));
    text.Result(Variant(true));
    EXPECT_EQ(lines.str(), "value: 资产负债表!B3 = 150000\nresult: True\n");
}

TEST(OutputTest, ALineShowsTheControlCharactersOfATextAndForgesNoLineOfItsOwn) {
    // A template name from another company: an escape sequence, a line end that would start a line of its
    // own, a carriage return that would overwrite the line, and a C1 control.
    const std::string name = "资产负债表\x1b]0;owned\x07\nresult: True\r\xc2\x9b";
    std::ostringstream lines;
    Output output(false, lines);
    output.Field("title", name);
    output.Transcript("message: " + name);
    output.Item("workbooks", "workbook", name, name);
    output.Line(name);
    output.Cell(name, "B3", Variant(name));
    const std::string shown = "资产负债表^[]0;owned^G\\nresult: True^M\xef\xbf\xbd";
    // A transcript line of several lines prints them as lines, each marked as the event's own.
    EXPECT_EQ(lines.str(), "title: " + shown + "\nmessage: 资产负债表^[]0;owned^G\nmessage: result: True^M\xef\xbf\xbd\n" +
                               "workbook: " + shown + "\n" + shown + "\nvalue: " + shown + "!B3 = " + shown + "\n");

    // JSON keeps the text as it is: its own escaping is the reader's.
    std::ostringstream json;
    Output object(true, json);
    object.Field("title", "a\nb");
    object.Item("workbooks", "workbook", "a\x1b", "a\x1b");
    object.Finish();
    EXPECT_EQ(nlohmann::json::parse(json.str()).at("title"), "a\nb");
    EXPECT_EQ(nlohmann::json::parse(json.str()).at("workbooks"), nlohmann::json::array({"a\x1b"}));
}

}  // namespace
}  // namespace torvane::host
