// The main() of the test programs with widgets: GoogleTest inside the program's own application
// object, so that exceptions from event handlers reach the same error box as in the program, and
// the stand-in Outlook given the program's password prompt and its box for stores left out, as the
// program's start gives them.
#include <gtest/gtest.h>

#include <memory>

#include "identity.h"
#include "prompt/stand_in_windows.h"
#include "support/modal_box.h"
#include "vcl/application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the tests at build time, where there is no display and no offscreen platform.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    vcl::Application application;
    application.initialize();
    application.setTitle(identity::kProductName);
    outlook::prompt::installStandInWindows();
    testing_support::guardAgainstStrayBoxes();
    const int result = RUN_ALL_TESTS();
    application.finalize();
    return result;
}
