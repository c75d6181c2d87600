// The suite's grid as the toolkit's grid control: its header row as the column titles, its data rows as the
// rows, the column 1 check boxes as marks before their texts, one row chosen at a time. What the person does
// reaches the grid's user-input face as in the other backends: choosing a row moves the grid's current row, a
// click on a check box or Space turns it over as a pending edit, a click on a title reaches CellClick.
#pragma once

#include <functional>

#include <com/sun/star/awt/XControl.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

namespace torvane {
class ZQGrid;
}

namespace torvane::ui {

// Runs what the person did through the dialog: the form's answer shows once it has run.
using DeliverInput = std::function<void(const std::function<void()>&)>;

// Gives the grid control model its own column and data models.
void PrepareGridModel(const css::uno::Reference<css::uno::XComponentContext>& context,
                      const css::uno::Reference<css::uno::XInterface>& model);

// What the grid holds now, as the model shows it; only what changed is told to the control, so that it keeps
// its scroll position.
void ShowGrid(const ZQGrid& grid, const css::uno::Reference<css::uno::XInterface>& model,
              const css::uno::Reference<css::awt::XControl>& control);

void ListenToGrid(ZQGrid& grid, const css::uno::Reference<css::awt::XControl>& control, DeliverInput deliver);

}  // namespace torvane::ui
