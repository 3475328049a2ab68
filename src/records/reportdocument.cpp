/*
 * Builds one scorecard into a single HTML string with the styles and PNG images embedded in it.
 * html() adds the sections to a body string in reading order, and page() wraps that body with the
 * head and style sheet. The section builders return finished markup that is joined unchanged, so
 * text has to be escaped at the point where it enters a cell, not later. Judgements and bands come
 * from ScorecardBuilder, while reference lines are matched to rows by subject id. No state is kept
 * between calls.
 */
#include "reportdocument.h"

#include "format.h"
#include "gradeline.h"
#include "regularfile.h"
#include "scorecardbuilder.h"
#include "subject.h"

namespace ReportDocument {

// page() puts this into the style element unescaped, so it must not contain a closing style tag.
// The suffixes D, C, B, A and S have to match what gradeBandLetter returns, because rowsSection
// and gradeBadge build their class names from it. The plain .g-C rule is not tied to the badge: a
// table row with that class takes the text colour too, and the tr.g-C rule adds the stripe in its
// first cell.
const char* const kStyleSheet =
    ":root{--ink:#1B2430;--ink2:#4A5563;--line:#D8DEE6;--soft:#F5F7FA;--brand:#1A5F7A}\n"
    "*{box-sizing:border-box}\n"
    "body{margin:0;background:#EEF1F5;color:var(--ink);font-size:13px;line-height:1.7;\n"
    "     font-family:-apple-system,\"PingFang SC\",\"Helvetica Neue\",sans-serif}\n"
    "main{max-width:960px;margin:32px auto;background:#fff;padding:48px 56px;\n"
    "     border:1px solid var(--line)}\n"
    ".sys{font-size:12px;letter-spacing:.14em;color:var(--brand);font-weight:600}\n"
    "h1{font-size:26px;margin:8px 0 20px;letter-spacing:.02em}\n"
    "h2{font-size:16px;margin:32px 0 12px;padding-bottom:8px;border-bottom:2px solid var(--brand)}\n"
    "p.lead{font-size:14px}\n"
    "p.small{font-size:12px;color:var(--ink2)}\n"
    "table{border-collapse:collapse;width:100%;margin:12px 0}\n"
    "th,td{border:1px solid var(--line);padding:7px 10px;text-align:left;vertical-align:top}\n"
    "th{background:var(--soft);font-weight:600;white-space:nowrap}\n"
    "table.meta th{width:110px}\n"
    "table.meta td{width:34%}\n"
    ".mono{font-variant-numeric:tabular-nums;font-family:ui-monospace,Menlo,monospace}\n"
    ".honest{background:#FFF8E8;border-left:3px solid #B8860B;padding:12px 16px;margin:12px 0}\n"
    ".grade{display:inline-flex;align-items:center;gap:6px;font-weight:600;white-space:nowrap}\n"
    ".grade img{width:18px;height:18px;vertical-align:middle}\n"
    ".g-D{color:#5C6570} .g-C{color:#1D6FE0} .g-B{color:#D86A12} .g-A{color:#6C3CE0} .g-S{color:#D12626}\n"
    "tr.g-D td:first-child{box-shadow:inset 3px 0 #D5D8DE}\n"
    "tr.g-C td:first-child{box-shadow:inset 3px 0 #1D6FE0}\n"
    "tr.g-B td:first-child{box-shadow:inset 3px 0 #F08A24}\n"
    "tr.g-A td:first-child{box-shadow:inset 3px 0 #7A45E0}\n"
    "tr.g-S td:first-child{box-shadow:inset 3px 0 #E03636}\n"
    "footer{margin-top:40px;padding-top:12px;border-top:1px solid var(--line);\n"
    "       font-size:12px;color:var(--ink2);display:flex;justify-content:space-between;\n"
    "       align-items:flex-end;gap:16px}\n"
    "footer .wqx img{height:32px;width:auto;display:block}\n"
    "footer a{color:inherit;text-decoration:none}\n"
    "@media print{\n"
    "  body{background:#fff}\n"
    "  main{margin:0;border:0;padding:0;max-width:none}\n"
    "  h2{break-after:avoid}\n"
    "  tr{break-inside:avoid}\n"
    "}";

namespace {

// Stands for a missing raw value, reference line or plugin; a missing judgement, band or ratio
// uses the word below instead.
constexpr const char* kDash = "—";
constexpr const char* kUntested = "未测";

// Linear search in which the first line with the id wins. The pointer refers into card.lines, so
// it holds only while the card lives and that vector is unchanged.
const ReferenceLine* lineOf(const Scorecard& card, const std::string& subjectId)
{
    for (const ReferenceLine& line : card.lines)
        if (line.subjectId == subjectId)
            return &line;
    return nullptr;
}

const char* judgementWord(std::optional<bool> judged)
{
    // This tests whether a judgement exists, not its value: an optional holding false passes here
    // and becomes 未达成 below.
    if (!judged)
        return kUntested;
    return *judged ? "达成" : "未达成";
}

// Empty either when the subject has no grade line or when its line gives no band for this raw
// value; the caller cannot tell the two apart.
std::optional<GradeBand> bandOf(const std::string& subjectId, std::optional<double> raw)
{
    const GradeLine* line = GradeLineCatalog::line(subjectId);
    return line ? line->band(raw) : std::nullopt;
}

// Under the judgement of a row whose validity is not usable, why it is judged nowhere: the words
// its result page gave. The document has no column for the subject's note, so a skipped row says
// it here too.
std::string notCounted(const RawScoreRow& row)
{
    // A counted row adds nothing, so its cell holds the judgement word alone.
    if (ScorecardBuilder::counted(row))
        return {};
    return "<br><small>" + std::string(ScorecardBuilder::kNotCounted) + "</small>";
}

// Replaces in place from left to right. The pattern must not be empty, since an empty one would
// match at each position and the loop would not end.
void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes behind the inserted text. Otherwise replacing "&" with "&amp;" would find
    // the new ampersand again and never finish.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string escape(std::string_view text)
{
    std::string out(text);
    // The ampersand has to go first. "<" becomes "&lt;"; were "&" replaced afterwards, that would
    // turn into "&amp;lt;" and the reader would see the entity instead of the sign.
    replaceAll(out, "&", "&amp;");
    replaceAll(out, "<", "&lt;");
    replaceAll(out, ">", "&gt;");
    replaceAll(out, "\"", "&quot;");
    return out;
}

std::optional<std::string> pngDataUri(const std::string& name, const AssetLookup& assets)
{
    // An empty std::function throws when called, so it is tested first; a caller may pass an empty
    // lookup and get a document without images.
    const auto path = assets ? assets(QString::fromStdString(name), QStringLiteral("png")) : std::nullopt;
    if (!path)
        return std::nullopt;
    const auto bytes = regularfile::read(*path, regularfile::kMaxImageBytes);
    if (!bytes)
        return std::nullopt;
    // Base64 contains no quotes or angle brackets, so callers can put the result into a src
    // attribute without escaping. It grows the data by a third: 30,000 bytes become 40,000
    // characters.
    return "data:image/png;base64," + bytes->toBase64().toStdString();
}

// The body goes in as it is, so it must already be valid markup with its texts escaped. Its footer
// also ends up inside the main element, which the style sheet's width and padding apply to.
std::string page(const std::string& body)
{
    return std::string("<!doctype html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>") +
           escape(productName) + " · " + escape(reportTitle) + "</title>\n<style>" + kStyleSheet +
           "</style></head>\n<body><main>" + body + "</main></body></html>";
}

// Returns markup, so callers must not escape it again. Without a grade line or a band the result
// is the bare word 未测, with no span and no colour. The image is read and embedded on each call:
// ten rows in one band carry ten copies of the same badge.
std::string gradeBadge(const std::string& subjectId, std::optional<double> raw, const AssetLookup& assets)
{
    if (!GradeLineCatalog::line(subjectId))
        return kUntested;
    const auto band = bandOf(subjectId, raw);
    if (!band)
        return kUntested;
    const auto uri = pngDataUri(std::string(gradeBandBadgeAsset(*band)), assets);
    // A badge that cannot be loaded leaves the coloured label standing alone. The alt text is
    // empty because the label beside the image already says the same.
    const std::string image = uri ? "<img src=\"" + *uri + "\" alt=\"\">" : "";
    return "<span class=\"grade g-" + std::string(gradeBandLetter(*band)) + "\">" + image +
           escape(gradeBandLabel(*band)) + "</span>";
}

// Makes one table row per score row, in card order. The raw cell prints row.raw as stored, whereas
// the badge is graded from judgedRaw(row), so a row can show a measured value and still be 未测.
std::string rowsSection(const Scorecard& card, const TaskRegistry& registry, const AssetLookup& assets)
{
    std::string rows;
    for (const RawScoreRow& row : card.rows) {
        const ReferenceLine* line = lineOf(card, row.subjectId);
        // The unit is joined here and escaped together with the number further down. Raw values
        // keep one decimal, reference values none.
        const std::string rawText = row.raw ? fixed(*row.raw, 1) + " " + row.unit : kDash;
        const std::string referenceText = line ? fixed(line->value, 0) + " " + line->unit : kDash;
        const auto band = ScorecardBuilder::band(row);
        // Without a band the letter is empty and the row's class becomes "g-", which no style rule
        // matches, so the row stays uncoloured.
        const std::string letter = band ? std::string(gradeBandLetter(*band)) : "";
        rows += "<tr class=\"g-" + letter + "\"><td class=\"mono\">" + escape(row.subjectId) + "</td><td>" +
                escape(row.name) + "</td>\n    <td class=\"mono\">" + escape(domainCode(row.domain)) +
                "</td><td class=\"mono\">" + escape(rawText) + "</td>\n    <td class=\"mono\">" +
                escape(referenceText) + "</td><td>" + gradeBadge(row.subjectId, ScorecardBuilder::judgedRaw(row), assets) +
                "</td><td>" + judgementWord(ScorecardBuilder::judgement(row, card, registry)) + notCounted(row) +
                "</td></tr>";
    }
    return "<section><h2>一、分项成绩单</h2>\n  <table class=\"grid\">\n    <thead><tr><th>编号</th><th>科目</th>"
           "<th>能力域</th><th>实测原始值</th>\n                <th>假设参考线</th><th>档位</th><th>判定</th></tr>"
           "</thead>\n    <tbody>" +
           rows +
           "</tbody>\n  </table>\n  <p class=\"small\">颜色和徽章标记该科原始值落在哪一档公开参考线。"
           "判定列仍是是否达到该科假设参考线。</p>\n</section>";
}

// Takes a finished profile and computes no ratio itself; entries appear in the order given.
std::string domainSection(const std::vector<DomainProfileEntry>& profile)
{
    std::string rows;
    for (const DomainProfileEntry& entry : profile) {
        // A ratio of 0.854 prints as 85%. The word in the last column comes from entry.reached and
        // not from this rounded figure, so 0.996 can print as 100% beside 未达成.
        const std::string ratio = entry.ratio ? formatReal("%.0f%%", *entry.ratio * 100) : kUntested;
        rows += "<tr><td>" + escape(domainTitle(entry.domain)) + "</td><td class=\"mono\">" +
                escape(domainCode(entry.domain)) + "</td>\n    <td class=\"mono\">" + ratio + "</td><td>" +
                judgementWord(entry.reached) + "</td></tr>";
    }
    return "<section><h2>二、能力域剖面</h2>\n  <p class=\"small\">比值为相对参考线的达成程度，非相对他人、非分位、"
           "非排名。</p>\n  <table class=\"grid\">\n    <thead><tr><th>能力域</th><th>代号</th><th>相对参考线</th>"
           "<th>达成情况</th></tr></thead>\n    <tbody>" +
           rows + "</tbody>\n  </table>\n</section>";
}

// Walks the rows rather than the reference lines, so the footnotes have the same order and number
// as the score table, even for subjects that lack a plugin or a line.
std::string footnotesSection(const Scorecard& card, const TaskRegistry& registry)
{
    std::string rows;
    for (const RawScoreRow& row : card.rows) {
        const PluginPtr plugin = registry.plugin(row.subjectId);
        const std::string pluginText = plugin ? plugin->why() : kDash;
        const ReferenceLine* line = lineOf(card, row.subjectId);
        const std::string source = line ? std::string(lineSourceLabel(line->source)) : "未设定参考线";
        rows += "<tr><td class=\"mono\">" + escape(row.subjectId) + "</td><td>" + escape(pluginText) +
                "</td>\n    <td>" + escape(source) + "</td></tr>";
    }
    return "<section><h2>四、依据脚注</h2>\n  <table class=\"grid\">\n    <thead><tr><th>编号</th>"
           "<th>测量内容与比赛场景对应</th><th>参考线来源</th></tr></thead>\n    <tbody>" +
           rows + "</tbody>\n  </table>\n</section>";
}

std::string footer(const AssetLookup& assets)
{
    const auto uri = pngDataUri("harbourmint-logo", assets);
    // Without the image the name is printed as text, so the footer keeps its right-hand part
    // either way.
    const std::string logo = uri ? "<img src=\"" + *uri + "\" alt=\"汀舟游\">" : "汀舟游";
    return "<footer>\n  <span>测评数据仅存本机 · 可彻底删除</span>\n  <span class=\"wqx\">" + logo + "</span>\n</footer>";
}

// The section headings carry fixed numerals, 一 to 五 and then the appendix, spread over this
// function and the section builders. Moving or inserting a section means renumbering the headings
// by hand.
std::string html(const Scorecard& card, const TaskRegistry& registry, const AssetLookup& assets)
{
    // Counts rows that have a judgement, whether reached or not. With ten rows, seven reached, one
    // missed and two unjudged, the header shows 10 项 in total and 8 项 valid.
    int judged = 0;
    for (const RawScoreRow& row : card.rows)
        if (ScorecardBuilder::judgement(row, card, registry))
            ++judged;
    const std::string time = card.generatedAt.localText("yyyy-MM-dd HH:mm:ss");

    std::string body = "<header>\n  <div class=\"sys\">" + escape(productName) + "</div>\n  <h1>" +
                       escape(reportTitle) +
                       "</h1>\n  <table class=\"meta\">\n    <tr><th>候选编号</th><td class=\"mono\">" +
                       escape(card.candidate.id) + "</td>\n        <th>生成时间</th><td class=\"mono\">" +
                       escape(time) + "</td></tr>\n    <tr><th>科目总数</th><td>" +
                       std::to_string(card.rows.size()) + " 项</td>\n        <th>有效记录</th><td>" +
                       std::to_string(judged) +
                       " 项</td></tr>\n  </table>\n  <p class=\"small\">本报告为一次本机实测的原始记录汇总。"
                       "候选编号为匿名标识，报告不含姓名等身份信息。</p>\n</header>";
    body += rowsSection(card, registry, assets);
    // The profile is derived from the same card and registry as the rows above, so both sections
    // describe the same set of results.
    body += domainSection(ScorecardBuilder::domainProfile(card, registry));
    body += "<section><h2>三、综合评定</h2>\n  <p class=\"lead\">" +
            escape(ScorecardBuilder::summaryLines(card, registry).summary) +
            "</p>\n</section>";
    body += footnotesSection(card, registry);
    body += "<section><h2>五、诚实声明</h2>\n  <div class=\"honest\">" +
            escape("本机实测原始值；参考线是假设值，不是职业选手常模；常模尚未建立（n=0），不提供分位、排名或与他人"
                   "比较；本报告不裁定生涯，也不是医学或心理诊断。") +
            "</div>\n  <p class=\"small\">" + escape(GradeLineCatalog::kNote) + "</p>\n</section>";
    body += "<section><h2>附：五档</h2>\n  <p class=\"lead\">白未达标、蓝达标、橙良好、紫优秀、红突出。"
            "徽章与颜色一一对应，只表示与假设切点的距离。</p>\n  <p class=\"small\">" +
            escape(GradeLineCatalog::kNote) + "</p>\n</section>";
    body += footer(assets);
    return page(body);
}

} // namespace ReportDocument
