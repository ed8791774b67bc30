/*
 * Provides the Win32 static control on QLabel. Text styles get a plain text label, while SS_BITMAP
 * and SS_ICON get a CPictureLabel that shows a bitmap or icon handle. Creation either turns the
 * template text into a label with its mnemonic markers removed, or loads the named picture
 * resource. STM_ messages from CStatic swap or read the picture's handle. The class also tells the
 * dialog-template parser which keywords and style words produce a static.
 */
#include "mfc/StaticCtl.h"

#include "mfc/ControlsPrivate.h"
#include "mfc/Gdi.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

using namespace ControlPriv;

namespace
{
// The text a label shows: '&' marks a mnemonic, "&&" is an ampersand.
QString LabelText(const QString& raw)
{
    QString out;
    out.reserve(raw.size());
    // For example, "Save && &Exit" shows as "Save & Exit", and a lone '&' at the very end is
    // dropped.
    for (qsizetype i = 0; i < raw.size(); ++i)
    {
        if (raw[i] == u'&' && i + 1 < raw.size())
        {
            ++i;
            out += raw[i];
        }
        else if (raw[i] != u'&')
            out += raw[i];
    }
    return out;
}

bool IsPicture(DWORD dwStyle)
{
    const DWORD type = dwStyle & SS_TYPEMASK;
    return type == SS_BITMAP || type == SS_ICON;
}

// A picture static: the image handle it shows, and whether the control loaded (and so owns) it.
class CPictureLabel : public QLabel
{
public:
    CPictureLabel(DWORD dwStyle, QWidget* pParent) : QLabel(pParent)
    {
        setAlignment((dwStyle & SS_CENTERIMAGE) ? Qt::AlignCenter : Qt::AlignTop | Qt::AlignLeft);
        if (dwStyle & SS_SUNKEN)
            setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    ~CPictureLabel() override
    {
        if (m_bOwned)
            ::DeleteObject(m_hImage);
    }
    CPictureLabel(const CPictureLabel&) = delete;
    CPictureLabel& operator=(const CPictureLabel&) = delete;

    HGDIOBJ Image() const { return m_hImage; }

    // Shows hImage (null clears); the previous handle goes back to the caller.
    HGDIOBJ SetImage(HGDIOBJ hImage, bool bOwned)
    {
        HGDIOBJ previous = m_hImage;
        m_hImage = hImage;
        // Ownership requires a handle. The destructor deletes only a handle the control loaded
        // itself, never one set by message.
        m_bOwned = bOwned && hImage;
        const QImage* image = AfxGetBitmapImage(hImage);
        // A null handle, or one with no bitmap image behind it, clears the picture.
        if (image)
            setPixmap(QPixmap::fromImage(*image));
        else
            clear();
        // The returned handle belongs to the caller from then on; the control no longer deletes
        // it.
        return previous;
    }

private:
    HGDIOBJ m_hImage = nullptr;
    bool m_bOwned = false;
};

// A template's picture name: "#184" is resource 184, anything else a resource name.
HGDIOBJ LoadTemplateImage(const CString& strName, DWORD dwStyle)
{
    if (strName.IsEmpty())
        return nullptr;
    LPCWSTR name = strName;
    if (name[0] == L'#')
    {
        bool ok = false;
        const uint id = ToQt(strName).mid(1).toUInt(&ok);
        // Integer resource IDs must fit in 16 bits, so a larger or non-numeric ID loads nothing.
        if (!ok || id > 0xFFFF)
            return nullptr;
        name = MAKEINTRESOURCE(id);
    }
    // Icons and bitmaps are both loaded with a null module handle.
    if ((dwStyle & SS_TYPEMASK) == SS_ICON)
        return ::LoadIconW(nullptr, name);
    return ::LoadBitmapW(nullptr, name);
}

QWidget* CreateStatic(const CString& strText, DWORD dwStyle, QWidget* pParent)
{
    if (IsPicture(dwStyle))
    {
        auto* picture = new CPictureLabel(dwStyle, pParent);
        picture->SetImage(LoadTemplateImage(strText, dwStyle), true);
        return picture;
    }
    auto* label = new QLabel(LabelText(ToQt(strText)), pParent);
    // Plain text format means markup characters in a caption are shown as written.
    label->setTextFormat(Qt::PlainText);
    const DWORD type = dwStyle & SS_TYPEMASK;
    Qt::Alignment align = Qt::AlignTop | Qt::AlignLeft;
    if (type == SS_CENTER)
        align = Qt::AlignTop | Qt::AlignHCenter;
    else if (type == SS_RIGHT)
        align = Qt::AlignTop | Qt::AlignRight;
    label->setAlignment(align);
    // Only the three text-alignment types wrap; every other text type does not wrap.
    label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
    if (dwStyle & SS_SUNKEN)
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

void SetStaticText(QWidget* pWidget, const CString& strText)
{
    // A picture static keeps its image when its window text changes.
    if (dynamic_cast<CPictureLabel*>(pWidget))
        return;
    if (auto* label = qobject_cast<QLabel*>(pWidget))
        label->setText(LabelText(ToQt(strText)));
}

BOOL StaticProc(HWND, QWidget* pWidget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* picture = dynamic_cast<CPictureLabel*>(pWidget);
    switch (message)
    {
    case STM_SETIMAGE:
    case STM_SETICON:
        // An image of another type than the control's is refused, as Win32 does.
        if (!picture || (message == STM_SETIMAGE && wParam != IMAGE_BITMAP && wParam != IMAGE_ICON))
            *pResult = 0;
        else
            *pResult = reinterpret_cast<LRESULT>(picture->SetImage(
                reinterpret_cast<HGDIOBJ>(message == STM_SETICON ? wParam : lParam), false));
        return TRUE;
    case STM_GETIMAGE:
    case STM_GETICON:
        *pResult = picture ? reinterpret_cast<LRESULT>(picture->Image()) : 0;
        return TRUE;
    default:
        return FALSE;
    }
}

AFX_CONTROL_CLASS StaticClass()
{
    AFX_CONTROL_CLASS cls;
    cls.strClassName = L"Static";
    cls.styleWords = {
        {L"SS_LEFT", SS_LEFT},     {L"SS_CENTER", SS_CENTER},           {L"SS_RIGHT", SS_RIGHT},
        {L"SS_ICON", SS_ICON},     {L"SS_BITMAP", SS_BITMAP},           {L"SS_NOTIFY", SS_NOTIFY},
        {L"SS_SUNKEN", SS_SUNKEN}, {L"SS_CENTERIMAGE", SS_CENTERIMAGE},
    };
    // These are the template keywords that create a static, with the styles they imply. LTEXT,
    // RTEXT and CTEXT also start a group.
    cls.keywordStyles = {
        {L"LTEXT", SS_LEFT | WS_GROUP},
        {L"RTEXT", SS_RIGHT | WS_GROUP},
        {L"CTEXT", SS_CENTER | WS_GROUP},
        {L"ICON", SS_ICON},
    };
    cls.pfnCreate = CreateStatic;
    cls.pfnSetText = SetStaticText;
    cls.pfnWindowProc = StaticProc;
    cls.pfnNewObject = &AfxNewControlObject<CStatic>;
    return cls;
}

[[maybe_unused]] const BOOL g_bStaticCtlRegistered = AfxRegisterControlClass(StaticClass());
} // namespace

IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CStatic::Create(LPCWSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(
        SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}

HBITMAP CStatic::GetBitmap() const
{
    // SendMessage is not const, hence the cast; this message only reads the handle.
    return reinterpret_cast<HBITMAP>(const_cast<CStatic*>(this)->SendMessage(STM_GETIMAGE, IMAGE_BITMAP));
}

HICON CStatic::SetIcon(HICON hIcon)
{
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon)));
}

HICON CStatic::GetIcon() const
{
    return reinterpret_cast<HICON>(const_cast<CStatic*>(this)->SendMessage(STM_GETICON));
}
