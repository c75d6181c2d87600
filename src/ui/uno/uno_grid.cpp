#include "ui/uno/uno_grid.h"

#include <algorithm>
#include <string>
#include <vector>

#include <com/sun/star/awt/Key.hpp>
#include <com/sun/star/awt/KeyEvent.hpp>
#include <com/sun/star/awt/MouseButton.hpp>
#include <com/sun/star/awt/MouseEvent.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/awt/XKeyListener.hpp>
#include <com/sun/star/awt/XMouseListener.hpp>
#include <com/sun/star/awt/XUnitConversion.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/awt/grid/GridSelectionEvent.hpp>
#include <com/sun/star/awt/grid/XGridColumn.hpp>
#include <com/sun/star/awt/grid/XGridColumnModel.hpp>
#include <com/sun/star/awt/grid/XGridControl.hpp>
#include <com/sun/star/awt/grid/XGridRowSelection.hpp>
#include <com/sun/star/awt/grid/XGridSelectionListener.hpp>
#include <com/sun/star/awt/grid/XMutableGridDataModel.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/util/MeasureUnit.hpp>
#include <com/sun/star/view/SelectionType.hpp>
#include <cppuhelper/implbase3.hxx>
#include <rtl/ref.hxx>

#include "platform/controls/zq_grid.h"
#include "ui/uno/uno_strings.h"

namespace torvane::ui {
namespace {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// Grid row 1 is the header; the control's row 0 is grid row 2.
constexpr int32_t kFirstDataRow = 2;
// The title row's height in the dialog's units, which a click is measured against.
constexpr sal_Int32 kHeaderHeight = 12;

Reference<css::beans::XPropertySet> Properties(const Reference<css::uno::XInterface>& model) {
    return Reference<css::beans::XPropertySet>(model, UNO_QUERY_THROW);
}

template <class T>
Reference<T> ModelPart(const Reference<css::uno::XInterface>& model, const char* name) {
    return Reference<T>(Properties(model)->getPropertyValue(OUString::createFromAscii(name)), UNO_QUERY_THROW);
}

// A cell as the control shows it: the check box of column 1 as a mark before the row's text.
OUString CellShown(const ZQGrid& grid, int32_t row, int32_t col) {
    std::string text = grid.CellText(row, col);
    if (col == 1 && grid.CellKind(row, 1) == ZQGrid::kCellCheckBox) text = (grid.ShownCheck(row) ? "☑ " : "☐ ") + text;
    return Utf16(text);
}

// The grid's widths are twips, the control's the dialog's own units (a quarter of a character across).
sal_Int32 ColumnUnits(float twips) { return std::max<sal_Int32>(8, static_cast<sal_Int32>(twips) / 26); }

// The design's columns come to more than the grid's width, so the last one keeps to the room that is left
// (the vertical scroll bar's included), as in the other backends.
sal_Int32 LastColumnUnits(const ZQGrid& grid, sal_Int32 others) {
    constexpr sal_Int32 kScrollBar = 12, kNarrowest = 24;
    const sal_Int32 wanted = ColumnUnits(grid.ColumnWidth(grid.Cols()));
    const sal_Int32 room = static_cast<sal_Int32>(grid.Width() / 26) - kScrollBar - others;
    return wanted > room ? std::max(kNarrowest, room) : wanted;
}

void ShowColumns(const ZQGrid& grid, const Reference<css::awt::grid::XGridColumnModel>& columns) {
    if (columns->getColumnCount() != grid.Cols()) {
        while (columns->getColumnCount() > 0) columns->removeColumn(columns->getColumnCount() - 1);
        for (int32_t col = 1; col <= grid.Cols(); ++col) {
            const Reference<css::awt::grid::XGridColumn> column = columns->createColumn();
            column->setResizeable(true);
            columns->addColumn(column);
        }
    }
    const Sequence<Reference<css::awt::grid::XGridColumn>> all = columns->getColumns();
    sal_Int32 others = 0;
    for (sal_Int32 i = 0; i < all.getLength(); ++i) {
        const int32_t col = i + 1;
        const OUString title = Utf16(grid.CellText(1, col));
        if (all[i]->getTitle() != title) all[i]->setTitle(title);
        const float width = grid.ColumnWidth(col);
        if (width <= 0) continue;
        const sal_Int32 units = col == grid.Cols() ? LastColumnUnits(grid, others) : ColumnUnits(width);
        others += units;
        if (all[i]->getColumnWidth() != units) all[i]->setColumnWidth(units);
    }
}

void ShowRows(const ZQGrid& grid, const Reference<css::awt::grid::XMutableGridDataModel>& data) {
    const int32_t rows = std::max(0, grid.Rows() - 1), cols = std::max(0, grid.Cols());
    if (data->getRowCount() != rows || data->getColumnCount() != cols) {
        data->removeAllRows();
        for (int32_t row = kFirstDataRow; row <= grid.Rows(); ++row) {
            std::vector<Any> cells;
            for (int32_t col = 1; col <= cols; ++col) cells.emplace_back(CellShown(grid, row, col));
            data->addRow(Any(), Sequence<Any>(cells.data(), static_cast<sal_Int32>(cells.size())));
        }
        return;
    }
    for (int32_t row = kFirstDataRow; row <= grid.Rows(); ++row)
        for (int32_t col = 1; col <= cols; ++col) {
            const Any shown(CellShown(grid, row, col));
            if (data->getCellData(col - 1, row - kFirstDataRow) != shown) data->updateCellData(col - 1, row - kFirstDataRow, shown);
        }
}

void ShowCurrentRow(const ZQGrid& grid, const Reference<css::awt::XControl>& control) {
    if (!control.is() || !control->getPeer().is()) return;
    const Reference<css::awt::grid::XGridRowSelection> selection(control, UNO_QUERY_THROW);
    const int32_t current = grid.CurrentRow();
    const Sequence<sal_Int32> selected = selection->getSelectedRows();
    if (current >= kFirstDataRow && current <= grid.Rows()) {
        if (selected.getLength() == 1 && selected[0] == current - kFirstDataRow) return;
        selection->deselectAllRows();
        selection->selectRow(current - kFirstDataRow);
        // The control follows the current row when it moves, as a person's own move would.
        const Reference<css::awt::grid::XGridControl> cells(control, UNO_QUERY_THROW);
        if (cells->getCurrentRow() != current - kFirstDataRow) cells->goToCell(0, current - kFirstDataRow);
    } else if (selected.getLength() > 0) {
        selection->deselectAllRows();
    }
}

class GridInput : public cppu::WeakImplHelper3<css::awt::grid::XGridSelectionListener, css::awt::XMouseListener,
                                               css::awt::XKeyListener> {
public:
    GridInput(ZQGrid& grid, Reference<css::awt::XControl> control, DeliverInput deliver)
        : grid_(grid), control_(std::move(control)), deliver_(std::move(deliver)) {}

    // Choosing a row, with the mouse or the arrow keys, moves the grid's current row there.
    void SAL_CALL selectionChanged(const css::awt::grid::GridSelectionEvent& event) override {
        if (event.SelectedRowIndexes.getLength() != 1) return;
        const int32_t row = event.SelectedRowIndexes[0] + kFirstDataRow;
        deliver_([this, row] {
            if (row != grid_.CurrentRow() && row <= grid_.Rows()) grid_.UserMoveTo(row);
        });
    }

    // A click on a row's check box turns it over (after moving there), then the click itself is told; a click
    // on a title is a click on the header row.
    void SAL_CALL mousePressed(const css::awt::MouseEvent& event) override {
        if (event.Buttons != css::awt::MouseButton::LEFT) return;
        const Reference<css::awt::grid::XGridControl> cells(control_, UNO_QUERY_THROW);
        const sal_Int32 at = cells->getRowAtPoint(event.X, event.Y), column = cells->getColumnAtPoint(event.X, event.Y);
        if (column < 0) return;
        const int32_t col = column + 1;
        if (at >= 0) {
            const int32_t row = at + kFirstDataRow;
            deliver_([this, row, col] {
                if (col == 1 && grid_.CellKind(row, 1) == ZQGrid::kCellCheckBox) grid_.UserSetCheck(row, !grid_.ShownCheck(row));
                grid_.UserClickCell(row, col);
            });
        } else if (event.Y < HeaderPixels()) {
            deliver_([this, col] { grid_.UserClickCell(1, col); });
        }
    }
    void SAL_CALL mouseReleased(const css::awt::MouseEvent&) override {}
    void SAL_CALL mouseEntered(const css::awt::MouseEvent&) override {}
    void SAL_CALL mouseExited(const css::awt::MouseEvent&) override {}

    // Space turns the current row's check box over. The control's cursor can stand on a row that is not
    // chosen (after a click on a title, Home on the first row chooses nothing new): Space goes there first.
    void SAL_CALL keyPressed(const css::awt::KeyEvent& event) override {
        if (event.KeyCode != css::awt::Key::SPACE || event.Modifiers != 0) return;
        const sal_Int32 cursor = Reference<css::awt::grid::XGridControl>(control_, UNO_QUERY_THROW)->getCurrentRow();
        deliver_([this, cursor] {
            if (cursor >= 0 && cursor + kFirstDataRow <= grid_.Rows() && cursor + kFirstDataRow != grid_.CurrentRow())
                grid_.UserMoveTo(cursor + kFirstDataRow);
            const int32_t current = grid_.CurrentRow();
            if (current >= kFirstDataRow && grid_.CellKind(current, 1) == ZQGrid::kCellCheckBox)
                grid_.UserSetCheck(current, !grid_.ShownCheck(current));
        });
    }
    void SAL_CALL keyReleased(const css::awt::KeyEvent&) override {}
    void SAL_CALL disposing(const css::lang::EventObject&) override {}

private:
    sal_Int32 HeaderPixels() const {
        const Reference<css::awt::XUnitConversion> units(control_->getPeer(), UNO_QUERY);
        if (!units.is()) return 0;
        return units->convertSizeToPixel(css::awt::Size(0, kHeaderHeight), css::util::MeasureUnit::APPFONT).Height;
    }

    ZQGrid& grid_;
    Reference<css::awt::XControl> control_;
    DeliverInput deliver_;
};

}  // namespace

void PrepareGridModel(const Reference<css::uno::XComponentContext>& context, const Reference<css::uno::XInterface>& model) {
    const Reference<css::lang::XMultiComponentFactory> services = context->getServiceManager();
    const Reference<css::beans::XPropertySet> properties = Properties(model);
    properties->setPropertyValue("ColumnModel", Any(services->createInstanceWithContext(
                                                    "com.sun.star.awt.grid.DefaultGridColumnModel", context)));
    properties->setPropertyValue("GridDataModel", Any(services->createInstanceWithContext(
                                                      "com.sun.star.awt.grid.DefaultGridDataModel", context)));
    properties->setPropertyValue("ShowRowHeader", Any(false));
    properties->setPropertyValue("ShowColumnHeader", Any(true));
    properties->setPropertyValue("ColumnHeaderHeight", Any(kHeaderHeight));
    properties->setPropertyValue("SelectionModel", Any(css::view::SelectionType_SINGLE));
    properties->setPropertyValue("HScroll", Any(true));
    properties->setPropertyValue("VScroll", Any(true));
    properties->setPropertyValue("Tabstop", Any(true));
}

void ShowGrid(const ZQGrid& grid, const Reference<css::uno::XInterface>& model, const Reference<css::awt::XControl>& control) {
    ShowColumns(grid, ModelPart<css::awt::grid::XGridColumnModel>(model, "ColumnModel"));
    ShowRows(grid, ModelPart<css::awt::grid::XMutableGridDataModel>(model, "GridDataModel"));
    ShowCurrentRow(grid, control);
}

void ListenToGrid(ZQGrid& grid, const Reference<css::awt::XControl>& control, DeliverInput deliver) {
    const rtl::Reference<GridInput> input(new GridInput(grid, control, std::move(deliver)));
    Reference<css::awt::grid::XGridRowSelection>(control, UNO_QUERY_THROW)
        ->addSelectionListener(static_cast<css::awt::grid::XGridSelectionListener*>(input.get()));
    const Reference<css::awt::XWindow> window(control, UNO_QUERY_THROW);
    window->addMouseListener(static_cast<css::awt::XMouseListener*>(input.get()));
    window->addKeyListener(static_cast<css::awt::XKeyListener*>(input.get()));
}

}  // namespace torvane::ui
