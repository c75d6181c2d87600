// The grid as a table: its header row as the table's header, its data rows below, the column 1 check boxes
// with their texts, the column widths, and the current row. The table reads the grid itself, so a refresh
// only tells it that rows came or went. A click on a check box changes it as a pending edit of the grid, a
// click on a header cell reaches the grid's CellClick, and moving through the rows moves the grid's current
// row, so that the dialog's own handlers (sorting, the single choice) do the rest.
#include <algorithm>
#include <exception>
#include <optional>

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>

#include "ui/qt/control_view.h"
#include "ui/qt/qt_conversions.h"

namespace torvane::ui {
namespace {

// Grid row 1 is the header; table row 0 is grid row 2.
constexpr int32_t kFirstDataRow = 2;

class GridModel final : public QAbstractTableModel {
public:
    explicit GridModel(ZQGrid& grid) : grid_(grid) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : cols_; }
    Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable; }

    QVariant data(const QModelIndex& index, int role) const override {
        const int32_t row = index.row() + kFirstDataRow, col = index.column() + 1;
        return Read(row, col, [&]() -> QVariant {
            if (role == Qt::DisplayRole) return ToQString(grid_.CellText(row, col));
            if (role == Qt::CheckStateRole && col == 1 && grid_.CellKind(row, col) == ZQGrid::kCellCheckBox)
                return static_cast<int>(grid_.ShownCheck(row) ? Qt::Checked : Qt::Unchecked);
            return {};
        });
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return Read(1, section + 1, [&]() -> QVariant { return ToQString(grid_.CellText(1, section + 1)); });
    }

    // Takes in how many rows and columns the grid has now; every cell is read afresh.
    void Sync() {
        const int rows = std::max(0, grid_.Rows() - 1), cols = std::max(0, grid_.Cols());
        if (cols != cols_) {
            beginResetModel();
            rows_ = rows, cols_ = cols;
            endResetModel();
            return;
        }
        if (rows > rows_) {
            beginInsertRows({}, rows_, rows - 1);
            rows_ = rows;
            endInsertRows();
        } else if (rows < rows_) {
            beginRemoveRows({}, rows, rows_ - 1);
            rows_ = rows;
            endRemoveRows();
        }
        if (rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
        if (cols_ > 0) emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
    }

private:
    // The table may paint while a handler is changing the grid (behind a message box); a cell that is not
    // there, or cannot be read, paints empty.
    template <class Reader>
    QVariant Read(int32_t row, int32_t col, Reader reader) const {
        if (row > grid_.Rows() || col > grid_.Cols()) return {};
        try {
            return reader();
        } catch (const std::exception&) {
            return {};
        }
    }

    ZQGrid& grid_;
    int rows_ = 0, cols_ = 0;
};

class GridTable final : public QTableView {
public:
    GridTable(ZQGrid& grid, QWidget* parent, Deliver deliver) : QTableView(parent), grid_(grid), deliver_(std::move(deliver)) {
        setSelectionBehavior(SelectRows);
        setSelectionMode(SingleSelection);
        setEditTriggers(NoEditTriggers);
        setWordWrap(false);
        // The design's narrow code column shows as much of a code as fits, not an ellipsis in its place.
        setTextElideMode(Qt::ElideNone);
        verticalHeader()->hide();
        horizontalHeader()->setSectionsClickable(true);
        horizontalHeader()->setHighlightSections(false);
        horizontalHeader()->setStretchLastSection(false);
        connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
            deliver_([this, section] { grid_.UserClickCell(1, section + 1); });
        });
    }

    // The width of the last column as the grid sets it.
    void SetLastColumnWidth(int width) {
        lastWidth_ = width;
        FitLastColumn();
    }

protected:
    void updateGeometries() override {
        QTableView::updateGeometries();
        FitLastColumn();
    }

    void mousePressEvent(QMouseEvent* event) override {
        setFocus(Qt::MouseFocusReason);
        const QModelIndex at = indexAt(event->position().toPoint());
        if (event->button() != Qt::LeftButton || !at.isValid()) return;
        const int32_t row = at.row() + kFirstDataRow, col = at.column() + 1;
        deliver_([this, row, col] {
            // A click on a row's check box changes it (after moving there), then the click itself is told.
            if (col == 1 && grid_.CellKind(row, 1) == ZQGrid::kCellCheckBox) grid_.UserSetCheck(row, !grid_.ShownCheck(row));
            grid_.UserClickCell(row, col);
        });
    }
    // A double click is two clicks, as on a check box.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
    // The grid has no selection of its own to drag out.
    void mouseMoveEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}

    void keyPressEvent(QKeyEvent* event) override {
        const int32_t current = grid_.CurrentRow(), last = grid_.Rows();
        const int32_t page = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
        std::optional<int32_t> target;
        switch (event->key()) {
        case Qt::Key_Up: target = current - 1; break;
        case Qt::Key_Down: target = current < kFirstDataRow ? kFirstDataRow : current + 1; break;
        case Qt::Key_PageUp: target = current - page; break;
        case Qt::Key_PageDown: target = current < kFirstDataRow ? kFirstDataRow : current + page; break;
        case Qt::Key_Home: target = kFirstDataRow; break;
        case Qt::Key_End: target = last; break;
        case Qt::Key_Space:
            if (current >= kFirstDataRow)
                deliver_([this, current] { grid_.UserSetCheck(current, !grid_.ShownCheck(current)); });
            return;
        default:
            event->ignore();
            return;
        }
        if (last < kFirstDataRow) return;
        const int32_t row = std::clamp(*target, kFirstDataRow, last);
        deliver_([this, row] { grid_.UserMoveTo(row); });
    }

private:
    // The design's columns come to more than the grid's width (the last one reaches past its right edge), so
    // the last column keeps to the room that is left, but never less than its header and its cells need.
    void FitLastColumn() {
        const int last = model() ? model()->columnCount() - 1 : -1;
        if (last < 0 || lastWidth_ <= 0 || fitting_) return;
        int others = 0;
        for (int col = 0; col < last; ++col) others += columnWidth(col);
        const int needs = std::max(horizontalHeader()->sectionSizeHint(last), sizeHintForColumn(last));
        int width = lastWidth_;
        if (others + width > viewport()->width()) width = std::max(viewport()->width() - others, needs);
        if (width == columnWidth(last)) return;
        fitting_ = true;
        setColumnWidth(last, width);
        fitting_ = false;
    }

    ZQGrid& grid_;
    Deliver deliver_;
    int lastWidth_ = 0;
    bool fitting_ = false;
};

class GridView final : public ControlView {
public:
    GridView(ZQGrid& grid, QWidget& parent, const Deliver& deliver)
        : ControlView(grid, deliver), grid_(grid), model_(grid), table_(grid, &parent, deliver) {
        table_.setModel(&model_);
    }

    QWidget& Widget() override { return table_; }

private:
    void ShowContent() override {
        model_.Sync();
        table_.verticalHeader()->setDefaultSectionSize(table_.fontMetrics().height() + 4);
        for (int32_t col = 1; col <= grid_.Cols(); ++col)
            if (const float width = grid_.ColumnWidth(col); width > 0) {
                if (col == grid_.Cols()) table_.SetLastColumnWidth(Pixels(static_cast<int32_t>(width)));
                else table_.setColumnWidth(col - 1, Pixels(static_cast<int32_t>(width)));
            }
        const int32_t current = grid_.CurrentRow();
        if (current >= kFirstDataRow && current <= grid_.Rows()) {
            const QModelIndex at = model_.index(current - kFirstDataRow, 0);
            table_.selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // The table follows the current row when it moves, not at every refresh, so that it stays where
            // the person scrolled it.
            if (current != shownCurrent_) table_.scrollTo(at);
        } else {
            table_.selectionModel()->clear();
        }
        shownCurrent_ = current;
    }

    ZQGrid& grid_;
    GridModel model_;
    GridTable table_;
    int32_t shownCurrent_ = 0;
};

}  // namespace

std::unique_ptr<ControlView> MakeGridView(ZQGrid& grid, QWidget& parent, const Deliver& deliver) {
    return std::make_unique<GridView>(grid, parent, deliver);
}

}  // namespace torvane::ui
