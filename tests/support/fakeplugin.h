// A subject plugin made from any catalogue row, for tests that need plugins without the catalogue.
#pragma once

#include "subject.h"

#include <memory>
#include <string>

class FakePlugin : public MetaBackedPlugin {
public:
    explicit FakePlugin(SubjectMeta meta) : m_meta(std::move(meta)) {}

    static PluginPtr make(SubjectMeta meta) { return std::make_shared<FakePlugin>(std::move(meta)); }
    // A row holding nothing but an id and its brief, for what only reads the brief.
    static SubjectMeta briefOnly(std::string id, std::string brief)
    {
        SubjectMeta meta;
        meta.id = std::move(id);
        meta.brief = std::move(brief);
        return meta;
    }

    const SubjectMeta& meta() const override { return m_meta; }
    TrialSpec spec() const override
    {
        return TrialSpec{kind::Derived{}, "", [](const TrialData&) { return ComputedScore{}; }};
    }

private:
    SubjectMeta m_meta;
};
