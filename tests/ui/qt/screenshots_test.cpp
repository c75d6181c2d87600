// A screenshot of each dialog in each language, with the suite's own translations and form fonts, saved as
// PNG (into $TORVANE_SCREENSHOT_DIR, or screenshots/ under the working directory) and checked: the captions
// are drawn with real glyphs of a CJK font (no empty boxes), and their area is not one flat colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include <QAbstractButton>
#include <QGlyphRun>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QTableView>
#include <QTextLayout>

#include "qt_fixture.h"
#include "suite/i18n/language_objects.h"

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

struct Shot {
    const char* language;
    const char* method;
    const char* file;
};

fs::path ScreenshotDir() {
    const char* dir = std::getenv("TORVANE_SCREENSHOT_DIR");
    fs::path path = dir && *dir ? fs::path(dir) : fs::current_path() / "screenshots";
    fs::create_directories(path);
    return path;
}

// Glyph 0 is the font's "no such glyph" box.
bool HasEveryGlyph(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns())
        for (quint32 glyph : run.glyphIndexes())
            if (glyph == 0) return false;
    return true;
}

size_t Colours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    return colours.size();
}

class ScreenshotTest : public QtDialogTest, public ::testing::WithParamInterface<Shot> {
protected:
    ScreenshotTest() {
        const std::string language = GetParam().language;
        RegisterSession(std::string("Store=fake.db;Session=fake-token;Language=") + language + ";");
        auto info = RegisterFake<FakeLangInfo>(progid::kLangInfo);
        info->language = language;
        auto& registry = ComponentRegistry::Instance();
        registry.Register(std::string(progid::kResLoader), [] { return std::make_shared<suite::ResLoaderObject>(); });
        registry.Register(std::string(progid::kFrmResLoader), [] { return std::make_shared<suite::FrmResLoaderObject>(); });
    }
};

TEST_P(ScreenshotTest, CaptionsRenderInTheLanguagesFont) {
    const Shot& shot = GetParam();
    While([&](QDialog& window) {
        const QImage image = window.grab().toImage();
        ASSERT_FALSE(image.isNull());
        const fs::path file = ScreenshotDir() / shot.file;
        EXPECT_TRUE(image.save(QString::fromStdString(file.string()), "PNG")) << file;

        std::vector<std::pair<QWidget*, QString>> captions;
        for (auto* label : window.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->isVisible()) captions.emplace_back(label, label->text());
        for (auto* button : window.findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            if (button->isVisible()) captions.emplace_back(button, button->text());
        ASSERT_GE(captions.size(), 4u);
        for (const auto& [widget, text] : captions) {
            EXPECT_TRUE(HasEveryGlyph(text, widget->font())) << text.toStdString();
            const QImage area = image.copy(widget->geometry());
            EXPECT_GT(Colours(area), 2u) << text.toStdString();
        }
        const auto& grid = Find<QTableView>(window, "ZQGrid");
        EXPECT_TRUE(HasEveryGlyph(grid.model()->index(0, 1).data().toString(), grid.font()));
    });
    (void)Run(shot.method);
}

// Every label shows its whole caption, under no other control, whatever its translation ("Currency:" where
// the design has room for "币别："); the header of the grid's last column shows within the grid.
TEST_P(ScreenshotTest, NoCaptionIsCutAndTheLastHeaderShows) {
    While([&](QDialog& window) {
        std::vector<QWidget*> shown;
        for (auto* widget : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (widget->isVisible()) shown.push_back(widget);
        for (auto* label : window.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (!label->isVisible()) continue;
            const std::string caption = label->text().toStdString();
            EXPECT_GE(label->width(), label->sizeHint().width()) << caption;
            EXPECT_LE(label->geometry().right(), window.width()) << caption;
            // The line through the middle of the caption meets no other control (a CJK caption may stand a
            // pixel taller than its design, over the grid below it, without losing a stroke).
            const QRect line(label->x(), label->geometry().center().y(), label->sizeHint().width(), 1);
            for (QWidget* other : shown) {
                if (other == label) continue;
                EXPECT_FALSE(line.intersects(other->geometry())) << caption << " lies under " << other->objectName().toStdString();
                // A field that ends before the label on its line stays clear of it, so that the label reads
                // as the next field's.
                const QRect place = other->geometry();
                if (place.top() < label->geometry().bottom() && label->geometry().top() < place.bottom() &&
                    place.right() < label->x()) {
                    EXPECT_GE(label->x() - place.right(), 8) << caption << " sits against " << other->objectName().toStdString();
                }
            }
        }
        auto& grid = Find<QTableView>(window, "ZQGrid");
        const QHeaderView& header = *grid.horizontalHeader();
        const int last = header.count() - 1;
        const QString title = grid.model()->headerData(last, Qt::Horizontal).toString();
        const int middle = header.sectionViewportPosition(last) + header.sectionSize(last) / 2;
        EXPECT_LE(middle + header.fontMetrics().horizontalAdvance(title) / 2, grid.viewport()->width())
            << title.toStdString();
    });
    (void)Run(GetParam().method);
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenshotTest,
                         ::testing::Values(Shot{"CHS", "CsFillData", "report_list_chs.png"},
                                           Shot{"CHT", "CsFillData", "report_list_cht.png"},
                                           Shot{"EN", "CsFillData", "report_list_en.png"},
                                           Shot{"CHS", "CsDelRpt", "period_deletion_chs.png"},
                                           Shot{"CHT", "CsDelRpt", "period_deletion_cht.png"},
                                           Shot{"EN", "CsDelRpt", "period_deletion_en.png"}),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                             return std::string(info.param.method) + "_" + info.param.language;
                         });

}  // namespace
}  // namespace torvane::testing
