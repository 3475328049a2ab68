// Writes the exports (raw-record JSON, transcript CSV, report copies) into the Documents folder,
// outside the application folder, so erasure leaves them.
#pragma once

#include <QString>

#include <string>

class DocumentsWriter {
public:
    // The platform's Documents folder (a relative one in the user's folder settings is ignored);
    // empty when the platform lists none, and then nothing is ever written.
    static QString defaultFolder();

    explicit DocumentsWriter(QString folder);
    DocumentsWriter(const DocumentsWriter&) = delete;
    DocumentsWriter& operator=(const DocumentsWriter&) = delete;

    const QString& folder() const { return m_folder; }

    // Writes the UTF-8 text under the name, replacing any file of that name atomically and
    // creating the folder when missing. A name that is not a plain file name is not written (names
    // come partly from folder listings). False when nothing was written; the earlier file of that
    // name, or none, then stays. Callers go on either way.
    bool write(const std::string& text, const std::string& fileName) const;

    // Removes what writes cut off by the end of the process left aside of the exports: the hidden
    // files the app itself writes an export aside under, for the name of a raw-record export, a
    // transcript or a report copy of a candidate number ("C-yyMMdd-NNNN"). The folder may be shared
    // with the app started on other app folders: what a process still running writes aside stays.
    // Everything else the user keeps in the folder stays, copies of an export under any other name
    // included.
    void removeInterruptedWrites() const;

private:
    QString m_folder;
};
