/*
 * Shows the session's current subject as cached texts and two row models, and speaks its narration
 * while the prep pane is up. The user's actions only go to the session; the page changes when the
 * session's signals call refresh or phaseChanged. Narration runs from paneShown until the pane
 * hides, the phase moves on, the subject runs out or the page is destroyed.
 */
#include "subject/briefpage.h"

#include "assessmentsession.h"
#include "subject/brieftexts.h"

#include <QStringList>

#include <tuple>

using SubjectDemo::Cell;
using SubjectDemo::SearchStep;

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

QVariant glyphNames(const SearchStep& step)
{
    QStringList names;
    for (SubjectDemo::Glyph glyph : step.glyphs)
        names.append(q(std::string(SubjectDemo::name(glyph))));
    return names;
}

} // namespace

BriefPage::BriefPage(AssessmentSession& session, QObject* parent)
    : PageModel(session, parent)
    , m_narration(session.ports().scheduler, session.ports().sound)
    , m_cells({{"label", [](const Cell& c) { return QVariant(q(c.label)); }},
               {"lit", [](const Cell& c) { return QVariant(c.lit); }}},
              this)
    , m_steps({{"caption", [](const SearchStep& s) { return QVariant(q(s.caption)); }},
               {"glyphs", &glyphNames}},
              this)
{
    connect(&m_narration, &PrepNarration::statusChanged, this, &BriefPage::narrationStatusChanged);
    connect(&session, &AssessmentSession::indexChanged, this, &BriefPage::refresh);
    connect(&session, &AssessmentSession::phaseChanged, this, &BriefPage::phaseChanged);
    // The connection above reports only later changes, so the first subject is filled in here.
    refresh();
}

BriefPage::~BriefPage()
{
    // Covers a page destroyed with its pane still up. As paneHidden and phaseChanged may have
    // hidden it already, hide() has to bear repeated calls.
    m_narration.hide();
}

void BriefPage::start()
{
    m_session.startSubject();
}

void BriefPage::skip()
{
    m_session.skip();
}

void BriefPage::finish()
{
    m_session.finish();
}

void BriefPage::paneShown()
{
    // A pane reported as shown after the phase has moved on, or with no subject left, starts no
    // voice.
    if (const PluginPtr plugin = m_session.currentPlugin();
        plugin && m_session.phase() == AssessmentSession::Phase::brief)
        m_narration.show(*plugin);
}

void BriefPage::paneHidden()
{
    m_narration.hide();
}

void BriefPage::phaseChanged()
{
    // The page is on its way out; the view may take a moment to drop the pane, the voice must not.
    if (m_session.phase() != AssessmentSession::Phase::brief)
        m_narration.hide();
}

void BriefPage::refresh()
{
    const PluginPtr plugin = m_session.currentPlugin();
    if (plugin)
        m_narration.setSubject(*plugin);
    else
        m_narration.hide();

    // Without a subject the default drawing supplies the rows, shape and spacing.
    SubjectDemo::Drawing drawing;
    if (plugin)
        drawing = SubjectDemo::drawing(*plugin);
    // The rows are set before contentChanged goes out, so a handler that reads the new shape finds
    // the rows that belong to it.
    m_cells.setRows(drawing.cells);
    m_steps.setRows(drawing.steps);

    // std::tie refers to the members, so each call sees their present values, while before holds
    // copies. Two ties would compare the members with themselves and never signal. A new field
    // belongs in both lists.
    auto fields = [this] {
        return std::tie(m_hasSubject, m_kicker, m_name, m_emblemAsset, m_why, m_referenceLine, m_lineSource, m_brief,
                        m_instruction, m_demoShape, m_pairSpacing);
    };
    const auto before = std::make_tuple(m_hasSubject, m_kicker, m_name, m_emblemAsset, m_why, m_referenceLine,
                                        m_lineSource, m_brief, m_instruction, m_demoShape, m_pairSpacing);
    m_hasSubject = plugin != nullptr;
    m_kicker = plugin ? q(BriefTexts::kicker(plugin->id(), plugin->domain())) : QString();
    m_name = plugin ? q(plugin->name()) : QString();
    m_emblemAsset = plugin ? q(BriefTexts::emblemAsset(plugin->domain())) : QString();
    m_why = plugin ? q(plugin->why()) : QString();
    m_referenceLine =
        plugin ? q(BriefTexts::referenceLine(plugin->direction(), plugin->reference(), plugin->unit())) : QString();
    m_lineSource = plugin ? q(BriefTexts::lineSource(plugin->simplified())) : QString();
    m_brief = plugin ? q(plugin->brief()) : QString();
    m_instruction = plugin ? q(SubjectDemo::instruction(*plugin)) : QString();
    m_demoShape = q(std::string(SubjectDemo::name(drawing.shape)));
    m_pairSpacing = drawing.pairSpacing;
    // One signal covers all the fields: moving past the last subject turns m_hasSubject from true
    // to false, which is enough to send it.
    if (fields() != before)
        emit contentChanged();
}
