// Golden scenarios of the report list dialog: each scenarios/NAME.actions beside this file is a script of
// actions whose first line names the CsRpt method ("# method: CsFillData"); NAME.transcript is what it must
// produce: the script backend's transcript, then the method's result and view text, every property written
// into the workbook and every template deletion asked of the store.
//
// The suite the scenarios see: currencies RMB and USD; templates 001 资产负债表 (monthly), 002 利润表
// (quarterly), 003 现金流量表 (half-yearly), 004 年度汇总表 (yearly) and 005 资金日报 (daily), IDs 11 to 15,
// each with the content 模板内容 and no stored data; the deleted template 007 旧资产表 (monthly) with the
// stored data 旧数据; company 01; today 2008-05-20.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/report_list/report_list_fixture.h"

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kScenarioDir = fs::path(TORVANE_SOURCE_DIR) / "tests" / "dialogs" / "report_list" / "scenarios";

std::vector<std::string> ScenarioNames() {
    std::vector<std::string> names;
    if (fs::is_directory(kScenarioDir))
        for (const auto& entry : fs::directory_iterator(kScenarioDir))
            if (entry.path().extension() == ".actions") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class ReportListScenario : public ReportListTest, public ::testing::WithParamInterface<std::string> {
public:
    ReportListScenario() {
        UseStandardCatalogue();
        SetTemplateContent("模板内容");
        AddDeletedTemplate("007", "旧资产表", 1);
        retrieve->deletedReportFound = true;
        retrieve->deletedReportContent = "旧数据";
    }

    std::string Play(const std::string& actions) {
        const std::string first = Lines(actions).empty() ? std::string() : Lines(actions)[0];
        const std::string tag = "# method: ";
        if (first.rfind(tag, 0) != 0) {
            ADD_FAILURE() << "the first line must be \"" << tag << "METHOD\"";
            return {};
        }
        std::string text = Run(first.substr(tag.size()), actions);
        text += "result: " + DebugText(result) + "\n";
        text += "view: " + viewInfo + "\n";
        for (const auto& property : Properties()) text += "property: " + property + "\n";
        for (const auto& call : CallsTo("RptGroupUpdate", "DeleteForce"))
            text += "deleted: " + std::to_string(call.args[1].LongValue()) +
                    (call.args[2].BoolValue() ? " keep" : " drop") + "\n";
        return text;
    }
};

TEST_P(ReportListScenario, ProducesItsTranscript) {
    const fs::path actions = kScenarioDir / (GetParam() + ".actions");
    const fs::path expectedPath = kScenarioDir / (GetParam() + ".transcript");
    const std::string actual = Play(ReadFile(actions));
    ASSERT_TRUE(fs::exists(expectedPath)) << "no " << expectedPath << "; this run gave:\n" << actual;
    const auto expected = Lines(ReadFile(expectedPath));
    const auto got = Lines(actual);
    for (size_t i = 0; i < std::max(expected.size(), got.size()); ++i) {
        const std::string want = i < expected.size() ? expected[i] : "(end of transcript)";
        const std::string have = i < got.size() ? got[i] : "(end of transcript)";
        if (want != have) {
            ADD_FAILURE() << GetParam() << ".transcript line " << i + 1 << " differs\n  expected: " << want
                          << "\n  actual:   " << have << "\nthe whole transcript of this run:\n" << actual;
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ReportListScenario, ::testing::ValuesIn(ScenarioNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace torvane::testing
