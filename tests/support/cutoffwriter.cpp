// A child process for the tests: writes one file through the app's own writers and exits, 0 when
// the write went through. Run under strace, which kills it as it puts the file in place, it leaves
// its folder as a crash or a power loss at that moment leaves it; run under strace with a call
// made to fail, it shows what the writer does then.
//   cutoffwriter documents <Documents folder> <export name> [wait]
//   cutoffwriter app <app folder> <name in it, such as "captures/run-<runId>.json"> [wait]
//   cutoffwriter append <folder> <name of a file there, added to in place> [wait]
// With "wait" it first reads a line from standard input, so that its parent can lay out the
// folder for a process id it knows.
#include "documentswriter.h"
#include "privacystore.h"
#include "storedfile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "wait") == 0))
        return 2;
    if (argc == 5) {
        std::string line;
        std::getline(std::cin, line);
    }
    const QString folder = QFile::decodeName(argv[2]);
    const QByteArray name(argv[3]);
    const QByteArray bytes = "the new version, cut off before it took the earlier one's place\n";
    if (std::strcmp(argv[1], "documents") == 0)
        return DocumentsWriter(folder).write(bytes.toStdString(), name.toStdString()) ? 0 : 1;
    if (std::strcmp(argv[1], "app") == 0) {
        PrivacyStore(folder).write(bytes, QString::fromUtf8(name));
        return 0;
    }
    if (std::strcmp(argv[1], "append") == 0)
        return storedfile::append(folder + QLatin1Char('/') + QFile::decodeName(name), bytes) ? 0 : 1;
    return 2;
}
