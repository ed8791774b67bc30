// A copy of the build's install root for a program a test starts as a process: the program itself is
// a file of its own in <root>/bin (a hard link, else a copy), the rest of the build's bin/ (libraries,
// folders, data files) and its toolbox pages are links. A symbolic link to the program would lead it
// back to the build tree, where it records the project it opens in bin/main.dat; the copy keeps the
// build tree as the tests found it.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <unistd.h>

inline bool CopyProgramInto(const QString& buildBin, const QString& root, const QString& program)
{
    QDir().mkpath(root + "/bin");
    const QString to = root + "/bin/" + program;
    if (!QFileInfo::exists(to) &&
        ::link((buildBin + "/" + program).toLocal8Bit().constData(), to.toLocal8Bit().constData()) != 0 &&
        !QFile::copy(buildBin + "/" + program, to))
        return false;
    for (const QFileInfo& f : QDir(buildBin).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        if ((f.isDir() || f.fileName().contains(".so") || f.fileName().endsWith(".dat")) &&
            f.fileName() != "main.dat" && !QFileInfo::exists(root + "/bin/" + f.fileName()))
            QFile::link(f.absoluteFilePath(), root + "/bin/" + f.fileName());
    const QString shapes = buildBin + "/../Shapes";
    if (QFileInfo::exists(shapes) && !QFileInfo::exists(root + "/Shapes"))
        QFile::link(QFileInfo(shapes).canonicalFilePath(), root + "/Shapes");
    return true;
}
