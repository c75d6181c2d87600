// The exchange between a member company and its parent, through directories that are settings of each
// store: the parent puts template packages into the member's inbox, the member imports them; the member
// writes its stored reports into a data package in its outbox, which the parent imports. A package whose
// sender is not the expected company, or whose receiver is not this company, is refused and left where it is.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "suite/store/database.h"

namespace torvane::suite {

// What an exchange did, for the person: one line per refused package and a summary.
struct ExchangeOutcome {
    int packagesTaken = 0;
    int itemsTaken = 0;
    std::vector<std::string> refusals;
    std::string summary;
    std::filesystem::path written;  // the package that was written, if any

    [[nodiscard]] std::string Text() const;
};

// Member side: imports the template packages in the company's inbox that its parent sent to it; an imported
// package moves to the inbox's "received" folder.
[[nodiscard]] ExchangeOutcome ReceiveTemplatePackages(Database& database, const std::string& companyNum);
// Member side: writes every stored report of the company into one data package for its parent, in the outbox.
[[nodiscard]] ExchangeOutcome MakeDataPackage(Database& database, const std::string& companyNum);

// Parent side: writes the templates (all when numbers is empty) into a package for a member company, in the
// directory given (the member's inbox).
[[nodiscard]] ExchangeOutcome MakeTemplatePackage(Database& database, const std::string& senderNum,
                                                  const std::string& receiverNum, const std::vector<std::string>& numbers,
                                                  const std::filesystem::path& directory);
// Parent side: imports the data packages in the company's inbox that its member companies sent to it.
[[nodiscard]] ExchangeOutcome ReceiveDataPackages(Database& database, const std::string& companyNum);

}  // namespace torvane::suite
