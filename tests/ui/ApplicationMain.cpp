// The entry of the tests of the controls and the dialogs: the program's own
// start-up runs first (OLE on the thread included, which the shell's choosers
// need), so that a start-up that missed a step fails these tests too.

#include <gtest/gtest.h>

#include "ui/Application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    kalvort::Application().Initialize();
    const int result = RUN_ALL_TESTS();
    kalvort::Application().Finalize();
    return result;
}
