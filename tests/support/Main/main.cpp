#include "support/Sandbox.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <iostream>

#if defined(__SANITIZE_THREAD__)
/// Libraries built without the thread sanitizer, Qt and GLib among them, synchronise where it cannot see: what they
/// allocate or write from their own code is not watched.
extern "C" const char* __tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}

/// TBB's workers run OpenCV's loops in templates compiled into our code, but synchronise in TBB's library.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:tbb::detail::\n";
}
#endif

namespace {

/// CTest names one test per process. Anything wider is split up here, because the app's managers live as long as
/// their process and a test must find them fresh.
bool selectsOneTest()
{
    const std::string filter = GTEST_FLAG_GET(filter);
    return filter.find_first_of("*?:-") == std::string::npos;
}

QStringList selectedTests(const QString& program)
{
    QProcess lister;
    lister.start(program, {"--gtest_list_tests", QString::fromStdString("--gtest_filter=" + GTEST_FLAG_GET(filter))});
    lister.waitForFinished();
    QStringList tests;
    QString suite;
    for (const QString& line : QString(lister.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QString name = line.section('#', 0, 0).trimmed();
        if (line.startsWith(' '))
            tests << suite + name;
        else
            suite = name;
    }
    return tests;
}

int runEachInItsOwnProcess()
{
    const QString program = QCoreApplication::applicationFilePath();
    const QStringList tests = selectedTests(program);
    int failures = 0;
    for (const QString& test : tests) {
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(program, {"--gtest_filter=" + test});
        if (run.waitForFinished(180'000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0)
            continue;
        ++failures;
        std::cout << run.readAll().toStdString() << "FAILED: " << test.toStdString() << "\n\n" << std::flush;
    }
    std::cout << tests.size() - failures << " passed, " << failures << " failed\n";
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (!selectsOneTest()) {
        const QCoreApplication application(argc, argv);
        return runEachInItsOwnProcess();
    }
    const Sandbox sandbox(argc, argv);
    return RUN_ALL_TESTS();
}
