// Tests of the application object.
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "appframe/Application.h"

TEST(Application, IsTheLiveObjectWhileItLivesAndKeepsItsCommandLine) {
    EXPECT_EQ(appframe::Application::instance(), nullptr);
    {
        appframe::Application application({"quillon", "-server", "127.0.0.1:1"});
        EXPECT_EQ(appframe::Application::instance(), &application);
        EXPECT_EQ(application.arguments(), QStringList({"quillon", "-server", "127.0.0.1:1"}));
    }
    EXPECT_EQ(appframe::Application::instance(), nullptr);
}
