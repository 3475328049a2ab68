/*
 * Keeps one snapshot of the archive card's state and derives the card's changing texts from it.
 * Signals from the archive and the capture, a showing of the card and a tap on copy all lead to
 * refresh(), which takes a new snapshot and emits changed() only when it differs. The result of a
 * copy is held apart from the snapshot, because the archive knows nothing of it.
 */
#include "cards/archivecardmodel.h"

#include "rawcapture.h"
#include "reportarchive.h"

ArchiveCardModel::ArchiveCardModel(ReportArchive& archive, const DocumentsWriter& documents, RawCapture* capture,
                                   QObject* parent)
    : QObject(parent),
      m_archive(&archive),
      m_capture(capture),
      m_documents(documents),
      m_state(ArchiveCard::current(archive, capture))
{
    connect(&archive, &ReportArchive::latestChanged, this, &ArchiveCardModel::refresh);
    connect(&archive, &ReportArchive::completionChanged, this, &ArchiveCardModel::refresh);
    // The capture is optional; without one, both not-stored flags stay false.
    if (capture)
        connect(capture, &RawCapture::notStoredChanged, this, &ArchiveCardModel::refresh);
}

QString ArchiveCardModel::kicker() const
{
    return QString::fromUtf8(ArchiveCard::kKicker);
}

QString ArchiveCardModel::emptyText() const
{
    return QString::fromUtf8(m_state.notStored ? ArchiveCard::kNotStored : ArchiveCard::kEmpty);
}

QString ArchiveCardModel::rowsNotStoredText() const
{
    return QString::fromUtf8(ArchiveCard::kRowsNotStored);
}

QString ArchiveCardModel::countsNotStoredText() const
{
    return QString::fromUtf8(ArchiveCard::kCountsNotStored);
}

QString ArchiveCardModel::copyFailedText() const
{
    return QString::fromUtf8(ArchiveCard::kExportFailed);
}

QString ArchiveCardModel::archivedText() const
{
    return m_state.shown ? QString::fromStdString(ArchiveCard::archivedLine(*m_state.shown)) : QString();
}

QString ArchiveCardModel::historyText() const
{
    return m_state.shown ? QString::fromStdString(ArchiveCard::historyLine(m_state.historyCount)) : QString();
}

QString ArchiveCardModel::copyTitle() const
{
    return QString::fromUtf8(ArchiveCard::kCopyTitle);
}

void ArchiveCardModel::shown()
{
    m_refreshOnShow.request();
}

void ArchiveCardModel::refresh()
{
    // Once the archive is destroyed the card keeps its last snapshot.
    if (!m_archive)
        return;
    const ArchiveCard::State state = ArchiveCard::current(*m_archive, m_capture.data());
    if (state == m_state)
        return;
    // A failed copy was of the report named until now.
    if (state.shown != m_state.shown)
        m_copyFailed = false;
    // Stored before the signal, since bindings read the getters while it is being emitted.
    m_state = state;
    emit changed();
}

void ArchiveCardModel::copyReport()
{
    // The folder may have changed since the last snapshot, so the file to copy is chosen afresh.
    refresh();
    if (!m_state.shown)
        return;
    const ArchiveCard::Copy copy = ArchiveCard::copyToDocuments(*m_state.shown, m_documents);
    if (copy == ArchiveCard::Copy::unreadable) {
        // The named report could not be read, so the folder is looked at again and the card can
        // move to another report or to the empty note. The failure flag is left alone, as it
        // speaks only of writes.
        refresh();
        return;
    }
    const bool failed = copy == ArchiveCard::Copy::notWritten;
    // A second failed write in a row leaves the flag true and emits nothing; a successful one
    // after it clears the flag and emits.
    if (failed == m_copyFailed)
        return;
    m_copyFailed = failed;
    emit changed();
}
