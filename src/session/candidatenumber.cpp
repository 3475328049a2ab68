/*
 * Draws a candidate number not yet taken for the day, judged by the ids that earlier files hold.
 * The ids are gathered afresh on each call, from the contents of run files and from the file names
 * in the other two folders, with one pattern and into one set. The draw tests full ids against
 * that set and lists the free numbers when redrawing has not found one.
 */
#include "candidatenumber.h"

#include "regularfile.h"

#include <QDir>
#include <QRegularExpression>

#include <vector>

namespace {

const QRegularExpression& idPattern()
{
    static const QRegularExpression pattern(QStringLiteral("C-\\d{6}-\\d{4}"));
    return pattern;
}

void collect(const QString& text, std::set<std::string>& ids)
{
    // The pattern is not anchored, so an id is found anywhere in a name or a JSON text.
    auto matches = idPattern().globalMatch(text);
    while (matches.hasNext())
        ids.insert(matches.next().captured().toStdString());
}

void collectNames(const QString& folder, std::set<std::string>& ids)
{
    if (folder.isEmpty())
        return;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        collect(name, ids);
}

// A run's candidate is only inside its run file; every run, opened either way, writes one.
void collectRunFiles(const QString& folder, std::set<std::string>& ids)
{
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("run-*.json")}, QDir::Files)) {
        if (const auto bytes = regularfile::read(dir.filePath(name), regularfile::kMaxRunFileBytes))
            collect(QString::fromUtf8(*bytes), ids);
    }
}

} // namespace

std::set<std::string> candidateIdsInUse(const CandidateFolders& folders)
{
    std::set<std::string> ids;
    collectRunFiles(folders.captures, ids);
    collectNames(folders.reports, ids);
    collectNames(folders.documents, ids);
    return ids;
}

CandidateRef freshCandidate(Random& random, const CandidateFolders& folders, Date now)
{
    const std::set<std::string> used = candidateIdsInUse(folders);
    // The date is part of the compared id, so 1234 used yesterday is free today.
    auto taken = [&](int number) { return used.count(CandidateRef::make(now, number).id) > 0; };

    // Plain redrawing, bounded so that a crowded day cannot keep it looping; past the bound the
    // number is drawn among the free ones.
    constexpr int kRedraws = 64;
    int number = random.uniformInt(1000, 9999);
    for (int i = 0; i < kRedraws && taken(number); ++i)
        number = random.uniformInt(1000, 9999);
    if (taken(number)) {
        std::vector<int> free;
        for (int n = 1000; n <= 9999; ++n)
            if (!taken(n))
                free.push_back(n);
        // With 3 numbers free the index is drawn from 0 to 2; with none free the taken number
        // stays.
        if (!free.empty())
            number = free[static_cast<size_t>(random.uniformInt(0, static_cast<int>(free.size()) - 1))];
    }
    return CandidateRef::make(now, number);
}
