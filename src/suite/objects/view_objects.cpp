#include "suite/objects/view_objects.h"

#include <set>

#include "platform/services/message_service.h"
#include "platform/suite/prog_ids.h"
#include "suite/calls/traced_call.h"
#include "suite/objects/companies.h"
#include "suite/objects/exchange.h"
#include "suite/objects/relation_check.h"
#include "suite/objects/report_data.h"
#include "suite/objects/sessions.h"
#include "suite/objects/template_catalogue.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

Session OpenThrough(const std::shared_ptr<CsWin>& csWin, std::string_view progId, const Right& needed) {
    if (!csWin || !csWin->Login())
        RaiseSuiteError(suite_errc::kSessionInvalid, "oCsWin is not set", std::string(progId));
    return Session::Open(csWin->Login()->sDsn(), needed);
}

// The dates at which the company's stored reports of the relations' templates stand.
std::vector<Date> StoredDates(Database& database, const std::string& companyNum, const std::vector<RelationInfo>& relations) {
    std::set<int32_t> templates;
    for (const auto& relation : relations)
        for (const auto* number : {&relation.leftReport, &relation.rightReport})
            if (int32_t id = TemplateIdByNumber(database, companyNum, *number)) templates.insert(id);
    std::set<double> serials;
    for (const auto& report : ListReportsOfCompany(database, companyNum, false)) {
        if (!templates.count(report.rptGroupId)) continue;
        const auto info = FindTemplate(database, companyNum, report.rptGroupId);
        if (!info) continue;
        if (const auto date = ReportDate(info->cycle, report.year, report.period, report.day)) serials.insert(date->Serial());
    }
    std::vector<Date> dates;
    for (double serial : serials) dates.emplace_back(serial);
    return dates;
}

// What an exchange refused goes to the host as well, whether the exchange told it or stopped on it.
template <class Body>
Variant Exchanging(SuiteOutcome& found, Body&& body) {
    try {
        return body();
    } catch (const RefusalError& error) {
        found.refused.push_back(error.Refused());
        throw;
    }
}

void Keep(SuiteOutcome& found, const ExchangeOutcome& outcome) {
    found.refused.insert(found.refused.end(), outcome.refused.begin(), outcome.refused.end());
}

}  // namespace

Variant ViewExchangeObject::ReceiveModel(const std::string& systemName) {
    return TracedCall(
        progid::kViewExchange, "ReceiveModel",
        [&] {
            return Exchanging(link_->outcome, [&] {
                auto session = OpenThrough(session_, progid::kViewExchange, right::kReceiveTemplates);
                // What comes down from the parent: its templates, and its decisions on what was handed in. Each
                // is told when something of it came; that nothing came is told of the templates.
                const ExchangeOutcome templates = ReceiveTemplatePackages(session.Db(), session.CompanyNum());
                const ExchangeOutcome decisions = ReceiveDecisionPackages(session.Db(), session.CompanyNum());
                const auto came = [](const ExchangeOutcome& outcome) {
                    return outcome.packagesTaken > 0 || !outcome.refusals.empty() || !outcome.notes.empty();
                };
                std::string text = came(templates) || !came(decisions) ? templates.Text() : std::string();
                if (came(decisions)) text += (text.empty() ? "" : "\n") + decisions.Text();
                const bool refused = !templates.refusals.empty() || !decisions.refusals.empty();
                if (refused) ++link_->outcome.failedExchanges;
                Keep(link_->outcome, templates);
                Keep(link_->outcome, decisions);
                MessageService().ShowMessage(text);
                return Variant(!refused);
            });
        },
        systemName);
}

Variant ViewExchangeObject::MakeData(const std::string& systemName) {
    return TracedCall(
        progid::kViewExchange, "MakeData",
        [&] {
            return Exchanging(link_->outcome, [&] {
                auto session = OpenThrough(session_, progid::kViewExchange, right::kHandInData);
                const ExchangeOutcome outcome = MakeDataPackage(
                    session.Db(), {session.CompanyNum(), session.Info().userName}, link_->choices.handIn);
                if (outcome.written.empty() || !outcome.refusals.empty()) ++link_->outcome.failedExchanges;
                if (!outcome.written.empty()) link_->outcome.packagesWritten.push_back(outcome.written);
                Keep(link_->outcome, outcome);
                MessageService().ShowMessage(outcome.Text());
                return Variant(!outcome.written.empty());
            });
        },
        systemName);
}

Variant ViewRelationObject::Check() {
    return TracedCall(progid::kViewRelation, "Check", [&] {
        auto session = OpenThrough(session_, progid::kViewRelation, right::kView);
        Database& database = session.Db();
        const auto company = FindCompany(database, session.CompanyNum());
        if (!company) RaiseSuiteError(suite_errc::kNotFound, "the session's company is not in the store");
        const auto relations = LoadRelations(database);
        const auto currencies = ListCurrencies(database);
        std::vector<RelationOutcome> outcomes;
        for (Date date : StoredDates(database, company->number, relations)) {
            auto atDate = CheckRelations(database, company->number, {*company}, currencies, relations, date);
            outcomes.insert(outcomes.end(), std::make_move_iterator(atDate.begin()), std::make_move_iterator(atDate.end()));
        }
        MessageService().ShowMessage(DescribeOutcomes(outcomes));
        bool allHold = true;
        for (const auto& outcome : outcomes) allHold = allHold && outcome.kind == RelationOutcome::Kind::Holds;
        if (!allHold) ++link_->outcome.failedRelationChecks;
        return Variant(allHold);
    });
}

}  // namespace torvane::suite
