// What the suite refused, as a code with its facts. The suite's message says what happened and names no
// command of any host: which command or menu entry does what the person may want next is the host's to add,
// for the refusals that it knows (the torvane command adds its command lines; a host may add nothing).
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/automation/com_error.h"
#include "suite/store/store_error.h"

namespace torvane::suite {

namespace refusal {
// The administration: what a change names is not there, or is there already.
struct NoSuchUser {
    std::string user;
};
struct NoSuchCompany {
    std::string company;
};
struct NoSuchParent {
    std::string company;
};
struct CompanyExists {
    std::string company;
};
struct NoSuchCurrency {
    std::string currency;
};
struct CurrencyExists {
    std::string currency;
};
struct NoCompanyYet {};  // a template has no catalogue to go into
struct NoSuchTemplate {
    std::string relation;  // the relation that names it; empty for a list of templates
    std::string number;
};
// The users of the store belong to none or to several companies: which one is meant must be said.
struct CompanyNotNamed {
    std::string companies;  // the companies of the users, empty when there are no users
};

// The keys of the exchange.
struct NoOwnKeys {
    std::string company;
};
struct NoTrustedKeys {
    std::string company;
};
// A package signed with another key than the one that this store trusts for its sender.
struct OtherSigningKey {
    std::string company;
};
struct NoKeyFile {
    std::string path;
};
struct NotAPublicKeyFile {};

// The exchange: what stayed at home, or was not sent.
struct NotAudited {
    std::string report;
};
struct AuditFailed {
    std::string report;
};
struct NothingSavedSinceHandIn {};
struct ImpossiblePeriod {
    std::string report;
};
struct InvalidTemplateField {
    std::string templateNumber;
};
struct NoTemplatesToSend {
    std::string company;
};

// The parent's review.
struct CurrencyNotNamed {
    std::string report;
};
struct NoReturnReason {};
struct AcceptedAndLocked {
    std::string report;
};
}  // namespace refusal

using Refusal = std::variant<refusal::NoSuchUser, refusal::NoSuchCompany, refusal::NoSuchParent, refusal::CompanyExists,
                             refusal::NoSuchCurrency, refusal::CurrencyExists, refusal::NoCompanyYet,
                             refusal::NoSuchTemplate, refusal::CompanyNotNamed, refusal::NoOwnKeys,
                             refusal::NoTrustedKeys, refusal::OtherSigningKey, refusal::NoKeyFile,
                             refusal::NotAPublicKeyFile, refusal::NotAudited, refusal::AuditFailed,
                             refusal::NothingSavedSinceHandIn, refusal::ImpossiblePeriod,
                             refusal::InvalidTemplateField, refusal::NoTemplatesToSend, refusal::CurrencyNotNamed,
                             refusal::NoReturnReason, refusal::AcceptedAndLocked>;

// A suite error that carries what was refused. It is caught as any ComError; a host that knows the refusal
// finds it by the error's type.
class RefusalError : public ComError {
public:
    RefusalError(int32_t number, std::string description, Refusal refusal, std::string source = kStoreSource)
        : ComError(number, std::move(description), std::move(source)), refusal_(std::move(refusal)) {}

    [[nodiscard]] const Refusal& Refused() const { return refusal_; }

private:
    Refusal refusal_;
};

[[noreturn]] inline void RaiseRefusal(int32_t number, std::string description, Refusal refusal) {
    throw RefusalError(number, std::move(description), std::move(refusal));
}

// What the error refused, when it carries that.
[[nodiscard]] inline const Refusal* RefusalOf(const ComError& error) {
    const auto* refused = dynamic_cast<const RefusalError*>(&error);
    return refused ? &refused->Refused() : nullptr;
}

}  // namespace torvane::suite
