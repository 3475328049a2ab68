// The retest page's model: a retest of the same candidate, or back to the report. The pairing
// status card has its own model over the capture records.
#pragma once

#include "root/pagemodel.h"

#include <QVariantMap>

class RetestPage : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page table for its phase.")
    // kicker, title, note, start, back.
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

public:
    explicit RetestPage(AssessmentSession& session, QObject* parent = nullptr);

    QVariantMap texts() const;

    // "开始复测 →": the results are cleared and the first subject's brief follows, same candidate.
    Q_INVOKABLE void startRetest();
    // "返回成绩单": only the phase changes.
    Q_INVOKABLE void backToReport();
};
