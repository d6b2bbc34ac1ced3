/*
 * Gives a test its QApplication unless one exists already.
 */
#include "platform/testing/application.h"

#include <QApplication>

namespace pavex::platform::testing {

void EnsureApplication()
{
    if (QApplication::instance() != nullptr) {
        return;
    }
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "pavex-test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

}  // namespace pavex::platform::testing
