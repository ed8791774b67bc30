/*
 * Finds the command that opens an address by the freedesktop.org lookup, reading the environment
 * and files afresh at each call and keeping no state between calls. Win32FindOpener turns the
 * address into a list of MIME types and asks FindHandler about each in turn. FindHandler gathers
 * removed ids from every mimeapps.list, then candidate ids from their defaults, their added
 * associations and each applications folder's mimeinfo.cache, and returns the first candidate that
 * RunnableEntry accepts. FindBrowser is the fallback for local files and http(s). The result is
 * xdg-open with the address when it is installed, else the handler's Exec line expanded by
 * EntryCommand, else the browser's words plus the address.
 */
#include "win32/DesktopOpener.h"

#include "win32/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace
{
// The home entry comes first: the variable's value, or the home folder plus homeDefault when it is
// unset or empty. The list variable is split on ':' with empty parts dropped, and its default
// applies when it is unset or empty; with both data variables unset this gives ~/.local/share,
// /usr/local/share, /usr/share.
QStringList SearchDirs(const char* homeVar, const QString& homeDefault, const char* dirsVar,
                       const QString& dirsDefault)
{
    QStringList dirs;
    const QString home = qEnvironmentVariable(homeVar);
    dirs << (home.isEmpty() ? QDir::homePath() + homeDefault : home);
    QString list = qEnvironmentVariable(dirsVar);
    if (list.isEmpty())
        list = dirsDefault;
    for (const QString& d : list.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        dirs << d;
    return dirs;
}

QStringList ConfigDirs()
{
    return SearchDirs("XDG_CONFIG_HOME", QStringLiteral("/.config"), "XDG_CONFIG_DIRS",
                      QStringLiteral("/etc/xdg"));
}

// Each data folder with "/applications" appended, in the same order, so the user's folder is
// searched before the system's.
QStringList ApplicationDirs()
{
    QStringList dirs = SearchDirs("XDG_DATA_HOME", QStringLiteral("/.local/share"), "XDG_DATA_DIRS",
                                  QStringLiteral("/usr/local/share:/usr/share"));
    for (QString& d : dirs)
        d += QStringLiteral("/applications");
    return dirs;
}

// The "mimeapps.list" files in the order they count: per folder, the desktop's own before the
// common one; the configuration folders before the applications folders.
QStringList MimeAppsLists()
{
    // XDG_CURRENT_DESKTOP may name several desktops separated by ':'; each is lowercased, so "A:B"
    // yields a-mimeapps.list then b-mimeapps.list before mimeapps.list in every folder.
    QStringList desktops;
    for (const QString& d :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops << d.toLower();
    QStringList files;
    // Files are listed whether or not they exist; ListedIds gives nothing for a missing one.
    for (const QStringList& dirs : {ConfigDirs(), ApplicationDirs()})
        for (const QString& dir : dirs)
        {
            for (const QString& d : desktops)
                files << dir + QLatin1Char('/') + d + QStringLiteral("-mimeapps.list");
            files << dir + QStringLiteral("/mimeapps.list");
        }
    return files;
}

// The desktop ids listed for the MIME type in a group of an ini-like file.
QStringList ListedIds(const QString& file, const QString& group, const QString& mimeType)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList ids;
    bool inGroup = false;
    // The '=' makes the match exact: a line for text/plain-extra does not match text/plain.
    const QString key = mimeType + QLatin1Char('=');
    while (!f.atEnd())
    {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        // Every group header resets the state, so only lines between the wanted header and the
        // next header count.
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
        else if (inGroup && line.startsWith(key))
            for (const QString& id : line.mid(key.size()).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                ids << id.trimmed();
    }
    return ids;
}

// The [Desktop Entry] keys of a desktop file that say whether and how it runs.
struct DesktopEntry
{
    QString exec;
    QString tryExec;
    bool hidden = false;
};

// Returns false only when the file cannot be opened; keys outside [Desktop Entry] are ignored, a
// key seen twice keeps its last value, and Hidden counts only when it reads exactly "true".
bool ReadEntry(const QString& file, DesktopEntry& entry)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inEntry = false;
    while (!f.atEnd())
    {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            entry.exec = line.mid(5).trimmed();
        else if (inEntry && line.startsWith(QLatin1String("TryExec=")))
            entry.tryExec = line.mid(8).trimmed();
        else if (inEntry && line.startsWith(QLatin1String("Hidden=")))
            entry.hidden = line.mid(7).trimmed() == QLatin1String("true");
    }
    return true;
}

// A name with a slash must be an executable regular file at that path; a bare name is searched for
// in the directories of PATH.
bool IsInstalled(const QString& program)
{
    if (program.isEmpty())
        return false;
    if (program.contains(QLatin1Char('/')))
    {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// The words of an Exec line, without a leading "env" and its VAR=value words.
QStringList ExecWords(const QString& exec)
{
    QStringList words;
    for (const std::wstring& w : Win32SplitCommandLine(exec.toStdWString()))
        words << QString::fromStdWString(w);
    // For example "env A=1 B=2 prog %u" gives prog and %u, so IsInstalled checks the program
    // actually run rather than env.
    if (!words.isEmpty() && words.first() == QLatin1String("env"))
    {
        words.removeFirst();
        while (!words.isEmpty() && words.first().contains(QLatin1Char('=')))
            words.removeFirst();
    }
    return words;
}

// The file of a desktop id that can run: found in the applications folders, not hidden, its
// program installed.
QString RunnableEntry(const QString& id)
{
    // The first applications folder holding the id decides: if the entry there is hidden or its
    // program or TryExec is missing, the result is empty and later folders are not searched.
    for (const QString& dir : ApplicationDirs())
    {
        const QString file = dir + QLatin1Char('/') + id;
        DesktopEntry entry;
        if (!QFileInfo(file).isFile() || !ReadEntry(file, entry))
            continue;
        const QStringList words = ExecWords(entry.exec);
        if (entry.hidden || words.isEmpty() || !IsInstalled(words.first()) ||
            (!entry.tryExec.isEmpty() && !IsInstalled(entry.tryExec)))
            return QString();
        return file;
    }
    return QString();
}

QString FindHandler(const QString& mimeType)
{
    // Removed ids are gathered from every list before any candidate is checked, so a removal in
    // any file excludes that id whatever source lists it, mimeinfo.cache included.
    const QStringList lists = MimeAppsLists();
    QStringList removed;
    for (const QString& list : lists)
        removed << ListedIds(list, QStringLiteral("Removed Associations"), mimeType);
    // Candidate order is the priority: all defaults across the lists, then all added associations,
    // then the caches; an id listed twice is simply checked again.
    QStringList candidates;
    for (const QString& list : lists)
        candidates << ListedIds(list, QStringLiteral("Default Applications"), mimeType);
    for (const QString& list : lists)
        candidates << ListedIds(list, QStringLiteral("Added Associations"), mimeType);
    for (const QString& dir : ApplicationDirs())
        candidates << ListedIds(dir + QStringLiteral("/mimeinfo.cache"), QStringLiteral("MIME Cache"),
                                mimeType);
    for (const QString& id : candidates)
        if (!removed.contains(id))
            if (const QString file = RunnableEntry(id); !file.isEmpty())
                return file;
    return QString();
}

// A web browser as the desktop's opener falls back to: $BROWSER's entries, then common names.
QStringList FindBrowser()
{
    // $BROWSER entries come first and may carry arguments, since each name is split by ExecWords;
    // the first whose program is installed is returned as its words.
    QStringList names = qEnvironmentVariable("BROWSER").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    names << QStringLiteral("x-www-browser") << QStringLiteral("firefox") << QStringLiteral("firefox-esr")
          << QStringLiteral("chromium") << QStringLiteral("chromium-browser")
          << QStringLiteral("google-chrome") << QStringLiteral("epiphany") << QStringLiteral("konqueror");
    for (const QString& name : names)
    {
        const QStringList words = ExecWords(name);
        if (!words.isEmpty() && IsInstalled(words.first()))
            return words;
    }
    return {};
}

// The entry's command with the address in place of its field codes (or after its words when it
// has none); the other field codes are dropped.
QStringList EntryCommand(const QString& file, const QString& address, const QString& localPath)
{
    DesktopEntry entry;
    ReadEntry(file, entry);
    QStringList command;
    bool placed = false;
    for (QString word : ExecWords(entry.exec))
    {
        if (word == QLatin1String("%u") || word == QLatin1String("%U"))
            word = address;
        else if (word == QLatin1String("%f") || word == QLatin1String("%F"))
            word = localPath.isEmpty() ? address : localPath;
        else if (word.size() == 2 && word.startsWith(QLatin1Char('%')) && word != QLatin1String("%%"))
            continue;
        else
        {
            command << word.replace(QLatin1String("%%"), QLatin1String("%"));
            continue;
        }
        if (!placed)
            command << word;
        placed = true;
    }
    // An Exec line with no file or address code gets the address appended, unless it yielded no
    // words at all.
    if (!placed && !command.isEmpty())
        command << address;
    return command;
}

std::vector<std::wstring> ToWide(const QStringList& words)
{
    std::vector<std::wstring> out;
    for (const QString& w : words)
        out.push_back(w.toStdWString());
    return out;
}
} // namespace

// Looks up only the exact type, none of the types it derives from.
std::wstring Win32FindMimeHandler(const std::wstring& mimeType)
{
    return FindHandler(QString::fromStdWString(mimeType)).toStdWString();
}

std::vector<std::wstring> Win32FindOpener(const std::wstring& address)
{
    // Only an absolute path or a file: URL counts as local, and it must exist; other text needs a
    // scheme, so a relative path gives an empty result.
    const QString text = QString::fromStdWString(address).trimmed();
    if (text.isEmpty())
        return {};
    // A local file: by its type and the types it derives from; it must be there.
    QString localPath;
    QStringList types;
    const QUrl url(text);
    if (text.startsWith(QLatin1Char('/')) || url.isLocalFile())
    {
        localPath = text.startsWith(QLatin1Char('/')) ? text : url.toLocalFile();
        if (!QFileInfo::exists(localPath))
            return {};
        const QMimeType type = QMimeDatabase().mimeTypeForFile(localPath);
        // The file's own type comes first, then its ancestors, so a handler for the exact type
        // wins over one for a broader type.
        types << type.name() << type.allAncestors();
    }
    else if (!url.scheme().isEmpty())
        types << QStringLiteral("x-scheme-handler/") + url.scheme().toLower();
    else
        return {};
    QString handler;
    for (const QString& type : types)
        if (handler = FindHandler(type); !handler.isEmpty())
            break;
    const QString scheme = url.scheme().toLower();
    QStringList browser;
    // The browser fallback applies only to local files and http or https; another scheme with no
    // handler gives an empty result.
    if (handler.isEmpty() &&
        (!localPath.isEmpty() || scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        browser = FindBrowser();
    // xdg-open is returned only when a handler or browser was found, so an empty result always
    // means nothing here opens the address.
    if (handler.isEmpty() && browser.isEmpty())
        return {};
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // xdg-open gets the trimmed text as given, not the local path derived from a file: URL.
    if (!opener.isEmpty())
        return ToWide({opener, text});
    if (!handler.isEmpty())
        return ToWide(EntryCommand(handler, text, localPath));
    return ToWide(browser << text);
}
