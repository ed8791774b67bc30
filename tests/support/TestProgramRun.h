// One test of another test program, run with an environment variable naming the file it writes: the
// editor's half of a test that the player finishes (the editor and the player cannot share one
// program). Passes when the test passed and the file is there.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

inline ::testing::AssertionResult RunTestWriting(const QString& program, const QString& test,
                                                 const char* variable, const QString& file)
{
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromUtf8(variable), file);
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(program, {QStringLiteral("--gtest_filter=") + test});
    if (!run.waitForFinished(300000))
        return ::testing::AssertionFailure() << "the editor's half did not finish";
    if (run.exitCode() != 0)
        return ::testing::AssertionFailure() << "the editor's half failed";
    if (!QFile::exists(file))
        return ::testing::AssertionFailure() << "the editor's half saved no screen";
    return ::testing::AssertionSuccess();
}
