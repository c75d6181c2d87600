#include "host/status_page.h"

#include <sodium.h>

#include <array>
#include <cctype>

#include <fmt/format.h>

#include "host/host_text.h"
#include "platform/automation/terminal_text.h"
#include "suite/store/iso_date.h"

namespace torvane::host {
namespace {

using suite::Act;

// Text and attribute values alike: the five characters that HTML gives a meaning.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// The explicit direction marks and overrides of Unicode (U+202A to U+202E, U+2066 to U+2069): where nothing
// isolates them they reorder what follows.
bool IsDirectionControl(std::string_view text, size_t i) {
    if (i + 2 >= text.size() || static_cast<unsigned char>(text[i]) != 0xE2) return false;
    const auto second = static_cast<unsigned char>(text[i + 1]), third = static_cast<unsigned char>(text[i + 2]);
    return (second == 0x80 && third >= 0xAA && third <= 0xAE) || (second == 0x81 && third >= 0xA6 && third <= 0xA9);
}

// A text of the page, wherever it comes from: its control characters shown as marks, as on a terminal, and
// isolated, so that a right-to-left mark in a template name or a reason reorders nothing around it.
std::string Text(std::string_view text) { return "<bdi>" + Escape(TerminalText(text, LineBreaks::Mark)) + "</bdi>"; }

// The window's title cannot isolate: there the direction controls are shown as U+FFFD.
std::string TitleText(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsDirectionControl(text, i)) {
            out += "\xEF\xBF\xBD";
            i += 2;
        } else {
            out += text[i];
        }
    }
    return Escape(TerminalText(out, LineBreaks::Mark));
}

// The value of a Content-Security-Policy source that lets exactly this inline script or style run.
std::string HashSource(std::string_view content) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(content.data()), content.size());
    std::array<char, sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)> text{};
    sodium_bin2base64(text.data(), text.size(), digest.data(), digest.size(), sodium_base64_VARIANT_ORIGINAL);
    return fmt::format("'sha256-{}'", text.data());
}

// An id of the page: letters, digits, - and _ only, whatever a company number holds.
std::string IdPart(std::string_view text) {
    std::string out;
    for (unsigned char c : text) out += std::isalnum(c) || c == '-' || c == '_' ? std::string(1, static_cast<char>(c)) : fmt::format("_{:02x}", c);
    return out;
}

// The state that sets a cell's colour: the least advanced of its submissions.
const suite::SubmissionEvent* CellState(const suite::StatusCell& cell) {
    const suite::SubmissionEvent* shown = nullptr;
    for (const auto& entry : cell.entries) {
        const suite::SubmissionEvent* current = entry.submission.Current();
        if (!shown || (current && current->act == Act::Returned) ||
            (current && shown->act == Act::Accepted && current->act != Act::Accepted))
            shown = current;
    }
    return shown;
}

constexpr const char* kStyle = R"css(
body { font-family: "Noto Sans CJK SC", "Noto Sans", sans-serif; margin: 24px; color: #1d2630; background: #fff; }
h1 { font-size: 20px; margin: 0 0 4px; }
.counts { margin: 8px 0 16px; }
.counts span { display: inline-block; margin-right: 18px; padding: 4px 10px; background: #eef2f6; border-radius: 4px; }
table.matrix { border-collapse: collapse; }
.matrix th, .matrix td { border: 1px solid #c8d0d8; padding: 6px 10px; text-align: left; vertical-align: top; }
.matrix th { background: #f4f6f8; }
tr.company { cursor: pointer; }
tr.company:hover th { background: #e6ebf0; }
.not-started { background: #ffffff; }
.saved { background: #e8eef6; }
.audited { background: #d9e8fb; }
.audit-failed { background: #f7c6c6; }
.handed-in { background: #fff1b8; }
.received { background: #ffe08a; }
.accepted { background: #bfe6c4; }
.returned { background: #f4a6a6; }
.reopened { background: #d7c9f0; }
.deleted { background: #e0e0e0; }
.none { background: #f4f4f4; color: #8a949e; }
.late { box-shadow: inset 0 0 0 3px #c0392b; }
.late-mark { color: #c0392b; font-weight: bold; margin-left: 6px; }
.reason { font-size: 13px; color: #7a2020; margin-top: 2px; }
.stated { font-size: 13px; color: #555; margin-top: 2px; }
.made { color: #5a6570; font-size: 13px; margin: 0 0 8px; }
.legend { list-style: none; padding: 0; margin: 0 0 14px; font-size: 13px; }
.legend li { display: inline-block; margin: 0 14px 4px 0; }
.swatch { display: inline-block; min-width: 18px; height: 14px; margin-right: 5px; vertical-align: middle;
          border: 1px solid #c8d0d8; text-align: center; line-height: 14px; }
tr.details { display: none; }
tr.details.open { display: table-row; }
.details td { background: #fafbfc; }
.history { border-collapse: collapse; margin: 4px 0 12px; font-size: 13px; }
.history td, .history th { border: 1px solid #dde3e8; padding: 3px 8px; text-align: left; }
.history th { background: #f4f6f8; font-weight: normal; }
)css";

constexpr const char* kScript = R"js(
function toggle(id) { document.getElementById(id).classList.toggle('open'); }
document.querySelectorAll('tr.company').forEach(function (row) {
  row.addEventListener('click', function () { toggle(row.dataset.details); });
});
if (location.hash.startsWith('#company-')) {
  var row = document.getElementById('details-' + location.hash.substring(9));
  if (row) row.classList.add('open');
}
)js";

}  // namespace

std::string StateText(const suite::SubmissionEvent* current) { return current ? suite::ActText(current->act) : HostText("未开始"); }

std::string StateCode(const suite::SubmissionEvent* current) {
    return current ? std::string(suite::ActCode(current->act)) : std::string("not-started");
}

std::string EntryText(const suite::StatusEntry& entry) {
    const suite::SubmissionEvent* current = entry.submission.Current();
    std::string text = entry.currencyNumber + " " + StateText(current);
    if (current && current->revision > 0) text += " " + HostText("第{0}版", current->revision);
    // An audit that passed is told with its day: it says how fresh the checked figures are.
    if (current && current->act == suite::Act::Audited) text += " " + current->at.substr(0, 10);
    if (current && current->forced) text += HostText("（未经审核）");
    return text;
}

std::string StatedHandInNote(const suite::StatusCell& cell) {
    const std::string received = cell.received.substr(0, 10), stated = cell.statedHandIn.substr(0, 10);
    if (!cell.late || received.empty() || received == stated) return {};
    return HostText("（{0} 收到，单位自报 {1} 上报）", received, stated);
}

std::string StatusPage(const suite::StatusMatrix& matrix, std::string_view madeAt) {
    // The page's own style and script are let run by their hashes, nothing else inline: a text that slipped
    // past the escaping still could not run or restyle the page.
    std::string html = "<!DOCTYPE html>\n<html lang=\"zh\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += fmt::format("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src {}; "
                        "script-src {}\">\n",
                        HashSource(kStyle), HashSource(kScript));
    html += fmt::format("<title>{}</title>\n<style>{}</style>\n</head>\n<body>\n",
                        TitleText(HostText("上报状态 {0}", matrix.period)), kStyle);
    html += fmt::format("<h1>{}</h1>\n", Text(HostText("单位 {0} 的上报状态，期间 {1}", matrix.company, matrix.period)));
    html += fmt::format("<p class=\"made\">{}</p>\n", Text(HostText("生成于 {0}", madeAt)));
    const suite::StatusCounts& n = matrix.counts;
    html += fmt::format(
        "<div class=\"counts\"><span id=\"expected\">{}</span><span id=\"handed-in\">{}</span><span id=\"on-time\">{}</span>"
        "<span id=\"accepted\">{}</span><span id=\"returned\">{}</span></div>\n",
        Text(HostText("应交 {0}", n.expected)), Text(HostText("已上报 {0}", n.handedIn)), Text(HostText("按时 {0}", n.onTime)),
        Text(HostText("已接受 {0}", n.accepted)), Text(HostText("已退回 {0}", n.returned)));
    // What the colours and marks of the cells say.
    html += "<ul class=\"legend\">";
    html += fmt::format("<li><span class=\"swatch not-started\"></span>{}</li>", Text(StateText(nullptr)));
    for (const Act act : {Act::Saved, Act::Audited, Act::AuditFailed, Act::HandedIn, Act::Received, Act::Accepted,
                          Act::Returned, Act::Reopened, Act::Deleted})
        html += fmt::format("<li><span class=\"swatch {}\"></span>{}</li>", suite::ActCode(act), Text(suite::ActText(act)));
    html += fmt::format("<li><span class=\"swatch late\"></span>{}</li>", Text(HostText("迟交：截止日之后才收到")));
    html += fmt::format("<li><span class=\"swatch none\">—</span>{}</li>", Text(HostText("这家单位不需上报这张报表")));
    html += "</ul>\n";
    html += "<table class=\"matrix\">\n<tr><th>" + Text(HostText("单位")) + "</th>";
    for (const auto& column : matrix.columns) {
        html += "<th>" + Text(column.info.number + " " + column.info.name + " " + column.periodLabel);
        if (column.deadline) html += "<br><small>" + Text(HostText("截止 {0}", suite::IsoDate(*column.deadline))) + "</small>";
        html += "</th>";
    }
    html += "</tr>\n";
    const std::string historyHead = "<tr><th>" + Text(HostText("时间")) + "</th><th>" + Text(HostText("状态")) + "</th><th>" +
                                    Text(HostText("版本")) + "</th><th>" + Text(HostText("经办人")) + "</th><th>" +
                                    Text(HostText("说明")) + "</th></tr>";
    for (const auto& row : matrix.rows) {
        const std::string id = IdPart(row.company.number);
        html += fmt::format("<tr class=\"company\" id=\"company-{0}\" data-details=\"details-{0}\"><th>{1}</th>", id,
                            Text(row.company.number + " " + row.company.name));
        std::string details;
        for (size_t c = 0; c < row.cells.size(); ++c) {
            const suite::StatusCell& cell = row.cells[c];
            if (!cell.expected) {
                html += "<td class=\"none\">—</td>";
                continue;
            }
            std::string text;
            for (const auto& entry : cell.entries) {
                text += (text.empty() ? "" : "<br>") + Text(EntryText(entry));
                // The reason of a return is what the member has to act on: it stands in the cell itself.
                const suite::SubmissionEvent* current = entry.submission.Current();
                if (current && current->act == Act::Returned && !current->note.empty())
                    text += "<div class=\"reason\">" + Text(HostText("退回原因：{0}", current->note)) + "</div>";
            }
            if (text.empty()) text = Text(StateText(nullptr));
            if (cell.late) text += "<span class=\"late-mark\">" + Text(HostText("迟交")) + "</span>";
            if (const std::string note = StatedHandInNote(cell); !note.empty()) text += "<div class=\"stated\">" + Text(note) + "</div>";
            html += fmt::format("<td class=\"{}{}\">{}</td>", StateCode(CellState(cell)), cell.late ? " late" : "", text);
            for (const auto& entry : cell.entries) {
                details += "<p>" + Text(matrix.columns[c].info.number + " " + matrix.columns[c].info.name + " " +
                                        matrix.columns[c].periodLabel + " " + entry.currencyNumber) +
                           "</p>\n<table class=\"history\">" + historyHead;
                for (const auto& event : entry.submission.history)
                    details += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>", Text(event.at),
                                           Text(suite::ActText(event.act)),
                                           event.revision > 0 ? Text(HostText("第{0}版", event.revision)) : "",
                                           Text(event.by + " (" + event.actorNum + ")"), Text(event.note));
                details += "</table>\n";
            }
        }
        html += "</tr>\n";
        if (details.empty()) details = "<p>" + Text(HostText("这一期还没有任何记录。")) + "</p>";
        html += fmt::format("<tr class=\"details\" id=\"details-{}\"><td colspan=\"{}\">{}</td></tr>\n", id,
                            matrix.columns.size() + 1, details);
    }
    html += "</table>\n<script>" + std::string(kScript) + "</script>\n</body>\n</html>\n";
    return html;
}

}  // namespace torvane::host
