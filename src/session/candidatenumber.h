// Fresh candidate numbers that no earlier candidate on this device has used.
#pragma once

#include "records.h"
#include "scheduler.h"

#include <QString>

#include <set>
#include <string>

// Where earlier candidates leave their ids: the capture folder (inside the run files), the report
// archive and the Documents exports (in the file names). An empty path is not searched.
struct CandidateFolders {
    QString captures;
    QString reports;
    QString documents;
};

// Every "C-yyMMdd-NNNN" id found in the folders.
std::set<std::string> candidateIdsInUse(const CandidateFolders& folders);

// A candidate for the moment with a number from 1000 to 9999. A day has only 9,000 numbers, so a
// number already found in the folders is drawn again: two candidates sharing one would overwrite
// each other's exports and be merged by retest pairing. Should a day's numbers all be used, the
// last draw stands.
CandidateRef freshCandidate(Random& random, const CandidateFolders& folders, Date now = Date::now());
