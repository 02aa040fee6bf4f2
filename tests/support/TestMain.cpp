// One main for every test program: a QApplication is alive for the whole run, as in the programs,
// so Qt has set the process locale from the environment before any test runs.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
