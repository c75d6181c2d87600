// The status page against texts from other companies, and what it tells a controller without a click.
#include "host/status_page.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <array>
#include <string>

#include "host/host_text.h"

namespace torvane::host {
namespace {

// A template name and a reason as a hostile member would send them: an escape sequence, a right-to-left
// override that is never closed, and markup.
const std::string kName = "收入表\x1b[2J\xe2\x80\xae<b>";
const std::string kReason = "请补充\xe2\x80\x8f\xe2\x80\xae" "evil\x1b]0;x\x07";

suite::StatusMatrix Matrix() {
    suite::StatusMatrix matrix;
    matrix.company = "00";
    matrix.period = "2024-06";
    suite::StatusColumn column;
    column.info.number = "M01";
    column.info.name = kName;
    column.periodLabel = "2024-06";
    matrix.columns = {column};
    suite::SubmissionEvent handedIn{suite::Act::HandedIn, 1, false, {}, "03", "clerk3", "2024-07-12 09:00:00"};
    suite::SubmissionEvent returned{suite::Act::Returned, 1, false, kReason, "00", "chief", "2024-07-13 10:00:00"};
    suite::StatusCell cell;
    cell.expected = true;
    cell.entries = {{"RMB", suite::Submission{{}, {handedIn, returned}}}};
    matrix.rows = {{{"03", "西部分公司\xe2\x80\xae", "00"}, {cell}}, {{"04", "东部分公司", "00"}, {suite::StatusCell{}}}};
    return matrix;
}

std::string Between(const std::string& text, const std::string& open, const std::string& close) {
    const size_t from = text.find(open);
    if (from == std::string::npos) return {};
    const size_t start = from + open.size();
    return text.substr(start, text.find(close, start) - start);
}

std::string HashSource(const std::string& content) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(content.data()), content.size());
    std::array<char, sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)> text{};
    sodium_bin2base64(text.data(), text.size(), digest.data(), digest.size(), sodium_base64_VARIANT_ORIGINAL);
    return "'sha256-" + std::string(text.data()) + "'";
}

TEST(StatusPageTest, OnlyThePagesOwnScriptAndStyleRun) {
    const std::string page = StatusPage(Matrix(), "2031-02-28 10:00:00");
    const std::string policy = Between(page, "Content-Security-Policy\" content=\"", "\"");
    EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos) << policy;
    EXPECT_NE(policy.find("style-src " + HashSource(Between(page, "<style>", "</style>"))), std::string::npos) << policy;
    EXPECT_NE(policy.find("script-src " + HashSource(Between(page, "<script>", "</script>"))), std::string::npos) << policy;
}

TEST(StatusPageTest, NoControlCharacterReachesThePageAndEveryDirectionMarkIsIsolated) {
    const std::string page = StatusPage(Matrix(), "2031-02-28 10:00:00");
    EXPECT_EQ(page.find('\x1b'), std::string::npos);
    EXPECT_EQ(page.find('\x07'), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_EQ(Between(page, "<title>", "</title>").find("\xe2\x80\xae"), std::string::npos);
    int depth = 0, marks = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        if (page.compare(i, 5, "<bdi>") == 0) ++depth;
        if (page.compare(i, 6, "</bdi>") == 0) --depth;
        if (page.compare(i, 3, "\xe2\x80\xae") == 0 || page.compare(i, 3, "\xe2\x80\x8f") == 0) {
            ++marks;
            EXPECT_GT(depth, 0) << "a direction mark outside <bdi> at " << i << ": " << page.substr(i > 60 ? i - 60 : 0, 80);
        }
    }
    EXPECT_GT(marks, 3) << "the hostile texts are shown, not dropped";
    EXPECT_EQ(depth, 0);
}

TEST(StatusPageTest, TellsItsColoursItsTimeAndTheReasonsWithoutAClick) {
    const std::string page = StatusPage(Matrix(), "2031-02-28 10:00:00");
    const std::string legend = Between(page, "<ul class=\"legend\">", "</ul>");
    for (const std::string code : {"not-started", "saved", "audited", "accepted", "returned", "late", "none"})
        EXPECT_NE(legend.find("swatch " + code + "\""), std::string::npos) << code;
    EXPECT_NE(legend.find("—"), std::string::npos) << "the dash of a template the company does not hand in is explained";
    EXPECT_NE(page.find("2031-02-28 10:00:00"), std::string::npos);
    // The reason stands in the company's row of the matrix, not only in the details that a click opens.
    const std::string row = Between(page, "id=\"company-03\"", "</tr>");
    EXPECT_NE(row.find("请补充"), std::string::npos) << row;
    const std::string history = Between(page, "<table class=\"history\">", "</table>");
    EXPECT_EQ(history.rfind("<tr><th>", 0), 0U) << history;
    EXPECT_NE(history.find(HostText("经办人")), std::string::npos) << history;
}

TEST(StatusPageTest, ALateCellShowsTheDayTheMemberSaysItHandedInBesideTheReceipt) {
    suite::StatusMatrix matrix = Matrix();
    suite::StatusCell& cell = matrix.rows[0].cells[0];
    cell.late = true;
    cell.received = "2024-07-12 09:00:00";
    cell.statedHandIn = "2024-07-01 08:00:00";
    const std::string row = Between(StatusPage(matrix, "2031-02-28 10:00:00"), "id=\"company-03\"", "</tr>");
    EXPECT_NE(row.find(HostText("（{0} 收到，单位自报 {1} 上报）", "2024-07-12", "2024-07-01")), std::string::npos) << row;
    cell.statedHandIn = "2024-07-12 08:59:00";
    EXPECT_EQ(StatedHandInNote(cell), "") << "the same day is not said twice";
}

}  // namespace
}  // namespace torvane::host
