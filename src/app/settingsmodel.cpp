/*
 * Connects a settings view to the shared display preferences and to the legal documents. A switch
 * change travels to the preferences and comes back as their signal, which this model re-emits
 * under its own name. A legal document is chosen by its raw name: the name is parsed, the inner
 * sheet is filled, and then the open state is announced. Outside pages are opened through the
 * opener given at construction, and its answer is returned to the caller.
 */
#include "settingsmodel.h"

#include "a11yprefs.h"
#include "operatorcontact.h"

namespace {

// Reads up to the terminating null, which the constant texts have as string literals.
QString text(const char* s)
{
    return QString::fromUtf8(s);
}

// A string_view need not end in a null, so its length is passed along; the size is unsigned and Qt
// wants a signed one.
QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

LegalSheetModel::LegalSheetModel(OutsideLinks::Opener opener, QUrl licencePage, QObject* parent)
    : QObject(parent), m_opener(std::move(opener)), m_licencePage(std::move(licencePage))
{
}

void LegalSheetModel::setDoc(LegalDoc doc)
{
    // The guard keeps docChanged to real changes; a new sheet starts on the privacy policy, so
    // setting that first emits nothing.
    if (m_doc == doc)
        return;
    m_doc = doc;
    emit docChanged();
}

QString LegalSheetModel::doc() const { return text(LegalTexts::rawValue(m_doc)); }
QString LegalSheetModel::title() const { return text(LegalTexts::title(m_doc)); }
QString LegalSheetModel::company() const { return text(LegalTexts::kCompany); }
QString LegalSheetModel::licenceLinkTitle() const { return text(LegalTexts::kLicenceLinkTitle); }
QString LegalSheetModel::done() const { return text(SettingsTexts::kDone); }

QStringList LegalSheetModel::paragraphs() const
{
    QStringList out;
    // The vector returned by value lives until the loop ends, so the references into it stay
    // valid.
    for (const std::string& paragraph : LegalTexts::paragraphs(m_doc))
        out << QString::fromStdString(paragraph);
    return out;
}

bool LegalSheetModel::hasLicenceLink() const
{
    // Both conditions are needed: the privacy policy has no licence link, and the terms lose
    // theirs if the address does not pass as a web address.
    return m_doc == LegalDoc::terms && OutsideLinks::isWebAddress(m_licencePage);
}

bool LegalSheetModel::openLicence() const
{
    return hasLicenceLink() && OutsideLinks::open(m_licencePage, m_opener);
}

// The parameter is used twice, copied for the contact page and then moved into the legal sheet.
// The member order in the class fixes that sequence, so reordering the members could leave
// m_opener empty.
SettingsSheetModel::SettingsSheetModel(A11yPrefs& prefs, OutsideLinks::Opener opener, QObject* parent)
    : QObject(parent),
      m_prefs(&prefs),
      m_opener(opener),
      m_legalSheet(std::move(opener), OutsideLinks::webAddress(OperatorContact::kLicencePageUrl))
{
    connect(&prefs, &A11yPrefs::largeTextChanged, this, &SettingsSheetModel::largeTextChanged);
    connect(&prefs, &A11yPrefs::reduceMotionChanged, this, &SettingsSheetModel::motionChanged);
    connect(&prefs, &A11yPrefs::lightAppearanceChanged, this, &SettingsSheetModel::lightAppearanceChanged);
}

bool SettingsSheetModel::largeText() const { return m_prefs && m_prefs->largeText(); }
// With the preferences gone this reads false, as the other switches do; a plain negation of the
// stored value would need a live object.
bool SettingsSheetModel::motion() const { return m_prefs && !m_prefs->reduceMotion(); }
bool SettingsSheetModel::lightAppearance() const { return m_prefs && m_prefs->lightAppearance(); }

void SettingsSheetModel::setLargeText(bool on)
{
    // No signal is emitted here: the view hears of the change through the preferences' signal
    // connected in the constructor.
    if (m_prefs)
        m_prefs->setLargeText(on);
}

void SettingsSheetModel::setMotion(bool on)
{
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
    // The empty string stands for no open document, the same value that showLegal takes as a
    // request to close.
    return m_legal ? text(LegalTexts::rawValue(*m_legal)) : QString();
}

QString SettingsSheetModel::serviceLine() const
{
    return QString::fromStdString(SettingsTexts::serviceLine());
}

QVariantMap SettingsSheetModel::texts() const
{
    return {
        {QStringLiteral("title"), text(SettingsTexts::kTitle)},
        {QStringLiteral("done"), text(SettingsTexts::kDone)},
        {QStringLiteral("displaySection"), text(SettingsTexts::kDisplaySection)},
        {QStringLiteral("largeText"), text(SettingsTexts::kLargeText)},
        {QStringLiteral("motion"), text(SettingsTexts::kMotion)},
        {QStringLiteral("lightAppearance"), text(SettingsTexts::kLightAppearance)},
        {QStringLiteral("legalSection"), text(SettingsTexts::kLegalSection)},
        {QStringLiteral("privacy"), text(LegalTexts::title(LegalDoc::privacy))},
        {QStringLiteral("terms"), text(LegalTexts::title(LegalDoc::terms))},
        {QStringLiteral("contact"), text(SettingsTexts::kContact)},
        {QStringLiteral("noteSection"), text(SettingsTexts::kNoteSection)},
        {QStringLiteral("note"), text(SettingsTexts::kNote)},
    };
}

void SettingsSheetModel::showLegal(const QString& doc)
{
    // Unknown text gives an empty optional, which below means close. With the terms open,
    // "privacy" swaps the document and "Privacy" closes the sheet.
    const std::optional<LegalDoc> next = LegalTexts::fromRaw(doc.toStdString());
    if (next)
        m_legalSheet.setDoc(*next);
    // Compared after the sheet is filled and before the state is stored: asking for the document
    // already open changes nothing and emits nothing.
    if (m_legal == next)
        return;
    m_legal = next;
    emit legalChanged();
}

void SettingsSheetModel::closeLegal()
{
    showLegal(QString());
}

bool SettingsSheetModel::openContact() const
{
    // The address is parsed on each call, and one that fails the web address check gives false
    // without reaching the opener.
    return OutsideLinks::open(OutsideLinks::webAddress(OperatorContact::kContactPageUrl), m_opener);
}

void SettingsSheetModel::reset()
{
    // Only the legal sheet is reset; the display switches keep their values, since those live in
    // the preferences.
    closeLegal();
}
