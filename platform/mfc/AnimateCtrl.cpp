/*
 * Implements the animation control as a Qt widget that plays a clip stored as one horizontal image
 * strip. ReadClip loads the clip's bytes from a module resource or a file, and
 * CAnimateWidget::Open splits the strip into equal frames, using the image's "Frames" and
 * "Interval" text keys. AnimateProc turns ACM_ messages into calls to Open, Close, Play, Stop and
 * IsPlaying, and the CAnimateCtrl methods send those messages. A QTimer calls Step on each tick to
 * advance frames and count repeats. ACN_START and ACN_STOP reach the parent through the handle
 * stored at connect time.
 */
#include "mfc/AnimateCtrl.h"

#include "mfc/ControlsPrivate.h"
#include "mfc/ResourceModule.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <climits>

using namespace ControlPriv;

namespace
{
// Larger clip files are not read.
constexpr qint64 kMaxClipBytes = 64 * 1024 * 1024;
constexpr int kDefaultInterval = 100;
constexpr int kMinInterval = 10;
// A repeat count meaning play until stopped: Step never counts it down, and ACM_PLAY maps a
// negative count to it.
constexpr int kForever = -1;

// A key of the clip: absent gives the default; present it must be a positive whole number.
bool ClipNumber(const QImage& strip, const char* key, int nDefault, int* pValue)
{
    const QString text = strip.text(QLatin1String(key));
    if (text.isEmpty())
    {
        *pValue = nDefault;
        return true;
    }
    bool ok = false;
    *pValue = text.trimmed().toInt(&ok);
    // Text such as "0" or "-3" parses but fails the positive check, so Open refuses the clip.
    return ok && *pValue > 0;
}

class CAnimateWidget : public QWidget
{
public:
    CAnimateWidget(DWORD dwStyle, QWidget* pParent) : QWidget(pParent), m_dwStyle(dwStyle)
    {
        // Without ACS_TRANSPARENT the widget fills its own background, so a frame smaller than the
        // widget is drawn over a cleared area.
        setAutoFillBackground(!(dwStyle & ACS_TRANSPARENT));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_timer.setTimerType(Qt::PreciseTimer);
        // Each tick advances one frame; Open sets the interval per clip.
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
    }

    void SetHandle(HWND hWnd) { m_hWnd = hWnd; }
    bool IsPlaying() const { return m_timer.isActive(); }

    // Takes a clip's bytes; FALSE leaves the control without a clip.
    bool Open(const QByteArray& bytes)
    {
        // Closing first means a failed open leaves no clip and stops earlier playback, with
        // ACN_STOP if it was playing.
        Close();
        QImage strip;
        if (bytes.isEmpty() || !strip.loadFromData(bytes))
            return false;
        int frames = 1;
        int interval = kDefaultInterval;
        // The strip must split evenly: a strip 480 pixels wide with Frames 6 gives 80-pixel
        // frames, while Frames 7 leaves a remainder and the clip is refused.
        if (!ClipNumber(strip, "Frames", 1, &frames) ||
            !ClipNumber(strip, "Interval", kDefaultInterval, &interval) || frames > strip.width() ||
            strip.width() % frames != 0)
            return false;
        m_strip = std::move(strip);
        m_nFrames = frames;
        m_nFrameWidth = m_strip.width() / frames;
        // Short intervals are raised to the minimum: Interval 3 plays at 10 ms per frame.
        m_timer.setInterval(std::max(kMinInterval, interval));
        m_nCurrent = 0;
        update();
        if (m_dwStyle & ACS_AUTOPLAY)
            Play(0, m_nFrames - 1, kForever);
        return true;
    }

    void Close()
    {
        Stop();
        m_strip = QImage();
        m_nFrames = 0;
        m_nCurrent = 0;
        update();
    }

    bool Play(int nFrom, int nTo, int nRepeat)
    {
        // nFrom must name an existing frame, but nTo is clamped, so INT_MAX from ACM_PLAY means
        // the last frame.
        if (m_nFrames == 0 || nFrom < 0 || nFrom >= m_nFrames)
            return false;
        nTo = std::min(nTo, m_nFrames - 1);
        if (nTo < nFrom)
            return false;
        // Stopping before the reset reports ACN_STOP for any earlier playback before the new one
        // starts.
        Stop();
        m_nCurrent = nFrom;
        update();
        // One frame shown once is a seek: nothing plays.
        if (nRepeat == 0 || (nFrom == nTo && nRepeat == 1))
            return true;
        m_nFrom = nFrom;
        m_nTo = nTo;
        m_nRepeatLeft = nRepeat;
        m_timer.start();
        Notify(ACN_START);
        return true;
    }

    void Stop()
    {
        if (!m_timer.isActive())
            return;
        m_timer.stop();
        Notify(ACN_STOP);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_nFrames == 0)
            return;
        QPainter painter(this);
        const QSize frame(m_nFrameWidth, m_strip.height());
        QPoint at(0, 0);
        // With ACS_CENTER the frame is centred in the widget, otherwise it is drawn at the top
        // left; it is never scaled.
        if (m_dwStyle & ACS_CENTER)
            at = QPoint((width() - frame.width()) / 2, (height() - frame.height()) / 2);
        painter.drawImage(QRect(at, frame), m_strip, QRect(QPoint(m_nCurrent * m_nFrameWidth, 0), frame));
    }

private:
    // Steps through nFrom..nTo, and on each wrap counts the repeats down. With frames 0 to 2 and
    // repeat 2, the ticks show 1, 2, 0, 1, 2, and the next tick stops playback on frame 2.
    void Step()
    {
        if (m_nCurrent < m_nTo)
            ++m_nCurrent;
        else if (m_nRepeatLeft == kForever || --m_nRepeatLeft > 0)
            m_nCurrent = m_nFrom;
        else
        {
            Stop();
            return;
        }
        update();
    }

    void Notify(WORD nCode)
    {
        // Before pfnConnect has stored a handle, notifications are dropped.
        if (m_hWnd)
            AfxNotifyParent(m_hWnd, nCode);
    }

    DWORD m_dwStyle;
    HWND m_hWnd = nullptr;
    QTimer m_timer;
    QImage m_strip;
    int m_nFrames = 0;
    int m_nFrameWidth = 0;
    int m_nCurrent = 0;
    int m_nFrom = 0;
    int m_nTo = 0;
    int m_nRepeatLeft = 0;
};

// A module handle or an integer id selects an "AVI" resource, otherwise lParam is a file path.
// Empty bytes, meaning a missing, empty or oversized clip, make Open fail.
QByteArray ReadClip(WPARAM wParam, LPARAM lParam)
{
    const auto name = reinterpret_cast<LPCWSTR>(lParam);
    const auto hModule = reinterpret_cast<HINSTANCE>(wParam);
    if (hModule || IS_INTRESOURCE(name))
    {
        const AFX_RESOURCE_DATA* data =
            hModule ? AfxFindResourceData(hModule, name, L"AVI") : AfxFindResourceData(name, L"AVI");
        if (!data || !data->pData || data->nSize == 0 || data->nSize > size_t(kMaxClipBytes))
            return QByteArray();
        return QByteArray(reinterpret_cast<const char*>(data->pData), qsizetype(data->nSize));
    }
    QFile file(ToQt(name));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxClipBytes)
        return QByteArray();
    return file.readAll();
}

BOOL AnimateProc(HWND, QWidget* pWidget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* anim = dynamic_cast<CAnimateWidget*>(pWidget);
    if (!anim)
        return FALSE;
    switch (message)
    {
    case ACM_OPENW:
        // A null name closes the clip and reports success; CAnimateCtrl::Close sends exactly this.
        if (!lParam)
        {
            anim->Close();
            *pResult = TRUE;
        }
        else
            *pResult = anim->Open(ReadClip(wParam, lParam));
        return TRUE;
    case ACM_PLAY:
    {
        const int from = LOWORD(lParam);
        // A high word of 0xFFFF means through the last frame, because Play clamps INT_MAX.
        const int to = HIWORD(lParam) == 0xFFFF ? INT_MAX : HIWORD(lParam);
        // The count is read as an int, so a negative one such as -1 repeats forever; larger counts
        // are capped at INT_MAX.
        const int repeat = int(wParam) < 0 ? kForever : int(std::min<WPARAM>(wParam, INT_MAX));
        *pResult = anim->Play(from, to, repeat);
        return TRUE;
    }
    case ACM_STOP:
        anim->Stop();
        *pResult = TRUE;
        return TRUE;
    case ACM_ISPLAYING:
        *pResult = anim->IsPlaying();
        return TRUE;
    default:
        return FALSE;
    }
}

AFX_CONTROL_CLASS AnimateClass()
{
    AFX_CONTROL_CLASS cls;
    cls.strClassName = ANIMATE_CLASSW;
    cls.styleWords = {
        {L"ACS_CENTER", ACS_CENTER},
        {L"ACS_TRANSPARENT", ACS_TRANSPARENT},
        {L"ACS_AUTOPLAY", ACS_AUTOPLAY},
        {L"ACS_TIMER", ACS_TIMER},
    };
    cls.pfnCreate = [](const CString&, DWORD dwStyle, QWidget* pParent) -> QWidget*
    { return new CAnimateWidget(dwStyle, pParent); };
    // The handle is stored so that Notify can reach the parent.
    cls.pfnConnect = [](HWND hWnd, QWidget* pWidget)
    {
        if (auto* anim = dynamic_cast<CAnimateWidget*>(pWidget))
            anim->SetHandle(hWnd);
    };
    cls.pfnWindowProc = AnimateProc;
    cls.pfnNewObject = &AfxNewControlObject<CAnimateCtrl>;
    return cls;
}

// Registration runs during static initialisation of this file, so the class exists before any
// control is created.
[[maybe_unused]] const BOOL g_bAnimateCtrlRegistered = AfxRegisterControlClass(AnimateClass());
} // namespace

IMPLEMENT_DYNAMIC(CAnimateCtrl, CWnd)

BOOL CAnimateCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(ANIMATE_CLASSW, L"", dwStyle, rect, pParentWnd, nID);
}

BOOL CAnimateCtrl::Open(LPCWSTR lpszFileName)
{
    return BOOL(SendMessage(ACM_OPENW, 0, reinterpret_cast<LPARAM>(lpszFileName)));
}

BOOL CAnimateCtrl::Open(UINT nID)
{
    const LPCWSTR name = MAKEINTRESOURCE(nID);
    // The module holding the resource is passed as wParam, so ReadClip searches that module.
    return BOOL(SendMessage(ACM_OPENW, reinterpret_cast<WPARAM>(AfxFindResourceHandle(name, L"AVI")),
                            reinterpret_cast<LPARAM>(name)));
}

BOOL CAnimateCtrl::Play(UINT nFrom, UINT nTo, UINT nRep)
{
    // Frame numbers are cut to 16 bits, so nTo 0xFFFF means the last frame. nRep goes through int,
    // so UINT(-1) repeats forever.
    return BOOL(SendMessage(ACM_PLAY, WPARAM(int(nRep)), MAKELONG(WORD(nFrom), WORD(nTo))));
}

BOOL CAnimateCtrl::Stop()
{
    return BOOL(SendMessage(ACM_STOP));
}

BOOL CAnimateCtrl::Close()
{
    return BOOL(SendMessage(ACM_OPENW));
}

BOOL CAnimateCtrl::Seek(UINT nTo)
{
    // A single frame shown once only moves the current frame: Play returns before starting the
    // timer.
    return Play(nTo, nTo, 1);
}

BOOL CAnimateCtrl::IsPlaying() const
{
    return BOOL(const_cast<CAnimateCtrl*>(this)->SendMessage(ACM_ISPLAYING));
}
