// The exchange between a member company and its parent, through folders beside each store, one for each
// kind of package (the roots are the settings InboxDirectory and OutboxDirectory):
//   inbox/templates   what the parent sent to the member; torvane receive imports it (the member's side)
//   inbox/decisions   the parent's decisions on what the member handed in; torvane receive imports them too
//   outbox/data       what the member hands in; torvane hand-in writes it (the member's side)
//   outbox/templates  what the parent publishes to a member; suite publish-templates writes it (the parent's)
//   outbox/decisions  what the parent accepted, returned or reopened, for a member with a store of its own
//   inbox/data        what members handed in; suite import-data files a package here and imports it (the parent's)
// Every package is signed by its sender's own key pair and sealed to its receiver's trusted keys. Importing
// moves a package to the folder's received/; one that is refused (unsigned, changed, signed by another than
// its sender, sealed to another key, from a company that is not the parent or member it claims, with a wrong
// field) moves to rejected/ beside a file that says why; one that was imported before, known by the digest
// of its file, is not imported again and moves to rejected/ as well.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "suite/calls/refusal.h"
#include "suite/objects/exchange_package.h"
#include "suite/objects/host_link.h"
#include "suite/objects/submissions.h"
#include "suite/objects/template_catalogue.h"
#include "suite/store/database.h"

namespace torvane::suite {

// What an exchange did, for the person: one line per refused package, notes (a package taken before, one
// left for another company of the store) and a summary.
struct ExchangeOutcome {
    int packagesTaken = 0;
    int itemsTaken = 0;
    std::vector<std::string> refusals;
    std::vector<std::string> notes;
    std::string summary;
    std::filesystem::path written;  // the package that was written, if any
    // What the refusals and the summary refused, as codes with their facts, for the host's advice; in their
    // order, those that a host may want to add to.
    std::vector<Refusal> refused;

    [[nodiscard]] std::string Text() const;
};

[[nodiscard]] std::filesystem::path IncomingFolder(Database& database, ExchangePackage::Kind kind);
[[nodiscard]] std::filesystem::path OutgoingFolder(Database& database, ExchangePackage::Kind kind);

// Member side: imports the template packages of the incoming folder that the company's parent sent to it. A
// package for another company of this store (sealed to a key that the store holds for it) is left for that
// company.
[[nodiscard]] ExchangeOutcome ReceiveTemplatePackages(Database& database, const std::string& companyNum);
// Member side: records the decisions of the packages that the company's parent sent to it (accepted, returned
// with a reason, reopened), those that its history does not have yet, as the parent made them; from then on
// the member's own store locks what was accepted and tells the reason of a return.
[[nodiscard]] ExchangeOutcome ReceiveDecisionPackages(Database& database, const std::string& companyNum);
// Parent side: for a member that keeps a store of its own (its keys are pinned here), writes a package of the
// parent's every decision on the report into the outgoing folder and returns its path; nothing for a member
// of this store, which reads the same history.
[[nodiscard]] std::filesystem::path WriteDecisionPackage(Database& database, const std::string& parentNum,
                                                         const SubmissionKey& key, const TemplateInfo& info);

// Member side: writes the company's stored reports that are new or saved since their last hand-in (every one
// with choice.all) into one data package for its parent, in the outgoing folder, and records their revisions
// as handed in. A report whose last in-table audit since its last save did not pass, or that none checked,
// stays at home with a refusal that names it, unless choice.force; a report of an accepted
// period stays at home. A stored report that the parent would refuse (damaged content, a period that no
// report has) stops the hand-in, named in the summary, and nothing is written.
[[nodiscard]] ExchangeOutcome MakeDataPackage(Database& database, const Actor& actor, const HandInChoice& choice);

// Parent side: writes the templates (all when numbers is empty) into a package for a member company, in the
// directory given; by default into the outgoing folder, or straight into this store's incoming folder when
// the member is a company of this store (the package is sealed to the store's own key for it, which opens
// nowhere else).
[[nodiscard]] ExchangeOutcome MakeTemplatePackage(Database& database, const std::string& senderNum,
                                                  const std::string& receiverNum, const std::vector<std::string>& numbers,
                                                  const std::filesystem::path& directory = {});
// Parent side: files the package into the incoming folder of data packages (unless it lies there already, or
// was imported before), then imports every data package waiting there, each for its receiver: each report's
// revision is kept and recorded as received; one of a period that the receiver accepted is not taken. A
// member that keeps its data in this same store keeps its own stored report as it is.
// person: who is logged in; the receipt of a package for that person's company is theirs, any other the
// system user's (an administrator's run).
[[nodiscard]] ExchangeOutcome ImportDataPackage(Database& database, const std::filesystem::path& package,
                                                const std::optional<Actor>& person = std::nullopt);

}  // namespace torvane::suite
