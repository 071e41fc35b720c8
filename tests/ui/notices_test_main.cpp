// The desktop notices' tests run on a private session bus, started before
// anything in the process can reach the machine's own.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>

#include "private_session_bus.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    velmora::ui::testing::PrivateSessionBus bus;
    if (bus.address().empty()) {
        std::fprintf(stderr, "no private session bus: %s\n", bus.error().c_str());
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(bus.address()));
    QApplication app(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
