// The kinds of control that a form can hold, told apart by a visitor: a control calls the member for its own
// kind. A backend that draws or drives controls names every kind, so one that leaves a kind out does not
// compile. VisitControl takes a set of functions instead of a visitor class:
//
//   return VisitControl(control, Overloaded{
//       [](const Label& label) { return label.Caption(); },
//       ...
//   });
//
// AsKind finds whether a control is of one kind, where only that kind matters.
#pragma once

#include <optional>
#include <type_traits>
#include <utility>

#include "platform/forms/control.h"

namespace torvane {

// The controls of the suite, which a form holds as it holds its own.
class ZQGrid;
class ZQS20;
class ZQSpread120;

template <bool IsConst>
class BasicControlVisitor {
    template <class Kind>
    using Ref = std::conditional_t<IsConst, const Kind&, Kind&>;

public:
    virtual ~BasicControlVisitor() = default;
    virtual void Visit(Ref<Label> control) = 0;
    virtual void Visit(Ref<CommandButton> control) = 0;
    virtual void Visit(Ref<TextBox> control) = 0;
    virtual void Visit(Ref<ComboBox> control) = 0;
    virtual void Visit(Ref<VScrollBar> control) = 0;
    virtual void Visit(Ref<DatePicker> control) = 0;
    virtual void Visit(Ref<ZQGrid> control) = 0;
    virtual void Visit(Ref<ZQS20> control) = 0;
    virtual void Visit(Ref<ZQSpread120> control) = 0;
};

// The functions of VisitControl as one object whose call takes each kind.
template <class... Functions>
struct Overloaded : Functions... {
    using Functions::operator()...;
};
template <class... Functions>
Overloaded(Functions...) -> Overloaded<Functions...>;

namespace detail {

// Hands the control to the function for its kind and keeps the answer, which the function for a label decides
// the type of.
template <bool IsConst, class Function>
class FunctionVisitor final : public BasicControlVisitor<IsConst> {
    template <class Kind>
    using Ref = std::conditional_t<IsConst, const Kind&, Kind&>;

public:
    using Result = std::invoke_result_t<Function&, Ref<Label>>;

    explicit FunctionVisitor(Function& function) : function_(function) {}

    void Visit(Ref<Label> control) override { Call(control); }
    void Visit(Ref<CommandButton> control) override { Call(control); }
    void Visit(Ref<TextBox> control) override { Call(control); }
    void Visit(Ref<ComboBox> control) override { Call(control); }
    void Visit(Ref<VScrollBar> control) override { Call(control); }
    void Visit(Ref<DatePicker> control) override { Call(control); }
    void Visit(Ref<ZQGrid> control) override { Call(control); }
    void Visit(Ref<ZQS20> control) override { Call(control); }
    void Visit(Ref<ZQSpread120> control) override { Call(control); }

    Result Take() {
        if constexpr (!std::is_void_v<Result>) return std::move(*result_);
    }

private:
    template <class Kind>
    void Call(Kind& control) {
        if constexpr (std::is_void_v<Result>) function_(control);
        else result_.emplace(function_(control));
    }

    struct Nothing {};
    Function& function_;
    std::optional<std::conditional_t<std::is_void_v<Result>, Nothing, Result>> result_;
};

}  // namespace detail

template <class Function>
decltype(auto) VisitControl(Control& control, Function&& function) {
    detail::FunctionVisitor<false, std::remove_reference_t<Function>> visitor(function);
    control.Accept(visitor);
    return visitor.Take();
}

template <class Function>
decltype(auto) VisitControl(const Control& control, Function&& function) {
    detail::FunctionVisitor<true, std::remove_reference_t<Function>> visitor(function);
    control.Accept(visitor);
    return visitor.Take();
}

// The control as the kind, or nothing when it is of another kind.
template <class Kind>
Kind* AsKind(Control& control) {
    return VisitControl(control,
                        Overloaded{[](Kind& found) { return &found; }, [](auto&) -> Kind* { return nullptr; }});
}

template <class Kind>
const Kind* AsKind(const Control& control) {
    return VisitControl(control, Overloaded{[](const Kind& found) { return &found; },
                                            [](const auto&) -> const Kind* { return nullptr; }});
}

}  // namespace torvane
