// A subject plugin made from any catalogue row, for tests that need plugins without the catalogue.
#pragma once

#include "subject.h"

#include <memory>

class FakePlugin : public MetaBackedPlugin {
public:
    explicit FakePlugin(SubjectMeta meta) : m_meta(std::move(meta)) {}

    static PluginPtr make(SubjectMeta meta) { return std::make_shared<FakePlugin>(std::move(meta)); }

    const SubjectMeta& meta() const override { return m_meta; }
    TrialSpec spec() const override
    {
        return TrialSpec{kind::Derived{}, "", [](const TrialData&) { return ComputedScore{}; }};
    }

private:
    SubjectMeta m_meta;
};
