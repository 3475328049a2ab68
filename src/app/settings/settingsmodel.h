// The settings sheet: three display switches on the one set of display preferences, the legal
// document it has open, the operator's contact link and its fixed texts.
#pragma once

#include "settings/legaltexts.h"
#include "settings/outsidelinks.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class A11yPrefs;

// One legal document's sheet: its title, the company line, the paragraphs and, on the terms, the
// licence link.
class LegalSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings sheet.")
    Q_PROPERTY(QString doc READ doc NOTIFY docChanged)
    Q_PROPERTY(QString title READ title NOTIFY docChanged)
    Q_PROPERTY(QString company READ company CONSTANT)
    Q_PROPERTY(QStringList paragraphs READ paragraphs NOTIFY docChanged)
    // The terms only, and only when the licence page's address is a web address.
    Q_PROPERTY(bool hasLicenceLink READ hasLicenceLink NOTIFY docChanged)
    Q_PROPERTY(QString licenceLinkTitle READ licenceLinkTitle CONSTANT)
    Q_PROPERTY(QString done READ done CONSTANT)

public:
    // The licence page's address is a setting; one that is no web address gives no link.
    LegalSheetModel(OutsideLinks::Opener opener, QUrl licencePage, QObject* parent = nullptr);

    void setDoc(LegalDoc doc);
    QString doc() const;
    QString title() const;
    QString company() const;
    QStringList paragraphs() const;
    bool hasLicenceLink() const;
    QString licenceLinkTitle() const;
    QString done() const;

    // The licence page in the system's browser; false when none opened it.
    Q_INVOKABLE bool openLicence() const;

signals:
    void docChanged();

private:
    OutsideLinks::Opener m_opener;
    QUrl m_licencePage;
    LegalDoc m_doc = LegalDoc::privacy;
};

class SettingsSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app entry over the display preferences.")
    Q_PROPERTY(bool largeText READ largeText WRITE setLargeText NOTIFY largeTextChanged)
    // Motion allowed: the inverse of reduced motion.
    Q_PROPERTY(bool motion READ motion WRITE setMotion NOTIFY motionChanged)
    Q_PROPERTY(bool lightAppearance READ lightAppearance WRITE setLightAppearance NOTIFY lightAppearanceChanged)
    // The legal document whose sheet is open, "privacy" or "terms"; empty while none is.
    Q_PROPERTY(QString legal READ legal NOTIFY legalChanged)
    Q_PROPERTY(QString serviceLine READ serviceLine CONSTANT)
    // The fixed texts by name: title, done, displaySection, largeText, motion, lightAppearance,
    // legalSection, privacy, terms, contact, noteSection, note.
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    // The open legal document's sheet; it follows legal.
    Q_PROPERTY(LegalSheetModel* legalSheet READ legalSheet CONSTANT)

public:
    SettingsSheetModel(A11yPrefs& prefs, OutsideLinks::Opener opener, QObject* parent = nullptr);

    bool largeText() const;
    void setLargeText(bool on);
    bool motion() const;
    void setMotion(bool on);
    bool lightAppearance() const;
    void setLightAppearance(bool on);

    QString legal() const;
    std::optional<LegalDoc> legalDoc() const { return m_legal; }
    QString serviceLine() const;
    QVariantMap texts() const;
    LegalSheetModel* legalSheet() { return &m_legalSheet; }

    // "隐私政策" and "使用条款" ("privacy", "terms"): that document's sheet; any other text closes it.
    Q_INVOKABLE void showLegal(const QString& doc);
    // The legal sheet was closed, by its "完成" or otherwise.
    Q_INVOKABLE void closeLegal();
    // "联系客服": the operator's contact page in the system's browser; false when none opened it.
    Q_INVOKABLE bool openContact() const;
    // The sheet is opened anew: no legal sheet over it.
    Q_INVOKABLE void reset();

signals:
    void largeTextChanged();
    void motionChanged();
    void lightAppearanceChanged();
    void legalChanged();

private:
    QPointer<A11yPrefs> m_prefs;
    OutsideLinks::Opener m_opener;
    std::optional<LegalDoc> m_legal;
    LegalSheetModel m_legalSheet;
};

