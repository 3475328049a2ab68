/*
 * Turns the session's plugins and candidate into values for QML and passes the start back to the
 * session. Nothing is cached: a getter reads the session or the fixed texts when called. The
 * properties are declared CONSTANT, though, so a QML binding does not follow a later change of the
 * session.
 */
#include "checkin/heropanelmodel.h"

#include "checkin/herotexts.h"
#include "gradeline.h"

// Only a reference is kept, so the session has to outlive this model.
HeroPanelModel::HeroPanelModel(AssessmentSession& session, QObject* parent) : QObject(parent), m_session(session) {}

int HeroPanelModel::subjectCount() const
{
    return static_cast<int>(m_session.plugins().size());
}

QString HeroPanelModel::countSentence() const
{
    return QString::fromStdString(HeroTexts::countSentence(subjectCount()));
}

QString HeroPanelModel::plateCount() const
{
    return QString::fromStdString(HeroTexts::plateCount(subjectCount()));
}

QString HeroPanelModel::candidateId() const
{
    return QString::fromStdString(m_session.context().candidate().id);
}

QVariantMap HeroPanelModel::texts() const
{
    using namespace HeroTexts;
    // The constants hold UTF-8 bytes with Chinese characters, which a Latin-1 conversion would
    // garble.
    auto t = [](const char* s) { return QString::fromUtf8(s); };
    return {
        {QStringLiteral("kicker"), t(kKicker)},
        {QStringLiteral("product"), t(kProduct)},
        {QStringLiteral("referenceNote"), t(kReferenceNote)},
        {QStringLiteral("plateLabel"), t(kPlateLabel)},
        {QStringLiteral("methodLabel"), t(kMethodLabel)},
        {QStringLiteral("methodValue"), t(kMethodValue)},
        {QStringLiteral("normLabel"), t(kNormLabel)},
        {QStringLiteral("normValue"), t(kNormValue)},
        {QStringLiteral("start"), t(kStart)},
        {QStringLiteral("pictureName"), t(kPictureName)},
        {QStringLiteral("chip"), t(kChip)},
        {QStringLiteral("plateKicker"), t(kPlateKicker)},
        {QStringLiteral("plateFootnote"), t(kPlateFootnote)},
        {QStringLiteral("legend"), t(GradeLineCatalog::kNote)},
    };
}

void HeroPanelModel::startAssessment()
{
    m_session.beginConsent();
}
