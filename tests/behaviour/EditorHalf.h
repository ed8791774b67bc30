// The editor's half of a behaviour test that the player finishes: one test of the behaviour tests'
// program, run with an environment variable naming where it saves its screen.
#pragma once

#include "support/TestProgramRun.h"

inline ::testing::AssertionResult RunEditorHalf(const QString& test, const char* variable,
                                                const QString& screen)
{
    return RunTestWriting(QStringLiteral(QYR_BEHAVIOUR_TESTS), test, variable, screen);
}
