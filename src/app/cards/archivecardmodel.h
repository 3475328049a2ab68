// The archive status card of the report page: what the archive holds now, and the copy of the
// named report into the Documents folder.
#pragma once

#include "cards/archivecard.h"
#include "queuedonce.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ArchiveCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the report page.")
    Q_PROPERTY(QString kicker READ kicker CONSTANT)
    // False: only the empty note shows.
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY changed)
    // The empty note, or, when the completed assessment's report could not be stored, that it was
    // not and what can still be exported.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    // Whether some of this assessment's trial rows could not be stored, and that text.
    Q_PROPERTY(bool rowsNotStored READ rowsNotStored NOTIFY changed)
    Q_PROPERTY(QString rowsNotStoredText READ rowsNotStoredText CONSTANT)
    // Whether its rows were stored but their counts were not, and that text.
    Q_PROPERTY(bool countsNotStored READ countsNotStored NOTIFY changed)
    Q_PROPERTY(QString countsNotStoredText READ countsNotStoredText CONSTANT)
    Q_PROPERTY(QString archivedText READ archivedText NOTIFY changed)
    Q_PROPERTY(QString historyText READ historyText NOTIFY changed)
    Q_PROPERTY(QString copyTitle READ copyTitle CONSTANT)
    // The latest copy of the shown report did not reach the Documents folder, and that text.
    Q_PROPERTY(bool copyFailed READ copyFailed NOTIFY changed)
    Q_PROPERTY(QString copyFailedText READ copyFailedText CONSTANT)

public:
    // With a capture, the card also tells when its open run missed a write.
    ArchiveCardModel(ReportArchive& archive, const DocumentsWriter& documents, RawCapture* capture = nullptr,
                     QObject* parent = nullptr);

    QString kicker() const;
    bool hasReport() const { return m_state.shown.has_value(); }
    QString emptyText() const;
    bool rowsNotStored() const { return m_state.rowsNotStored; }
    QString rowsNotStoredText() const;
    bool countsNotStored() const { return m_state.countsNotStored; }
    QString countsNotStoredText() const;
    QString archivedText() const;
    QString historyText() const;
    QString copyTitle() const;
    bool copyFailed() const { return m_copyFailed; }
    QString copyFailedText() const;

    // The card was shown: lists the archive folder again once the event loop is back, never inside
    // the layout pass that showed it, where the texts it changes may be being measured. Shown again
    // before then, it lists once.
    Q_INVOKABLE void shown();
    // Lists the archive folder again now.
    void refresh();
    // "导出报告副本": copies the report the archive holds at the moment of the tap, which may no
    // longer be the one the card was showing; then shows the folder as it is. A copy that did not
    // reach the Documents folder is said beside the button until one does, or the card names
    // another report.
    Q_INVOKABLE void copyReport();

signals:
    void changed();

private:
    QPointer<ReportArchive> m_archive;
    QPointer<RawCapture> m_capture;
    const DocumentsWriter& m_documents;
    ArchiveCard::State m_state;
    bool m_copyFailed = false;
    QueuedOnce m_refreshOnShow{this, [this] { refresh(); }};
};
