// GoogleTest entry inside a GUI application object: timers need its event loop, fonts, colours and
// views a platform, offscreen unless one is asked for. The design's QML singletons are registered
// over instances this entry owns (every preference off, no bundle images), for every view a test loads.
#include "designsingletons.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    DesignSingletons design;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
