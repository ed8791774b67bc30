/*
 * Maps OLE-style drag and drop onto Qt's. Each clipboard format travels as its own private MIME
 * type, and CF_TEXT also travels as plain text. A data source caches bytes per format, builds
 * QMimeData from them, and either hands itself to a hook or runs a real QDrag. A drop target
 * installs an event filter on its window's client widget, which turns Qt drag events into calls to
 * the target's OnDragEnter, OnDragOver, OnDragLeave and OnDrop. AfxDragOverWindow sends those Qt
 * events itself, so a target can be driven without a real drag.
 */
#include "mfc/OleDragDrop.h"

#include "mfc/Clipboard.h"
#include "mfc/Wnd.h"
#include "mfc/WndPrivate.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>

#include <cstring>

namespace
{
QString FormatMime(CLIPFORMAT cf)
{
    // Each format number gets its own type: format 13 gives "application/x-qyr-clipformat-13".
    return QStringLiteral("application/x-qyr-clipformat-%1").arg(cf);
}

AfxDragDropHookFn& DragDropHook()
{
    // Empty means DoDragDrop runs a real Qt drag; a set hook replaces the drag entirely.
    static AfxDragDropHookFn hook;
    return hook;
}

// DROPEFFECT_SCROLL has no Qt action and is dropped.
Qt::DropActions ToActions(DWORD dw)
{
    Qt::DropActions a;
    if (dw & DROPEFFECT_COPY)
        a |= Qt::CopyAction;
    if (dw & DROPEFFECT_MOVE)
        a |= Qt::MoveAction;
    if (dw & DROPEFFECT_LINK)
        a |= Qt::LinkAction;
    return a;
}

DROPEFFECT FromAction(Qt::DropAction a)
{
    switch (a)
    {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
    // Qt's TargetMoveAction, where the target did the move itself, still reports a move.
    case Qt::TargetMoveAction:
        return DROPEFFECT_MOVE;
    case Qt::LinkAction:
        return DROPEFFECT_LINK;
    default:
        return DROPEFFECT_NONE;
    }
}

// Only the left and right buttons and Shift and Ctrl are reported; other buttons and modifiers are
// lost.
DWORD KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    DWORD dw = 0;
    if (buttons & Qt::LeftButton)
        dw |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        dw |= MK_RBUTTON;
    if (mods & Qt::ShiftModifier)
        dw |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        dw |= MK_CONTROL;
    return dw;
}

// Hears the drag events of the registered window's client area.
class CDropFilter : public QObject
{
public:
    CDropFilter(COleDropTarget* pTarget, QObject* parent) : QObject(parent), m_pTarget(pTarget) {}

protected:
    // Returns true for the four drag events so the client widget itself never sees them; every
    // other event passes through.
    bool eventFilter(QObject*, QEvent* e) override
    {
        CWnd* pWnd = m_pTarget->GetRegisteredWindow();
        switch (e->type())
        {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        {
            auto* de = static_cast<QDragMoveEvent*>(e);
            const QPoint p = de->position().toPoint();
            const DWORD keys = KeyState(de->buttons(), de->modifiers());
            COleDataObject data(de->mimeData());
            DROPEFFECT effect = DROPEFFECT_NONE;
            AfxGuardedCall(
                [&]
                {
                    if (e->type() == QEvent::DragEnter)
                        effect = m_pTarget->OnDragEnter(pWnd, &data, keys, CPoint(p.x(), p.y()));
                    else
                    {
                        m_pTarget->OnDragScroll(pWnd, keys, CPoint(p.x(), p.y()));
                        effect = m_pTarget->OnDragOver(pWnd, &data, keys, CPoint(p.x(), p.y()));
                    }
                });
            // The last effect is kept so that the drop can pick from it. Move outranks copy, which
            // outranks link: a target answering COPY|MOVE gets MoveAction. That action is accepted
            // only if the source allows it, with no fallback to a weaker one.
            m_effect = effect & ~DROPEFFECT_SCROLL;
            const Qt::DropAction action = (m_effect & DROPEFFECT_MOVE)   ? Qt::MoveAction
                                          : (m_effect & DROPEFFECT_COPY) ? Qt::CopyAction
                                          : (m_effect & DROPEFFECT_LINK) ? Qt::LinkAction
                                                                         : Qt::IgnoreAction;
            if (action != Qt::IgnoreAction && (de->possibleActions() & action))
            {
                de->setDropAction(action);
                de->accept();
            }
            else
                de->ignore();
            return true;
        }
        case QEvent::DragLeave:
            AfxGuardedCall([&] { m_pTarget->OnDragLeave(pWnd); });
            return true;
        case QEvent::Drop:
        {
            auto* de = static_cast<QDropEvent*>(e);
            const QPoint p = de->position().toPoint();
            COleDataObject data(de->mimeData());
            BOOL ok = FALSE;
            // The effect the target chose while the drag passed over it.
            DROPEFFECT effect = FromAction(de->dropAction()) & m_effect;
            // When Qt's action is not among the remembered effects, the strongest remembered one
            // is used; with none left, the target gets OnDragLeave instead of OnDrop, so it still
            // sees the drag end.
            if (effect == DROPEFFECT_NONE)
                effect = (m_effect & DROPEFFECT_MOVE)   ? DROPEFFECT_MOVE
                         : (m_effect & DROPEFFECT_COPY) ? DROPEFFECT_COPY
                                                        : (m_effect & DROPEFFECT_LINK);
            AfxGuardedCall(
                [&]
                {
                    if (effect != DROPEFFECT_NONE)
                        ok = m_pTarget->OnDrop(pWnd, &data, effect, CPoint(p.x(), p.y()));
                    else
                        m_pTarget->OnDragLeave(pWnd);
                });
            if (ok)
            {
                // The accepted action reports back to the source the effect the target dropped
                // with.
                de->setDropAction(effect == DROPEFFECT_MOVE   ? Qt::MoveAction
                                  : effect == DROPEFFECT_COPY ? Qt::CopyAction
                                                              : Qt::LinkAction);
                de->accept();
            }
            else
            {
                de->setDropAction(Qt::IgnoreAction);
                de->ignore();
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    COleDropTarget* m_pTarget;
    DROPEFFECT m_effect = DROPEFFECT_NONE;
};
} // namespace

// --- data object ----------------------------------------------------------------------------------

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC) const
{
    if (!m_pData)
        return FALSE;
    if (m_pData->hasFormat(FormatMime(cfFormat)))
        return TRUE;
    return (cfFormat == CF_TEXT || cfFormat == CF_UNICODETEXT) && m_pData->hasText();
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC) const
{
    if (!IsDataAvailable(cfFormat))
        return nullptr;
    QByteArray bytes;
    // Bytes stored under the private format are preferred; text is converted only when no such
    // bytes exist.
    if (m_pData->hasFormat(FormatMime(cfFormat)))
        bytes = m_pData->data(FormatMime(cfFormat));
    else if (cfFormat == CF_TEXT)
        bytes = m_pData->text().toUtf8() + QByteArray(1, '\0');
    else
    {
        const std::u16string s = m_pData->text().toStdU16String();
        // UTF-16 with a two-byte terminator: "Hello" gives 12 bytes.
        bytes = QByteArray(reinterpret_cast<const char*>(s.c_str()), qsizetype((s.size() + 1) * 2));
    }
    // The caller receives a new handle of its own for each call.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size_t(bytes.size()));
    if (!h)
        return nullptr;
    if (void* p = GlobalLock(h))
    {
        std::memcpy(p, bytes.constData(), size_t(bytes.size()));
        GlobalUnlock(h);
    }
    return h;
}

// --- data source ----------------------------------------------------------------------------------

COleDataSource::COleDataSource() = default;
COleDataSource::~COleDataSource() = default;

// Takes the handle over: after copying, it is freed, and earlier bytes of the same format are
// replaced. The copy covers the whole GlobalSize, terminator included.
void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC)
{
    if (!hGlobal)
        return;
    const size_t n = GlobalSize(hGlobal);
    if (const void* p = GlobalLock(hGlobal))
    {
        m_data[cfFormat] = std::string(static_cast<const char*>(p), n);
        GlobalUnlock(hGlobal);
    }
    GlobalFree(hGlobal);
}

void COleDataSource::Empty()
{
    m_data.clear();
}

QMimeData* COleDataSource::MakeMimeData() const
{
    // The caller owns the returned object; every format is set under its private type.
    auto* mime = new QMimeData;
    for (const auto& [cf, bytes] : m_data)
    {
        mime->setData(FormatMime(cf), QByteArray(bytes.data(), qsizetype(bytes.size())));
        if (cf == CF_TEXT)
            mime->setText(QString::fromUtf8(bytes.c_str())); // up to the terminating zero
    }
    return mime;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT, void*)
{
    // A hook answers in place of a drag, and its answer is cut to the effects the caller allowed.
    if (DragDropHook())
    {
        DROPEFFECT effect = DROPEFFECT_NONE;
        AfxGuardedCall([&] { effect = DragDropHook()(*this, dwEffects); });
        return effect & dwEffects;
    }
    // The drag starts from the focus widget, else the active window; with neither, nothing is
    // dragged.
    QWidget* source =
        QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    if (!source)
        return DROPEFFECT_NONE;
    auto* drag = new QDrag(source);
    drag->setMimeData(MakeMimeData());
    // Blocks until the drop ends; a move is proposed as the default action.
    const Qt::DropAction result = drag->exec(ToActions(dwEffects), Qt::MoveAction);
    return FromAction(result) & dwEffects;
}

// --- drop target ----------------------------------------------------------------------------------

COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget()
{
    Revoke();
}

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    QWidget* client = pWnd ? pWnd->GetClientWidget() : nullptr;
    // Fails for a window without a client widget, or when this target already holds a window.
    if (!client || m_pWnd)
        return FALSE;
    m_pWnd = pWnd;
    client->setAcceptDrops(true);
    // The filter is a child of the client widget, so it lives no longer than that widget.
    m_pFilter = new CDropFilter(this, client);
    client->installEventFilter(m_pFilter);
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (m_pFilter)
    {
        // Drops are switched off only when the filter's parent is still a widget; both members are
        // then cleared.
        if (auto* w = qobject_cast<QWidget*>(m_pFilter->parent()))
            w->setAcceptDrops(false);
        delete m_pFilter;
    }
    m_pFilter = nullptr;
    m_pWnd = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    // The base target refuses every drag; a derived target overrides these handlers.
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd*) {}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

AfxDragDropHookFn AfxSetDragDropHook(AfxDragDropHookFn hook)
{
    // The old hook is returned so the caller can restore it.
    AfxDragDropHookFn old = std::move(DragDropHook());
    DragDropHook() = std::move(hook);
    return old;
}

DROPEFFECT AfxDragOverWindow(CWnd* pTarget, CPoint point, const COleDataSource& source, DWORD dwAllowed,
                             DWORD dwKeyState, BOOL bDrop)
{
    QWidget* client = pTarget ? pTarget->GetClientWidget() : nullptr;
    if (!client)
        return DROPEFFECT_NONE;
    // The mime data is owned here and outlives every event sent below.
    std::unique_ptr<QMimeData> mime(source.MakeMimeData());
    const QPoint p(point.x, point.y);
    const Qt::DropActions actions = ToActions(dwAllowed);
    // The left button is always reported as held, as in a real drag.
    const Qt::MouseButtons buttons = Qt::LeftButton;
    Qt::KeyboardModifiers mods;
    if (dwKeyState & MK_CONTROL)
        mods |= Qt::ControlModifier;
    if (dwKeyState & MK_SHIFT)
        mods |= Qt::ShiftModifier;
    QDragEnterEvent enter(p, actions, mime.get(), buttons, mods);
    QCoreApplication::sendEvent(client, &enter);
    // A refused enter ends the drag here with no leave sent, as Qt sends none either.
    if (!enter.isAccepted())
        return DROPEFFECT_NONE;
    QDragMoveEvent move(p, actions, mime.get(), buttons, mods);
    QCoreApplication::sendEvent(client, &move);
    // Without a drop, or when the move is refused, a leave lets the target clear whatever it
    // showed.
    if (!bDrop || !move.isAccepted())
    {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(client, &leave);
        return DROPEFFECT_NONE;
    }
    QDropEvent drop(QPointF(p), actions, mime.get(), buttons, mods);
    // Carries the move's chosen action into the drop, so the filter's match against its remembered
    // effect finds it.
    drop.setDropAction(move.dropAction());
    QCoreApplication::sendEvent(client, &drop);
    // The target's accepted action, cut to the effects allowed; a refused drop gives none.
    return drop.isAccepted() ? FromAction(drop.dropAction()) & dwAllowed : DROPEFFECT_NONE;
}
