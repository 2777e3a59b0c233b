#pragma once

#include "support/programschemes.h"
#include "support/tempappfolder.h"

#include <QApplication>
#include <QTest>

// The main() of a test of the program's windows and browser: the test object gets a folder for
// the browser profile that outlives the application, since the engine finishes writing a
// profile's files only when it shuts down with the application, and the program's link schemes
// are registered before the application is made, as the program does.
#define KELVADIN_WEBENGINE_TEST_MAIN(TestClass)                                                    \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        const TempAppFolder profileFolder;                                                         \
        RegisterProgramSchemes();                                                                  \
        QApplication app(argc, argv);                                                              \
        if (!profileFolder.isValid())                                                              \
            return 1;                                                                              \
        TestClass test(profileFolder.folder());                                                    \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
