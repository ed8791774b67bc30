/*
 * Checks and encodes a link, then opens it through the opener set with SetLinkOpener or, when none
 * is set, through the desktop shell; OpenLinkOrSay adds a message saying why a link could not
 * open. The opener is shared under g_openLock: it is copied out under the lock and called outside
 * it, so an opener may itself call SetLinkOpener.
 */
#include "symbols/LinkOpener.h"

#include "mfc/Messages.h"
#include "mfc/ModalHook.h"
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

BOOL OpenLinkOrSay(LPCWSTR lpszLink, BOOL bMail, int nShowCmd, LPCWSTR lpszShown)
{
    const CString link = lpszLink ? lpszLink : L"";
    const CString address = bMail ? L"mailto:" + link : link;
    if (OpenLinkInBrowser(address, nShowCmd))
        return TRUE;
    // The address shown defaults to the link without the added mailto: prefix.
    const CString shown = lpszShown ? lpszShown : static_cast<LPCWSTR>(link);
    CString message;
    if (NormalizeLinkAddress(address).IsEmpty())
        message.Format(L"The link \"%s\" is no web or mail address and cannot be opened.",
                       static_cast<LPCWSTR>(shown));
    else if (bMail)
        message.Format(L"No mail program could be opened on this desktop.\nPlease write to %s from your mail "
                       L"program.",
                       static_cast<LPCWSTR>(shown));
    else
        message.Format(L"No web browser could be opened on this desktop.\nPlease visit %s in your browser.",
                       static_cast<LPCWSTR>(shown));
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

// Returns the previous opener so that a caller can put it back; setting an empty opener sends
// links to the desktop shell again.
LinkOpenerFn SetLinkOpener(LinkOpenerFn fn)
{
    std::lock_guard<std::mutex> guard(g_openLock);
    LinkOpenerFn old = std::move(g_opener);
    g_opener = std::move(fn);
    return old;
}
