#include "suite/objects/exchange_package.h"

#include <zip.h>

#include <memory>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/automation/date_functions.h"
#include "suite/store/iso_date.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

constexpr const char* kFormat = "torvane-exchange";
constexpr int kFormatVersion = 1;
constexpr const char* kManifest = "manifest.json";
// A workbook is far below this; anything larger is no package of ours and would only exhaust memory.
constexpr zip_uint64_t kLargestEntry = 256u << 20;
// What one package may unpack to in all: a company's every stored report stays well below it, while a small
// archive of highly compressed entries cannot make the reader take the machine's memory.
constexpr zip_uint64_t kLargestPackage = zip_uint64_t{1} << 30;

// The entries read from one package: each at most once, and together within the package's limit.
struct EntryBudget {
    zip_uint64_t left = kLargestPackage;
    std::set<std::string> read;
};

[[noreturn]] void Refuse(const std::filesystem::path& path, const std::string& why) {
    RaiseSuiteError(suite_errc::kExchangeRefused, fmt::format("{}: {}", path.filename().string(), why));
}

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

Bytes ReadEntry(zip_t* archive, const std::filesystem::path& path, const std::string& name, EntryBudget& budget) {
    if (!budget.read.insert(name).second) Refuse(path, fmt::format("the manifest names {} twice", name));
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
    if (index < 0) Refuse(path, fmt::format("the package lacks {}", name));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        Refuse(path, fmt::format("{} cannot be read", name));
    if (stat.size > kLargestEntry) Refuse(path, fmt::format("{} is too large", name));
    if (stat.size > budget.left) Refuse(path, "the package unpacks to more than a package may hold");
    budget.left -= stat.size;
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0),
                                                             zip_fclose);
    if (!file) Refuse(path, fmt::format("{} cannot be opened: {}", name, zip_strerror(archive)));
    Bytes data(static_cast<size_t>(stat.size));
    zip_uint64_t done = 0;
    while (done < stat.size) {
        const zip_int64_t got = zip_fread(file.get(), data.data() + done, stat.size - done);
        if (got <= 0) Refuse(path, fmt::format("{} is damaged", name));
        done += static_cast<zip_uint64_t>(got);
    }
    return data;
}

template <class T>
T Field(const nlohmann::json& object, const char* name, const std::filesystem::path& path) {
    if (!object.is_object() || !object.contains(name)) Refuse(path, fmt::format("the manifest lacks \"{}\"", name));
    try {
        return object.at(name).get<T>();
    } catch (const nlohmann::json::exception&) {
        Refuse(path, fmt::format("\"{}\" of the manifest has the wrong kind of value", name));
    }
}

// The list that the manifest holds under that name, by reference: a copy of a crafted, deeply nested value
// would recurse once per level and exhaust the stack.
const nlohmann::json& List(const nlohmann::json& manifest, const char* name, const std::filesystem::path& path) {
    const auto found = manifest.find(name);
    if (found == manifest.end()) Refuse(path, fmt::format("the manifest lacks \"{}\"", name));
    if (!found->is_array()) Refuse(path, fmt::format("\"{}\" of the manifest has the wrong kind of value", name));
    return *found;
}

nlohmann::json ManifestOf(const ExchangePackage& package) {
    nlohmann::json manifest{{"format", kFormat},
                            {"version", kFormatVersion},
                            {"kind", package.kind == ExchangePackage::Kind::Templates ? "templates" : "data"},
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
        manifest["reports"].push_back({{"template", r.templateNumber},
                                       {"templateName", r.templateName},
                                       {"cycle", r.cycle},
                                       {"currency", r.currencyNumber},
                                       {"year", r.year},
                                       {"period", r.period},
                                       {"day", IsoDate(r.day)},
                                       {"file", fmt::format("reports/{}.zqs", i + 1)}});
    }
    return manifest;
}

void AddEntry(zip_t* archive, const std::string& name, const void* data, size_t size) {
    zip_source_t* source = zip_source_buffer(archive, data, size, 0);
    if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        if (source) zip_source_free(source);
        RaiseSuiteError(suite_errc::kStoreFailed, fmt::format("cannot add {} to the package: {}", name, zip_strerror(archive)));
    }
}

}  // namespace

std::string FileNamePart(const std::string& text) {
    std::string out;
    for (char c : text)
        out += ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') ? c : '_';
    return out.empty() ? std::string("_") : out;
}

void WritePackage(const std::filesystem::path& path, const ExchangePackage& package) {
    const std::filesystem::path temporary = path.string() + ".part";
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    int error = 0;
    ZipHandle archive(zip_open(temporary.c_str(), ZIP_CREATE | ZIP_EXCL, &error));
    if (!archive) {
        zip_error_t detail;
        zip_error_init_with_code(&detail, error);
        const std::string why = zip_error_strerror(&detail);
        zip_error_fini(&detail);
        RaiseSuiteError(suite_errc::kStoreFailed, fmt::format("cannot write the package {}: {}", path.string(), why));
    }
    // The buffers must live until the archive is closed, which is when libzip reads them.
    const std::string manifest = ManifestOf(package).dump(2);
    AddEntry(archive.get(), kManifest, manifest.data(), manifest.size());
    for (size_t i = 0; i < package.templates.size(); ++i)
        AddEntry(archive.get(), fmt::format("templates/{}.zqs", i + 1), package.templates[i].content.data(),
                 package.templates[i].content.size());
    for (size_t i = 0; i < package.reports.size(); ++i)
        AddEntry(archive.get(), fmt::format("reports/{}.zqs", i + 1), package.reports[i].content.data(),
                 package.reports[i].content.size());
    if (zip_close(archive.get()) != 0)
        RaiseSuiteError(suite_errc::kStoreFailed,
                        fmt::format("cannot write the package {}: {}", path.string(), zip_strerror(archive.get())));
    archive.release();
    std::error_code renamed;
    std::filesystem::rename(temporary, path, renamed);
    if (renamed)
        RaiseSuiteError(suite_errc::kStoreFailed,
                        fmt::format("cannot write the package {}: {}", path.string(), renamed.message()));
}

ExchangePackage ReadPackage(const std::filesystem::path& path) {
    int error = 0;
    ZipHandle archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) Refuse(path, "no zip file");
    EntryBudget budget;
    const Bytes manifestBytes = ReadEntry(archive.get(), path, kManifest, budget);
    const nlohmann::json manifest =
        nlohmann::json::parse(manifestBytes.begin(), manifestBytes.end(), nullptr, /*allow_exceptions=*/false);
    if (manifest.is_discarded() || !manifest.is_object()) Refuse(path, "the manifest is no JSON object");
    if (Field<std::string>(manifest, "format", path) != kFormat) Refuse(path, "no exchange package");
    if (Field<int>(manifest, "version", path) != kFormatVersion) Refuse(path, "a package version this program does not read");

    ExchangePackage package;
    const auto kind = Field<std::string>(manifest, "kind", path);
    if (kind == "templates") package.kind = ExchangePackage::Kind::Templates;
    else if (kind == "data") package.kind = ExchangePackage::Kind::Data;
    else Refuse(path, fmt::format("unknown kind \"{}\"", kind));
    package.sender = Field<std::string>(manifest, "sender", path);
    package.receiver = Field<std::string>(manifest, "receiver", path);
    for (const auto& t : List(manifest, "templates", path)) {
        package.templates.push_back({Field<std::string>(t, "number", path), Field<std::string>(t, "name", path),
                                     Field<int32_t>(t, "cycle", path), Field<int32_t>(t, "baseStyle", path),
                                     Field<bool>(t, "isModule", path),
                                     ReadEntry(archive.get(), path, Field<std::string>(t, "file", path), budget)});
    }
    for (const auto& r : List(manifest, "reports", path)) {
        const auto day = ParseDateText(Field<std::string>(r, "day", path));
        if (!day) Refuse(path, "a report's day is no date");
        package.reports.push_back({Field<std::string>(r, "template", path), Field<std::string>(r, "templateName", path),
                                   Field<int32_t>(r, "cycle", path), Field<std::string>(r, "currency", path),
                                   Field<int32_t>(r, "year", path), Field<int32_t>(r, "period", path), *day,
                                   ReadEntry(archive.get(), path, Field<std::string>(r, "file", path), budget)});
    }
    return package;
}

}  // namespace torvane::suite
