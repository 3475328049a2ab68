// The page table: for every phase the QML file of its page and the factory of its page model.
// A new page comes with a new phase: its model, its QML file and one row here, and the phase's rows
// in the session, the header and the stages (docs/architecture.md, "A new flow page").
#pragma once

#include "assessmentsession.h"
#include "root/pagemodel.h"
#include "trialports.h"

#include <QObject>
#include <QUrl>

#include <span>

class ReportArchive;

// What a page model may be made from: the session, and the ports a page reaches beyond it.
struct PagePorts {
    AssessmentSession& session;
    TrialPorts trials;        // the running page's screens
    ReportArchive& archive;   // the report page's archive card
};

struct FlowPage {
    AssessmentSession::Phase phase;
    // The page's QML file in the Pinewick.App module.
    const char* view;
    // A new model for the page, owned by parent; made while the session is at the phase.
    PageModel* (*make)(const PagePorts& ports, QObject* parent);

    QUrl viewUrl() const;
};

// One row per phase, in phase order.
std::span<const FlowPage> flowPages();
const FlowPage& flowPage(AssessmentSession::Phase phase);
