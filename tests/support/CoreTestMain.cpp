#include <QCoreApplication>
#include <gtest/gtest.h>

// The headless core's tests run without a widget application: a widget
// anywhere in what they reach would fail to link.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
