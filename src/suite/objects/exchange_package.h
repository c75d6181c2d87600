// An exchange package between a member company and its parent. Its payload is a zip with manifest.json, which
// names the kind (templates and decisions go down to a member, data up to its parent), the sending and the
// receiving company, and what the package carries; the payload travels signed and sealed (package_seal.h). Reading checks every field of the manifest
// against what a package may hold and refuses the first that is wrong by its name, and refuses a manifest or
// workbook beyond its stated size before it is unpacked. Entries are read in memory by the names the manifest
// gives; nothing of a package is ever written to disk under a name that came from it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/automation/date.h"
#include "platform/automation/variant.h"
#include "suite/objects/submissions.h"

namespace torvane::suite {

// A package file is refused by its size before it is read; a company's every stored report stays well below.
inline constexpr uint64_t kLargestPackageFile = uint64_t{64} << 20;

struct PackagedTemplate {
    std::string number;
    std::string name;
    int32_t cycle = 0;
    int32_t baseStyle = 0;
    bool isModule = false;
    Bytes content;
};

// A report of a period as packages name it: by its template's number (and name, for messages), its currency's
// number, and its period.
struct PackagedPeriod {
    std::string templateNumber;
    std::string templateName;
    int32_t cycle = 0;
    std::string currencyNumber;
    int32_t year = 0;
    int32_t period = 0;
    Date day;
};

struct PackagedReport : PackagedPeriod {
    Bytes content;
    // The submission: the member's revision, when and by whom it was handed in, when and by whom its in-table
    // audit passed (empty when it was handed in without one, which forced tells). A package of the format
    // before these fields gives revision 0 and empty texts.
    int32_t revision = 0;
    std::string handedIn{};
    std::string handedInBy{};
    std::string audited{};
    std::string auditedBy{};
    bool forced = false;
};

// A decision of the parent on a report that the member handed in: accepted, returned with a reason, reopened.
struct PackagedDecision {
    Act act = Act::Accepted;
    int32_t revision = 0;
    std::string note;  // the reason of a return
    std::string by;
    std::string at;    // yyyy-mm-dd hh:mm:ss, the parent's time
};

// Every decision of the parent on one report, oldest first: a package carries them all, so that one that was
// lost or carried late is made good by the next.
struct PackagedDecisions : PackagedPeriod {
    std::vector<PackagedDecision> decisions;
};

struct ExchangePackage {
    enum class Kind { Templates, Data, Decisions };
    Kind kind = Kind::Templates;
    std::string sender;
    std::string receiver;
    std::vector<PackagedTemplate> templates;
    std::vector<PackagedReport> reports;
    std::vector<PackagedDecisions> decisions{};
};

// What is wrong with a stored report's period for its cycle, by the rules of the report list: a daily report
// stands at year and period -100 on a day of the years that the list offers, every other at such a year, a
// period of its cycle, and the day 1900-01-01. The field (year, period or day) and the reason; nothing when
// the period is right.
struct PeriodProblem {
    const char* field;
    std::string reason;
};
[[nodiscard]] std::optional<PeriodProblem> FindPeriodProblem(int32_t cycle, int32_t year, int32_t period, Date day);

// The longest reason of a return, in bytes; it is a line, without control characters.
inline constexpr size_t kLongestReason = 2000;

// "templates", "data" or "decisions", as manifests, package headers and folders name the kinds.
[[nodiscard]] std::string PackageKindName(ExchangePackage::Kind kind);

// The payload: the zip of manifest and workbooks.
[[nodiscard]] Bytes PackagePayload(const ExchangePackage& package);
// Reads a payload; fails with a reason that names the wrong field for anything that is no payload of this form.
[[nodiscard]] ExchangePackage ReadPackagePayload(std::span<const uint8_t> payload);

// A company number as it may stand in a file name: letters, digits, "-" and "_"; others become "_".
[[nodiscard]] std::string FileNamePart(const std::string& text);

}  // namespace torvane::suite
