/*
 * Puts the display preferences and legal texts into a form QML can bind to. The switches hold no
 * values of their own: reads and writes go to the shared preferences, whose change signals are
 * passed on. The settings model owns one legal sheet for its whole life and changes the document
 * in it, while a separate optional says whether that sheet is open.
 */
#include "settings/settingsmodel.h"

#include "a11yprefs.h"
#include "qtext.h"
#include "settings/operatorcontact.h"

LegalSheetModel::LegalSheetModel(OutsideLinks::Opener opener, QUrl licencePage, QObject* parent)
    : QObject(parent), m_opener(std::move(opener)), m_licencePage(std::move(licencePage))
{
}

void LegalSheetModel::setDoc(LegalDoc doc)
{
    // Setting the same document again emits nothing, so bindings on the title and paragraphs are
    // not evaluated needlessly.
    if (m_doc == doc)
        return;
    m_doc = doc;
    emit docChanged();
}

QString LegalSheetModel::doc() const { return qtext(LegalTexts::rawValue(m_doc)); }
QString LegalSheetModel::title() const { return qtext(LegalTexts::title(m_doc)); }
QString LegalSheetModel::company() const { return qtext(LegalTexts::kCompany); }
QString LegalSheetModel::licenceLinkTitle() const { return qtext(LegalTexts::kLicenceLinkTitle); }
QString LegalSheetModel::done() const { return qtext(SettingsTexts::kDone); }

QStringList LegalSheetModel::paragraphs() const
{
    QStringList out;
    for (const std::string& paragraph : LegalTexts::paragraphs(m_doc))
        out << QString::fromStdString(paragraph);
    return out;
}

bool LegalSheetModel::hasLicenceLink() const
{
    // The licence address is set at construction and has no setter, so docChanged is enough to
    // announce a change of this answer.
    return m_doc == LegalDoc::terms && OutsideLinks::isWebAddress(m_licencePage);
}

bool LegalSheetModel::openLicence() const
{
    // The condition is tested again here, so a call made while the privacy policy is shown opens
    // nothing and returns false.
    return hasLicenceLink() && OutsideLinks::open(m_licencePage, m_opener);
}

// The opener is copied into m_opener first and moved into the legal sheet last. Members are
// initialised in declaration order, so m_opener must stay declared before m_legalSheet, or it
// would copy a moved-from function.
SettingsSheetModel::SettingsSheetModel(A11yPrefs& prefs, OutsideLinks::Opener opener, QObject* parent)
    : QObject(parent),
      m_prefs(&prefs),
      m_opener(opener),
      m_legalSheet(std::move(opener), OutsideLinks::webAddress(OperatorContact::kLicencePageUrl))
{
    // Forwarding the preferences' own signals also updates the switches when something other than
    // this sheet changes a preference.
    connect(&prefs, &A11yPrefs::largeTextChanged, this, &SettingsSheetModel::largeTextChanged);
    connect(&prefs, &A11yPrefs::reduceMotionChanged, this, &SettingsSheetModel::motionChanged);
    connect(&prefs, &A11yPrefs::lightAppearanceChanged, this, &SettingsSheetModel::lightAppearanceChanged);
}

// The QPointer turns null once the preferences object is destroyed; all three switches then read
// false and their setters do nothing.
bool SettingsSheetModel::largeText() const { return m_prefs && m_prefs->largeText(); }
bool SettingsSheetModel::motion() const { return m_prefs && !m_prefs->reduceMotion(); }
bool SettingsSheetModel::lightAppearance() const { return m_prefs && m_prefs->lightAppearance(); }

void SettingsSheetModel::setLargeText(bool on)
{
    if (m_prefs)
        m_prefs->setLargeText(on);
}

void SettingsSheetModel::setMotion(bool on)
{
    // Motion is stored inverted: switching it on writes reduced motion as false.
    if (m_prefs)
        m_prefs->setReduceMotion(!on);
}

void SettingsSheetModel::setLightAppearance(bool on)
{
    if (m_prefs)
        m_prefs->setLightAppearance(on);
}

QString SettingsSheetModel::legal() const
{
    return m_legal ? qtext(LegalTexts::rawValue(*m_legal)) : QString();
}

QString SettingsSheetModel::serviceLine() const
{
    return QString::fromStdString(SettingsTexts::serviceLine());
}

QVariantMap SettingsSheetModel::texts() const
{
    return {
        {QStringLiteral("title"), qtext(SettingsTexts::kTitle)},
        {QStringLiteral("done"), qtext(SettingsTexts::kDone)},
        {QStringLiteral("displaySection"), qtext(SettingsTexts::kDisplaySection)},
        {QStringLiteral("largeText"), qtext(SettingsTexts::kLargeText)},
        {QStringLiteral("motion"), qtext(SettingsTexts::kMotion)},
        {QStringLiteral("lightAppearance"), qtext(SettingsTexts::kLightAppearance)},
        {QStringLiteral("legalSection"), qtext(SettingsTexts::kLegalSection)},
        {QStringLiteral("privacy"), qtext(LegalTexts::title(LegalDoc::privacy))},
        {QStringLiteral("terms"), qtext(LegalTexts::title(LegalDoc::terms))},
        {QStringLiteral("contact"), qtext(SettingsTexts::kContact)},
        {QStringLiteral("noteSection"), qtext(SettingsTexts::kNoteSection)},
        {QStringLiteral("note"), qtext(SettingsTexts::kNote)},
    };
}

void SettingsSheetModel::showLegal(const QString& doc)
{
    const std::optional<LegalDoc> next = LegalTexts::fromRaw(doc.toStdString());
    // The sheet gets its document before legalChanged is emitted, so a listener that opens it
    // finds the right text. Closing leaves the last document in the sheet.
    if (next)
        m_legalSheet.setDoc(*next);
    // Two empty optionals compare equal, so closing an already closed sheet emits nothing.
    if (m_legal == next)
        return;
    m_legal = next;
    emit legalChanged();
}

void SettingsSheetModel::closeLegal()
{
    // An empty string matches no document, so showLegal takes its closing path.
    showLegal(QString());
}

bool SettingsSheetModel::openContact() const
{
    return OutsideLinks::open(OutsideLinks::webAddress(OperatorContact::kContactPageUrl), m_opener);
}

void SettingsSheetModel::reset()
{
    closeLegal();
}
