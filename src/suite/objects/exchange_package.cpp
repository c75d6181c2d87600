#include "suite/objects/exchange_package.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/automation/date_functions.h"
#include "platform/suite/report_cycles.h"
#include "suite/calls/suite_text.h"
#include "suite/sheet/xlsx/zip_archive.h"
#include "suite/store/iso_date.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

constexpr const char* kFormat = "torvane-exchange";
// Version 3 adds the submission of each report and the kind of the parent's decisions; a package of version 2
// is still read.
constexpr int kFormatVersion = 3;
constexpr int kOldestFormatVersion = 2;
constexpr const char* kManifest = "manifest.json";
// A manifest lists a few hundred bytes a workbook; one beyond this is no manifest of ours.
constexpr zip_uint64_t kLargestManifest = 16u << 20;
// A workbook of the most cells that one may hold (content_limits.h) is far below this; anything larger is no
// package of ours and would only exhaust memory.
constexpr zip_uint64_t kLargestEntry = 32u << 20;
// What one package may unpack to in all, checked on what its directory states before any entry is read: a
// company's every stored report of a period stays well below it, while a small archive of highly
// compressed entries cannot make the reader take the machine's memory.
constexpr zip_uint64_t kLargestPackage = 64u << 20;
constexpr zip_int64_t kMostEntries = 100'000;
// The years of the calendar's four digits: a report of any of them can be filled and stored.
constexpr int32_t kFirstYear = 1, kLastYear = 9999;
constexpr size_t kLongestNumber = 64, kLongestName = 256, kLongestFile = 256;

std::string Text(std::string_view pattern, const auto&... args) {
    return fmt::format(fmt::runtime(SuiteText(pattern)), args...);
}

[[noreturn]] void Refuse(const std::string& reason) { RaiseSuiteError(suite_errc::kExchangeRefused, reason); }

[[noreturn]] void RefuseField(const std::string& field, const std::string& reason) {
    Refuse(Text("字段 {0} 无效：{1}", field, reason));
}

// The entries read from one package: each at most once, and together within the package's limit.
struct EntryBudget {
    zip_uint64_t left = kLargestPackage;
    std::set<std::string> read;
};

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

Bytes ReadEntry(zip_t* archive, const std::string& field, const std::string& name, zip_uint64_t limit,
                EntryBudget& budget) {
    if (!budget.read.insert(name).second) RefuseField(field, Text("清单第二次提到 {0}", name));
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
    if (index < 0) RefuseField(field, Text("数据包中没有 {0}", name));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        RefuseField(field, Text("{0} 无法读取", name));
    if (stat.size > limit) RefuseField(field, Text("{0} 有 {1} 字节，超过上限 {2} 字节", name, stat.size, limit));
    if (stat.size > budget.left) Refuse(SuiteText("数据包解开后超过了一个数据包所能容纳的大小"));
    budget.left -= stat.size;
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0),
                                                             zip_fclose);
    if (!file) RefuseField(field, Text("{0} 无法读取", name));
    Bytes data(static_cast<size_t>(stat.size));
    zip_uint64_t done = 0;
    while (done < stat.size) {
        const zip_int64_t got = zip_fread(file.get(), data.data() + done, stat.size - done);
        if (got <= 0) RefuseField(field, Text("{0} 已损坏", name));
        done += static_cast<zip_uint64_t>(got);
    }
    return data;
}

// Every entry's stated size together, before any is read; an entry that inflates beyond its stated size is
// refused by libzip as it is read.
void RequireStatedSizes(zip_t* archive) {
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    if (entries < 0 || entries > kMostEntries) Refuse(SuiteText("数据包解开后超过了一个数据包所能容纳的大小"));
    zip_uint64_t total = 0;
    for (zip_int64_t index = 0; index < entries; ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            Refuse(SuiteText("数据包的内容不是 zip 文件"));
        total += std::min<zip_uint64_t>(stat.size, kLargestPackage + 1);
        if (total > kLargestPackage) Refuse(SuiteText("数据包解开后超过了一个数据包所能容纳的大小"));
    }
}

// One object of the manifest with the path by which its fields are named in a refusal ("reports[2].period").
class Fields {
public:
    Fields(const nlohmann::json& object, std::string path) : object_(object), path_(std::move(path)) {
        if (!object_.is_object()) RefuseField(path_, SuiteText("应为一个对象"));
    }

    std::string Name(const char* name) const { return path_.empty() ? name : path_ + "." + name; }

    const nlohmann::json& Get(const char* name) const {
        const auto found = object_.find(name);
        if (found == object_.end()) RefuseField(Name(name), SuiteText("缺少该字段"));
        return *found;
    }
    // A text of at most that many bytes, with no control character (it will stand in lists and messages).
    std::string String(const char* name, size_t longest) const {
        const auto& value = Get(name);
        if (!value.is_string()) RefuseField(Name(name), SuiteText("应为文字"));
        const std::string text = value.get<std::string>();
        if (text.empty()) RefuseField(Name(name), SuiteText("不能为空"));
        if (text.size() > longest) RefuseField(Name(name), suite::Text("超过 {0} 个字节", longest));
        for (unsigned char c : text)
            if (c < 0x20 || c == 0x7F) RefuseField(Name(name), SuiteText("含有控制字符"));
        return text;
    }
    // The same, but empty is a value.
    std::string OptionalString(const char* name, size_t longest) const {
        const auto& value = Get(name);
        if (value.is_string() && value.get<std::string>().empty()) return {};
        return String(name, longest);
    }
    int32_t Integer(const char* name, int64_t least, int64_t most) const {
        const auto& value = Get(name);
        if (!value.is_number_integer()) RefuseField(Name(name), SuiteText("应为整数"));
        // Read wide: a narrowing read would take 2^40 for 0.
        const int64_t number = value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX)
                                   ? INT64_MAX
                                   : value.get<int64_t>();
        if (number < least || number > most)
            RefuseField(Name(name), suite::Text("{0} 不在 {1} 至 {2} 之间", value.dump(), least, most));
        return static_cast<int32_t>(number);
    }
    bool Boolean(const char* name) const {
        const auto& value = Get(name);
        if (!value.is_boolean()) RefuseField(Name(name), SuiteText("应为 true 或 false"));
        return value.get<bool>();
    }
    int32_t Cycle(const char* name) const {
        const int32_t cycle = Integer(name, 0, 12);
        if (cycle != 0 && cycle != 1 && cycle != 3 && cycle != 6 && cycle != 12)
            RefuseField(Name(name), suite::Text("{0} 不是报表周期（0 日报，1、3、6 或 12 个月）", cycle));
        return cycle;
    }
    // A time as the sender's clock wrote it, yyyy-mm-dd hh:mm:ss: a real day and time of day, or nothing
    // when empty is allowed. It is the sender's word, shown beside the receiver's own time.
    std::string Timestamp(const char* name, bool optional = false) const {
        const std::string text = optional ? OptionalString(name, kLongestName) : String(name, kLongestName);
        if (text.empty()) return text;
        const auto digits = [&](size_t from, size_t count) {
            int value = 0;
            for (size_t i = from; i < from + count; ++i) {
                if (text[i] < '0' || text[i] > '9') return -1;
                value = value * 10 + (text[i] - '0');
            }
            return value;
        };
        const bool shaped = text.size() == 19 && text[4] == '-' && text[7] == '-' && text[10] == ' ' &&
                            text[13] == ':' && text[16] == ':';
        const auto day = shaped ? ParseDateText(text.substr(0, 10)) : std::nullopt;
        const auto within = [&](size_t from, int most) { return digits(from, 2) >= 0 && digits(from, 2) <= most; };
        if (!day || IsoDate(*day) != text.substr(0, 10) || !within(11, 23) || !within(14, 59) || !within(17, 59))
            RefuseField(Name(name), suite::Text("“{0}”不是 yyyy-mm-dd hh:mm:ss 形式的时间", text));
        return text;
    }
    const nlohmann::json& List(const char* name) const {
        const auto& value = Get(name);
        if (!value.is_array()) RefuseField(Name(name), SuiteText("应为一个列表"));
        return value;
    }

private:
    const nlohmann::json& object_;
    std::string path_;
};

// The day of a report's period, checked with its year and period against its cycle.
Date CheckedDay(const Fields& fields, int32_t cycle, int32_t year, int32_t period) {
    const std::string dayText = fields.String("day", kLongestName);
    const auto day = ParseDateText(dayText);
    if (!day) RefuseField(fields.Name("day"), Text("{0} 不是日期", dayText));
    if (const auto problem = FindPeriodProblem(cycle, year, period, *day)) RefuseField(fields.Name(problem->field), problem->reason);
    return *day;
}

nlohmann::json PeriodJson(const PackagedPeriod& p) {
    return {{"template", p.templateNumber}, {"templateName", p.templateName}, {"cycle", p.cycle}, {"currency", p.currencyNumber},
            {"year", p.year},               {"period", p.period},             {"day", IsoDate(p.day)}};
}

PackagedPeriod ReadPeriod(const Fields& fields) {
    PackagedPeriod period{fields.String("template", kLongestNumber),    fields.String("templateName", kLongestName),
                          fields.Cycle("cycle"),                        fields.String("currency", kLongestNumber),
                          fields.Integer("year", INT32_MIN, INT32_MAX), fields.Integer("period", INT32_MIN, INT32_MAX),
                          {}};
    period.day = CheckedDay(fields, period.cycle, period.year, period.period);
    return period;
}

nlohmann::json ManifestOf(const ExchangePackage& package) {
    nlohmann::json manifest{{"format", kFormat},
                            {"version", kFormatVersion},
                            {"kind", PackageKindName(package.kind)},
                            {"sender", package.sender},
                            {"receiver", package.receiver},
                            {"created", IsoDate(Today())}};
    manifest["templates"] = nlohmann::json::array();
    for (size_t i = 0; i < package.templates.size(); ++i) {
        const auto& t = package.templates[i];
        manifest["templates"].push_back({{"number", t.number},
                                         {"name", t.name},
                                         {"cycle", t.cycle},
                                         {"baseStyle", t.baseStyle},
                                         {"isModule", t.isModule},
                                         {"file", fmt::format("templates/{}.zqs", i + 1)}});
    }
    manifest["reports"] = nlohmann::json::array();
    for (size_t i = 0; i < package.reports.size(); ++i) {
        const auto& r = package.reports[i];
        nlohmann::json entry = PeriodJson(r);
        entry.update({{"revision", r.revision},
                      {"handedIn", r.handedIn},
                      {"handedInBy", r.handedInBy},
                      {"audited", r.audited},
                      {"auditedBy", r.auditedBy},
                      {"forced", r.forced},
                      {"file", fmt::format("reports/{}.zqs", i + 1)}});
        manifest["reports"].push_back(std::move(entry));
    }
    manifest["decisions"] = nlohmann::json::array();
    for (const auto& d : package.decisions) {
        nlohmann::json acts = nlohmann::json::array();
        for (const auto& decision : d.decisions)
            acts.push_back({{"act", ActCode(decision.act)},
                            {"revision", decision.revision},
                            {"note", decision.note},
                            {"by", decision.by},
                            {"at", decision.at}});
        nlohmann::json entry = PeriodJson(d);
        entry["acts"] = std::move(acts);
        manifest["decisions"].push_back(std::move(entry));
    }
    return manifest;
}

// One act of a parent's decisions: only the three that a parent decides travel.
PackagedDecision ReadDecision(const Fields& fields) {
    PackagedDecision decision;
    const std::string code = fields.String("act", kLongestName);
    const auto act = ActOfCode(code);
    if (!act || !IsDecision(*act))
        RefuseField(fields.Name("act"), Text("{0} 不是上级单位的决定（accepted、returned 或 reopened）", code));
    decision.act = *act;
    decision.revision = fields.Integer("revision", 0, INT32_MAX);
    decision.note = fields.OptionalString("note", kLongestReason);
    if (decision.act == Act::Returned && decision.note.empty()) RefuseField(fields.Name("note"), SuiteText("退回须有原因"));
    decision.by = fields.String("by", kLongestName);
    decision.at = fields.Timestamp("at");
    return decision;
}

}  // namespace

std::optional<PeriodProblem> FindPeriodProblem(int32_t cycle, int32_t year, int32_t period, Date day) {
    const std::string dayText = IsoDate(day);
    if (cycle == 0) {
        if (year != kDailyMarker || period != kDailyMarker)
            return PeriodProblem{"year", Text("日报的年度和期间应为 -100，而不是 {0} 和 {1}", year, period)};
        if (day.Civil().year < kFirstYear || day.Civil().year > kLastYear)
            return PeriodProblem{"day", Text("{0} 不在 {1} 年至 {2} 年之间", dayText, kFirstYear, kLastYear)};
        return std::nullopt;
    }
    if (year < kFirstYear || year > kLastYear)
        return PeriodProblem{"year", Text("{0} 不在 {1} 至 {2} 之间", year, kFirstYear, kLastYear)};
    if (period < 1 || period > 12 / cycle)
        return PeriodProblem{"period", Text("{0} 不是该周期的期间（1 至 {1}）", period, 12 / cycle)};
    if (day != Date::FromCivil(1900, 1, 1))
        return PeriodProblem{"day", Text("日报以外的报表日期应为 1900-01-01，而不是 {0}", dayText)};
    return std::nullopt;
}

std::string PackageKindName(ExchangePackage::Kind kind) {
    switch (kind) {
        case ExchangePackage::Kind::Templates: return "templates";
        case ExchangePackage::Kind::Data: return "data";
        case ExchangePackage::Kind::Decisions: return "decisions";
    }
    return "data";
}

std::string FileNamePart(const std::string& text) {
    std::string out;
    for (char c : text)
        out += ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') ? c : '_';
    return out.empty() ? std::string("_") : out;
}

Bytes PackagePayload(const ExchangePackage& package) {
    ZipWriter zip;
    zip.Add(kManifest, ManifestOf(package).dump(2));
    for (size_t i = 0; i < package.templates.size(); ++i) {
        const Bytes& content = package.templates[i].content;
        zip.Add(fmt::format("templates/{}.zqs", i + 1), std::string(content.begin(), content.end()));
    }
    for (size_t i = 0; i < package.reports.size(); ++i) {
        const Bytes& content = package.reports[i].content;
        zip.Add(fmt::format("reports/{}.zqs", i + 1), std::string(content.begin(), content.end()));
    }
    return zip.Finish();
}

ExchangePackage ReadPackagePayload(std::span<const uint8_t> payload) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(payload.data(), payload.size(), 0, &error);
    ZipHandle archive(source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr);
    zip_error_fini(&error);
    if (!archive) {
        if (source) zip_source_free(source);
        Refuse(SuiteText("数据包的内容不是 zip 文件"));
    }
    RequireStatedSizes(archive.get());
    EntryBudget budget;
    const Bytes manifestBytes = ReadEntry(archive.get(), kManifest, kManifest, kLargestManifest, budget);
    const nlohmann::json manifest =
        nlohmann::json::parse(manifestBytes.begin(), manifestBytes.end(), nullptr, /*allow_exceptions=*/false);
    if (manifest.is_discarded() || !manifest.is_object()) Refuse(SuiteText("数据包的清单不是 JSON 对象"));
    const Fields top(manifest, "");
    if (top.String("format", kLongestName) != kFormat) Refuse(SuiteText("不是报表交换数据包"));
    const int32_t version = top.Integer("version", kOldestFormatVersion, kFormatVersion);

    ExchangePackage package;
    const std::string kind = top.String("kind", kLongestName);
    if (kind == "templates") package.kind = ExchangePackage::Kind::Templates;
    else if (kind == "data") package.kind = ExchangePackage::Kind::Data;
    else if (kind == "decisions" && version >= 3) package.kind = ExchangePackage::Kind::Decisions;
    else RefuseField("kind", Text("{0} 不是数据包的种类（templates、data 或 decisions）", kind));
    package.sender = top.String("sender", kLongestNumber);
    package.receiver = top.String("receiver", kLongestNumber);
    const auto& templates = top.List("templates");
    for (size_t i = 0; i < templates.size(); ++i) {
        const Fields t(templates[i], fmt::format("templates[{}]", i));
        PackagedTemplate read{t.String("number", kLongestNumber), t.String("name", kLongestName), t.Cycle("cycle"),
                              t.Integer("baseStyle", INT32_MIN, INT32_MAX), t.Boolean("isModule"), {}};
        read.content = ReadEntry(archive.get(), t.Name("file"), t.String("file", kLongestFile), kLargestEntry, budget);
        package.templates.push_back(std::move(read));
    }
    const auto& reports = top.List("reports");
    for (size_t i = 0; i < reports.size(); ++i) {
        const Fields r(reports[i], fmt::format("reports[{}]", i));
        PackagedReport read{ReadPeriod(r), {}};
        if (version >= 3) {
            read.revision = r.Integer("revision", 0, INT32_MAX);
            read.handedIn = r.Timestamp("handedIn");
            read.handedInBy = r.String("handedInBy", kLongestName);
            read.audited = r.Timestamp("audited", /*optional=*/true);
            read.auditedBy = r.OptionalString("auditedBy", kLongestName);
            read.forced = r.Boolean("forced");
        }
        read.content = ReadEntry(archive.get(), r.Name("file"), r.String("file", kLongestFile), kLargestEntry, budget);
        package.reports.push_back(std::move(read));
    }
    if (version < 3) return package;
    const auto& decisions = top.List("decisions");
    for (size_t i = 0; i < decisions.size(); ++i) {
        const Fields d(decisions[i], fmt::format("decisions[{}]", i));
        PackagedDecisions read{ReadPeriod(d), {}};
        const auto& acts = d.List("acts");
        for (size_t a = 0; a < acts.size(); ++a)
            read.decisions.push_back(ReadDecision(Fields(acts[a], fmt::format("decisions[{}].acts[{}]", i, a))));
        package.decisions.push_back(std::move(read));
    }
    return package;
}

}  // namespace torvane::suite
