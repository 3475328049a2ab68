// The design's QML singletons over instances the owner keeps: every display preference off and no
// bundle images, for a program that loads views without the app's services.
#pragma once

#include "a11yprefs.h"
#include "bundleimages.h"
#include "designsystem.h"

struct DesignSingletons {
    A11yPrefs prefs;
    BundleImages images;

    DesignSingletons() { DesignSystem::registerSingletons(prefs, images); }
    DesignSingletons(const DesignSingletons&) = delete;
    DesignSingletons& operator=(const DesignSingletons&) = delete;
};
