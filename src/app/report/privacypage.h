// The privacy page's model: the number of files in the application folder and their erasure in
// two steps, the confirmation flag being the page's only state.
#pragma once

#include "root/pagemodel.h"

#include <QVariantMap>

class PrivacyPage : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page table for its phase.")
    // True while the erasure waits for "确认删除"; false whenever the page is made.
    Q_PROPERTY(bool confirmErase READ confirmErase NOTIFY confirmEraseChanged)
    // Read anew on every change of the flag or of the session: "4".
    Q_PROPERTY(QString fileCountText READ fileCountText NOTIFY fileCountChanged)
    // kicker, title, countLabel, noteErasable, noteWhat, warning, erase, back, confirm, cancel.
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

public:
    explicit PrivacyPage(AssessmentSession& session, QObject* parent = nullptr);

    bool confirmErase() const { return m_confirmErase; }
    int fileCount() const;
    QString fileCountText() const;
    QVariantMap texts() const;

    // "删除本机数据" (true) and "取消" (false).
    Q_INVOKABLE void setConfirmErase(bool confirm);
    // "确认删除": only while confirming; the session erases and returns to check-in.
    Q_INVOKABLE void erase();
    // "返回成绩单": not while confirming, when the button is hidden.
    Q_INVOKABLE void backToReport();

signals:
    void confirmEraseChanged();
    void fileCountChanged();

private:
    bool m_confirmErase = false;
};
