// A child process for the tests: writes one file through the app's own writers and exits, 0 when
// the write went through. Run under strace, which kills it as it puts the file in place, it leaves
// its folder as a crash or a power loss at that moment leaves it.
//   cutoffwriter documents <Documents folder> <export name>
//   cutoffwriter app <app folder> <name in it, such as "captures/run-<runId>.json">
#include "documentswriter.h"
#include "privacystore.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const QString folder = QFile::decodeName(argv[2]);
    const QByteArray name(argv[3]);
    const QByteArray bytes = "the new version, cut off before it took the earlier one's place\n";
    if (std::strcmp(argv[1], "documents") == 0)
        return DocumentsWriter(folder).write(bytes.toStdString(), name.toStdString()) ? 0 : 1;
    if (std::strcmp(argv[1], "app") == 0) {
        PrivacyStore(folder).write(bytes, QString::fromUtf8(name));
        return 0;
    }
    return 2;
}
