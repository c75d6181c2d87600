#include "calc/function_call.h"

#include <map>
#include <mutex>

#include "calc/answer_cache.h"
#include "calc/calc_host.h"
#include "component/cs_rpt.h"
#include "host/function_cells.h"
#include "host/host_error.h"
#include "host/report_properties.h"
#include "host/workspace.h"
#include "platform/automation/component_registry.h"
#include "platform/suite/prog_ids.h"
#include "suite/calls/traced_call.h"

namespace torvane::calc {
namespace {

namespace fs = std::filesystem;

// A document's properties change only when its file does: a thousand cells read the file once.
struct KnownProperties {
    fs::file_time_type written;
    uintmax_t size = 0;
    host::ReportProperties properties;
};

host::ReportProperties PropertiesOf(const fs::path& file) {
    static std::mutex guard;
    static std::map<fs::path, KnownProperties> known;
    std::error_code error;
    if (file.empty() || file.extension() != ".xlsx" || !fs::is_regular_file(file, error)) return {};
    const auto written = fs::last_write_time(file, error);
    const auto size = fs::file_size(file, error);
    if (error) return {};
    const std::lock_guard lock(guard);
    const auto it = known.find(file);
    if (it != known.end() && it->second.written == written && it->second.size == size) return it->second.properties;
    host::ReportProperties properties;
    try {
        properties = host::ReportProperties::Read(host::ReadWorkbookFile(file));
    } catch (const std::exception&) {
        // A file that is no workbook of ours holds no properties: the call goes without them.
    }
    known[file] = {written, size, properties};
    return properties;
}

// What of the calling report the component reads for its answer.
std::string ContextOf(const host::ReportProperties& p, uint64_t session) {
    std::string context = std::to_string(session);
    const auto add = [&context](const std::optional<int32_t>& value) {
        context += '|';
        if (value) context += std::to_string(*value);
    };
    add(p.Cycle());
    add(p.Year());
    add(p.Period());
    const std::optional<Date> day = p.Day();
    context += '|';
    if (day) context += std::to_string(day->Serial());
    for (const std::string& text : {p.CompanyNum(), p.CurrencyNumber()}) {
        context += '|';
        context += std::to_string(text.size()) + ':' + text;
    }
    return context;
}

}  // namespace

Variant CallReportFunction(std::string_view function, std::vector<Variant> args, const fs::path& documentFile,
                           bool keepAnswer) {
    try {
        PrepareHost();
        const uint64_t session = PublishPersonSession();
        const host::ReportProperties p = PropertiesOf(documentFile);
        args.resize(std::max<size_t>(args.size(), function == host::kCsRefF ? 8 : 7));
        std::optional<std::string> key =
            keepAnswer ? AnswerKey(function, ContextOf(p, session), args) : std::nullopt;
        if (key)
            if (auto kept = KeptAnswer(*key)) return std::move(*kept);
        VariantArray rows = VariantArray::Matrix(0, 0, 0, 2);
        rows(0, 0) = Variant(VariantArray::Vector(std::move(args)));
        Variant params(std::move(rows));
        const auto rpt = CreateObject<CsRpt>(progid::kCsRpt);
        const std::optional<Date> day = p.Day();
        if (function == host::kCsRefF) {
            // The report's day is the base date; without one the component takes today.
            const CivilDate base = day ? day->Civil() : CivilDate{0, 0, 0};
            (void)rpt->Cs_REF_F(params, base.year, base.month, base.day);
        } else {
            (void)rpt->CalcItemFormula(params, p.Cycle().value_or(0), p.CompanyNum(), p.CurrencyNumber(),
                                       p.Year().value_or(0), p.Period().value_or(0), day.value_or(Date()));
        }
        const VariantArray& answered = params.ArrayValue();
        const Variant& error = answered(0, 2);
        Variant answer = error.IsEmpty() ? answered(0, 1) : error;
        if (key) KeepAnswer(std::move(*key), answer);
        return answer;
    } catch (const host::HostError& error) {
        return Variant(std::string(error.what()));
    } catch (const ComError& error) {
        return Variant(suite::TranslatedError(error).Description());
    }
}

}  // namespace torvane::calc
