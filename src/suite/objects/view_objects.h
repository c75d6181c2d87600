// The consolidation client's views: TarnCSViewDll.ViewExchange receives the templates waiting in the
// company's inbox and hands its stored reports up in a package; TarnCSViewDll.ViewRelation checks every
// relation for the current company over the periods that have stored data. Both tell the person the outcome.
#pragma once

#include <memory>

#include "platform/suite/view_exchange.h"
#include "platform/suite/view_relation.h"
#include "suite/objects/host_link.h"

namespace torvane::suite {

class ViewExchangeObject final : public ViewExchange {
public:
    explicit ViewExchangeObject(HostLinkRef link) : link_(std::move(link)) {}
    void SetoCsWin(std::shared_ptr<CsWin> session) override { session_ = std::move(session); }
    // True when every waiting package was taken.
    Variant ReceiveModel(const std::string& systemName) override;
    // True when a package was written.
    Variant MakeData(const std::string& systemName) override;

private:
    HostLinkRef link_;
    std::shared_ptr<CsWin> session_;
};

class ViewRelationObject final : public ViewRelation {
public:
    explicit ViewRelationObject(HostLinkRef link) : link_(std::move(link)) {}
    void SetoCsWin(std::shared_ptr<CsWin> session) override { session_ = std::move(session); }
    // True when every relation holds.
    Variant Check() override;

private:
    HostLinkRef link_;
    std::shared_ptr<CsWin> session_;
};

}  // namespace torvane::suite
