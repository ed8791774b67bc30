#include "symbols/LinkOpener.h"

#include "mfc/Messages.h"
#include "win32/Shell.h"

#include <QUrl>

#include <mutex>

namespace
{
std::mutex g_openLock;
LinkOpenerFn g_opener;

// The shell's open says truthfully whether anything on this desktop takes the address.
BOOL OpenWithDesktop(const CString& strAddress)
{
    const intptr_t result =
        reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, L"open", strAddress, nullptr, nullptr, SW_SHOW));
    return result > 32;
}
} // namespace

CString NormalizeLinkAddress(LPCWSTR lpszLink)
{
    if (!lpszLink)
        return CString();
    QString text = QString::fromStdWString(lpszLink).trimmed();
    if (text.isEmpty())
        return CString();
    // Tolerant: links typed into screens may hold blanks and the like; they get encoded.
    QUrl url(text, QUrl::TolerantMode);
    if (url.isValid() && url.scheme().isEmpty())
        url = QUrl(QStringLiteral("http://") + text, QUrl::TolerantMode);
    if (!url.isValid())
        return CString();
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (web && url.host().isEmpty())
        return CString();
    if (!web && scheme != QLatin1String("mailto") && scheme != QLatin1String("file"))
        return CString();
    return CString(url.toString(QUrl::FullyEncoded).toStdWString().c_str());
}

BOOL OpenLinkInBrowser(LPCWSTR lpszLink, int)
{
    const CString address = NormalizeLinkAddress(lpszLink);
    if (address.IsEmpty())
        return FALSE;
    LinkOpenerFn opener;
    {
        std::lock_guard<std::mutex> guard(g_openLock);
        opener = g_opener;
    }
    return opener ? opener(address) : OpenWithDesktop(address);
}

LinkOpenerFn SetLinkOpener(LinkOpenerFn fn)
{
    std::lock_guard<std::mutex> guard(g_openLock);
    LinkOpenerFn old = std::move(g_opener);
    g_opener = std::move(fn);
    return old;
}
