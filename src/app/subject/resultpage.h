// The result page's model: the last outcome beside its reference line, the session's pending
// advance as it stands, and advance or retry through the session.
#pragma once

#include "root/pagemodel.h"
#include "subject/resulttexts.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ResultPage : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page table for its phase.")
    // True without a shown subject: only the zero-state panel.
    Q_PROPERTY(bool fallback READ fallback NOTIFY contentChanged)
    Q_PROPERTY(QString kicker READ kicker NOTIFY contentChanged)
    Q_PROPERTY(QString name READ name NOTIFY contentChanged)
    Q_PROPERTY(QString rawValue READ rawValue NOTIFY contentChanged)
    Q_PROPERTY(QString referenceLine READ referenceLine NOTIFY contentChanged)
    // Empty without a raw value and for an outcome that is not usable.
    Q_PROPERTY(QString verdictLabel READ verdictLabel NOTIFY contentChanged)
    // The palette role of the verdict: "ok" or "warn".
    Q_PROPERTY(QString verdictRole READ verdictRole NOTIFY contentChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY contentChanged)
    Q_PROPERTY(QString validity READ validity NOTIFY contentChanged)
    // While the session's advance is pending.
    Q_PROPERTY(bool captionShown READ captionShown NOTIFY contentChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY contentChanged)
    Q_PROPERTY(bool zeroPanelShown READ zeroPanelShown NOTIFY contentChanged)
    Q_PROPERTY(QString advanceTitle READ advanceTitle NOTIFY contentChanged)

public:
    explicit ResultPage(AssessmentSession& session, QObject* parent = nullptr);

    bool fallback() const { return m_content.fallback; }
    QString kicker() const { return q(m_content.kicker); }
    QString name() const { return q(m_content.name); }
    QString rawValue() const { return q(m_content.rawValue); }
    QString referenceLine() const { return q(m_content.referenceLine); }
    QString verdictLabel() const { return q(m_content.verdictLabel); }
    QString verdictRole() const { return q(m_content.verdictRole); }
    QString detail() const { return q(m_content.detail); }
    QString validity() const { return q(m_content.validity); }
    bool captionShown() const { return m_content.showsCaption; }
    QString caption() const { return q(m_content.caption); }
    bool zeroPanelShown() const { return m_content.showsZeroPanel; }
    QString advanceTitle() const { return q(m_content.advanceTitle); }
    const ResultTexts::Content& content() const { return m_content; }

    // The primary button: the next brief now, or the report after the last subject.
    Q_INVOKABLE void advance();
    // "重测本项", on the button and on the zero-state panel: the same subject's brief again.
    Q_INVOKABLE void retry();

signals:
    void contentChanged();

private:
    static QString q(const std::string& text) { return QString::fromStdString(text); }
    void refresh();

    ResultTexts::Content m_content;
};
