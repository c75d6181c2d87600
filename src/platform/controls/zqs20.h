// The suite's workbook control (ZQS20Lib.ZQS20), the current spreadsheet form that the host works in. The
// component loads content into it, writes its properties as hidden defined names of the workbook or of one
// sheet, and reads the content back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/automation/object.h"
#include "platform/automation/variant.h"
#include "platform/forms/control.h"
#include "platform/forms/control_visitor.h"

namespace torvane {

class ZQSName : public Object {
public:
    virtual std::string Name() const = 0;
    // The name's formula text, as ="ENCODE_..." for a property.
    virtual std::string Value() const = 0;
    // Fails while the workbook's name protection is on.
    virtual void SetValue(const std::string& value) = 0;
    virtual bool Visible() const = 0;
};

class ZQSNames : public Object {
public:
    // The name of that name in this scope; fails when there is none.
    virtual std::shared_ptr<ZQSName> Item(const std::string& name) = 0;
    // Creates a name in this scope (replacing the value of one that exists); fails while protection is on.
    virtual std::shared_ptr<ZQSName> Add(const std::string& name, const std::string& value, bool visible) = 0;
    virtual int32_t Count() = 0;
    // The names in order, from 1 to Count.
    virtual std::shared_ptr<ZQSName> ItemAt(int32_t index) = 0;
};

class ZQSSheet : public Object {
public:
    virtual std::string Name() = 0;
    virtual std::shared_ptr<ZQSNames> Names() = 0;
};

class ZQS20 : public Control, public Object {
public:
    void Accept(ControlVisitor& visitor) final { visitor.Visit(*this); }
    void Accept(ConstControlVisitor& visitor) const final { visitor.Visit(*this); }

    // The whole workbook as one value: .xlsx bytes. Setting it loads the workbook; bad content fails and
    // leaves the control as it was.
    virtual Variant Content() = 0;
    virtual void SetContent(const Variant& content) = 0;
    virtual int32_t SheetCount() = 0;
    // Indexed Boolean settings; the control knows "DisableNameProtect" and fails for any other.
    virtual bool Switch(const std::string& name) = 0;
    virtual void SetSwitch(const std::string& name, bool on) = 0;
    // Names of workbook scope.
    virtual std::shared_ptr<ZQSNames> Names() = 0;
    // Sheet 1 to SheetCount; fails for any other index.
    virtual std::shared_ptr<ZQSSheet> Sheets(int32_t index) = 0;
};

}  // namespace torvane
