#include "suite/objects/relation_check.h"

#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "platform/automation/conversions.h"
#include "suite/calls/suite_text.h"
#include "suite/objects/report_data.h"
#include "suite/objects/stored_content.h"
#include "suite/objects/template_catalogue.h"
#include "suite/store/iso_date.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

// A report's list of failures stays readable; the rest is counted.
constexpr size_t kMostLinesShown = 40;

std::optional<double> NumberOf(const Variant& value) {
    if (value.IsEmpty()) return 0.0;
    if (value.IsNumeric()) return CDbl(value);
    if (value.IsString()) return ParseNumber(value.StringValue());
    return std::nullopt;
}

// Whether the relation holds between the two values; nothing when they cannot be compared.
std::optional<bool> Holds(const Variant& left, const Variant& right, const std::string& op, double tolerance) {
    const auto l = NumberOf(left), r = NumberOf(right);
    if (l && r) {
        const double difference = *l - *r;
        if (op == "=") return std::fabs(difference) <= tolerance;
        if (op == "<>") return std::fabs(difference) > tolerance;
        if (op == "<") return difference < 0;
        if (op == ">") return difference > 0;
        if (op == "<=") return difference <= tolerance;
        if (op == ">=") return difference >= -tolerance;
        return std::nullopt;
    }
    if (left.IsString() && right.IsString()) {
        if (op == "=") return left.StringValue() == right.StringValue();
        if (op == "<>") return left.StringValue() != right.StringValue();
    }
    return std::nullopt;
}

struct Side {
    std::optional<StoredReport> report;
    bool templateKnown = false;
};

// The template is the reader's (the session's catalogue), the stored report that of the company checked.
Side FindSide(Database& database, const std::string& readerCompany, const std::string& templateNumber,
              const std::string& companyNum, int32_t currencyId, Date date) {
    Side side;
    const int32_t id = TemplateIdByNumber(database, readerCompany, templateNumber);
    const auto info = id ? FindTemplate(database, readerCompany, id) : std::nullopt;
    if (!info) return side;
    side.templateKnown = true;
    const CivilDate civil = date.Civil();
    if (info->cycle == 0)
        side.report = FindReportOfPeriod(database, id, currencyId, companyNum, kDailyMarker, kDailyMarker, date);
    else
        side.report = FindReportOfPeriod(database, id, currencyId, companyNum, civil.year,
                                         MonthToPeriod(civil.month, info->cycle), date);
    return side;
}

std::string Shown(const Variant& value) {
    try {
        return value.IsEmpty() ? std::string("0") : CStr(value);
    } catch (const ComError&) {
        return DebugText(value);
    }
}

std::string DescribeOne(const RelationOutcome& o) {
    const auto& r = o.relation;
    const std::string where = fmt::format(fmt::runtime(SuiteText("单位 {0}，币别 {1}，{2}")), o.companyNum,
                                          o.currencyNum, IsoDate(o.date));
    switch (o.kind) {
        case RelationOutcome::Kind::Fails:
            return fmt::format(fmt::runtime(SuiteText("{0}（{1}）：{2} {3}!{4} {5} {6} {7}!{8} 不成立（{9} 与 {10}）。")),
                               r.name, where, r.leftReport, r.leftSheet, r.leftCell, r.op, r.rightReport, r.rightSheet,
                               r.rightCell, Shown(o.left), Shown(o.right));
        case RelationOutcome::Kind::MissingData:
            return fmt::format(fmt::runtime(SuiteText("{0}（{1}）：缺少报表 {2} 的数据。")), r.name, where, o.detail);
        case RelationOutcome::Kind::Error:
            return fmt::format(fmt::runtime(SuiteText("{0}（{1}）：无法检查，{2}")), r.name, where, o.detail);
        case RelationOutcome::Kind::Holds: break;
    }
    return {};
}

}  // namespace

std::vector<RelationInfo> LoadRelations(Database& database) {
    auto query = database.Prepare(
        "SELECT FNumber, FName, FLeftRptNum, FLeftSheet, FLeftCell, FOperator, FRightRptNum, FRightSheet, FRightCell, "
        "FTolerance FROM relations ORDER BY FNumber");
    std::vector<RelationInfo> relations;
    while (query.Next())
        relations.push_back({query.Text(0), query.Text(1), query.Text(2), query.Text(3), query.Text(4), query.Text(5),
                             query.Text(6), query.Text(7), query.Text(8), query.Double(9)});
    return relations;
}

void CheckRelationInfo(const RelationInfo& relation) {
    static const char* const kOperators[] = {"=", "<>", "<", ">", "<=", ">="};
    bool known = false;
    for (const char* op : kOperators) known = known || relation.op == op;
    const auto refuseRelation = [&](std::string_view pattern) {
        RaiseSuiteError(suite_errc::kBadInput, fmt::format(fmt::runtime(SuiteText(pattern)), relation.number, relation.op));
    };
    if (relation.number.empty() || relation.name.empty()) refuseRelation("报表间关系需要编号和名称。");
    if (!known) refuseRelation("报表间关系 {0}：“{1}”不是比较运算符（=、<>、<、>、<=、>=）。");
    if (relation.leftReport.empty() || relation.rightReport.empty() || relation.leftCell.empty() ||
        relation.rightCell.empty())
        refuseRelation("报表间关系 {0} 的两边都需要报表模板和单元格。");
    if (!(relation.tolerance >= 0)) refuseRelation("报表间关系 {0}：允许误差不能为负数。");
}

std::vector<RelationOutcome> CheckRelations(Database& database, const std::string& readerCompany,
                                            const std::vector<CompanyInfo>& companies,
                                            const std::vector<CurrencyInfoRow>& currencies,
                                            const std::vector<RelationInfo>& relations, Date date) {
    std::vector<RelationOutcome> outcomes;
    for (const auto& relation : relations)
        for (const auto& company : companies)
            for (const auto& currency : currencies) {
                RelationOutcome outcome{RelationOutcome::Kind::Holds, relation, company.number, currency.number, date,
                                        {}, {}, {}};
                try {
                    const Side left =
                        FindSide(database, readerCompany, relation.leftReport, company.number, currency.id, date);
                    const Side right =
                        FindSide(database, readerCompany, relation.rightReport, company.number, currency.id, date);
                    if (!left.report && !right.report) continue;
                    if (!left.report || !right.report) {
                        outcome.kind = RelationOutcome::Kind::MissingData;
                        outcome.detail = left.report ? relation.rightReport : relation.leftReport;
                    } else {
                        outcome.left = ReadStoredCell(left.report->content, relation.leftSheet, relation.leftCell);
                        outcome.right = ReadStoredCell(right.report->content, relation.rightSheet, relation.rightCell);
                        const auto holds = Holds(outcome.left, outcome.right, relation.op, relation.tolerance);
                        if (!holds) {
                            outcome.kind = RelationOutcome::Kind::Error;
                            outcome.detail = SuiteText("两个单元格的值无法比较。");
                        } else if (!*holds) {
                            outcome.kind = RelationOutcome::Kind::Fails;
                        }
                    }
                } catch (const ComError& error) {
                    outcome.kind = RelationOutcome::Kind::Error;
                    outcome.detail = error.Description();
                }
                outcomes.push_back(std::move(outcome));
            }
    return outcomes;
}

std::optional<Date> ReportDate(int32_t cycle, int32_t year, int32_t period, Date day) {
    if (cycle == 0) return day;
    // Stored data may hold any period; it is bounded before it is multiplied, which could overflow.
    if (cycle < 0 || period < 1 || period > 12 / cycle) return std::nullopt;
    const int32_t lastMonth = period * cycle;
    if (!Date::IsValidCivil(year, lastMonth, 1)) return std::nullopt;
    return Date::FromCivil(year, lastMonth, DaysInMonth(year, lastMonth));
}

std::string DescribeOutcomes(const std::vector<RelationOutcome>& outcomes) {
    std::vector<std::string> lines;
    size_t failures = 0;
    for (const auto& outcome : outcomes) {
        if (outcome.kind == RelationOutcome::Kind::Holds) continue;
        if (++failures <= kMostLinesShown) lines.push_back(DescribeOne(outcome));
    }
    if (failures == 0) {
        if (outcomes.empty()) return SuiteText("没有可以检查的报表间关系数据。");
        return fmt::format(fmt::runtime(SuiteText("报表间关系检查通过，{0} 项关系全部成立。")), outcomes.size());
    }
    std::string text = fmt::format(fmt::runtime(SuiteText("报表间关系检查发现 {0} 项问题：")), failures);
    for (const auto& line : lines) text.append("\n").append(line);
    if (failures > kMostLinesShown)
        text.append("\n").append(fmt::format(fmt::runtime(SuiteText("……另有 {0} 项未列出。")), failures - kMostLinesShown));
    return text;
}

}  // namespace torvane::suite
