// Subjects as plugins: the catalogue row, the plugin interface with its defaults, the generic
// trial view value a plugin hands to the trial screens, and the process-wide task registry.
#pragma once

#include "records.h"
#include "trialdata.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class AssessmentContext;  // the session's context, handed through to the trial screens

// One catalogue row.
struct SubjectMeta {
    std::string id;      // "A1" …
    Domain domain = Domain::VIS;
    std::string name;
    std::string unit;    // "s", "ms", "px" or "%"
    double reference = 0;
    ScoreDirection direction = ScoreDirection::lowerIsBetter;
    std::string brief;   // narrated on the brief page
    std::string why;     // carried into the evidence footnotes
    bool simplified = false;

    friend bool operator==(const SubjectMeta&, const SubjectMeta&) = default;
};

// How a trial screen hands back a finished (or interrupted) subject.
using FinishCallback = std::function<void(const SubjectOutcome&, const std::vector<TaskResult>&)>;

// What every plugin's makeView returns: the trial screens pick the screen by spec.kind.
struct GenericTrialView {
    SubjectMeta meta;
    TrialSpec spec;
    AssessmentContext* context = nullptr;
    FinishCallback onFinish;
};

// The interface every subject implements.
class TaskPlugin {
public:
    virtual ~TaskPlugin() = default;
    virtual std::string id() const = 0;
    virtual Domain domain() const = 0;
    virtual std::string name() const = 0;
    virtual std::string unit() const = 0;
    virtual double reference() const = 0;
    virtual ScoreDirection direction() const = 0;
    virtual std::string brief() const = 0;
    virtual std::string why() const = 0;
    virtual bool simplified() const = 0;
    virtual GenericTrialView makeView(AssessmentContext& context, FinishCallback onFinish) const = 0;
};

// A plugin backed by its catalogue row and trial spec; supplies all ten requirements from them.
class MetaBackedPlugin : public TaskPlugin {
public:
    virtual const SubjectMeta& meta() const = 0;
    // Built anew on every read, always the same kind, hint and rule.
    virtual TrialSpec spec() const = 0;

    std::string id() const override { return meta().id; }
    Domain domain() const override { return meta().domain; }
    std::string name() const override { return meta().name; }
    std::string unit() const override { return meta().unit; }
    double reference() const override { return meta().reference; }
    ScoreDirection direction() const override { return meta().direction; }
    std::string brief() const override { return meta().brief; }
    std::string why() const override { return meta().why; }
    bool simplified() const override { return meta().simplified; }
    GenericTrialView makeView(AssessmentContext& context, FinishCallback onFinish) const override
    {
        return GenericTrialView{meta(), spec(), &context, std::move(onFinish)};
    }
};

using PluginPtr = std::shared_ptr<const TaskPlugin>;

// The table from subject id to plugin; the app entry keeps the one its sessions fill.
class TaskRegistry {
public:
    // A plugin whose id is already present replaces the earlier one.
    void registerPlugin(PluginPtr plugin);
    PluginPtr plugin(const std::string& id) const;
    // In no particular order.
    std::vector<PluginPtr> all() const;
    bool empty() const { return m_plugins.empty(); }
    size_t size() const { return m_plugins.size(); }

private:
    std::unordered_map<std::string, PluginPtr> m_plugins;
};

namespace SubjectCatalog {
// Fills the registry with the eighteen subjects, once: a registry that already holds any plugin
// is left as it is.
void registerAll(TaskRegistry& registry);
// The eighteen plugins in catalogue order (A1 … L1, N1, M1), without touching the registry.
std::vector<PluginPtr> plugins();
} // namespace SubjectCatalog

// The registry's plugins sorted by id: the order in which the subjects run.
std::vector<PluginPtr> pluginsSortedById(const TaskRegistry& registry);
