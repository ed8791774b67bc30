// The road of full screen in a program's top-level frame, as a person takes it: View > Full Screen
// from the frame's menu line, then the same command again or Escape. Shared by the player's and the
// viewer's tests.
#pragma once

#include "mfc/Wnd.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <vector>

namespace support
{
// Opens each menu of the frame's menu line until one holds the command, as a person looks for it,
// and chooses it. The check mark the item showed as its menu opened: 1 checked, 0 not, -1 when no
// menu holds it.
inline int ChooseFromMenuLine(CWnd* pFrame, UINT nID)
{
    auto* main = qobject_cast<QMainWindow*>(pFrame->GetWidget());
    if (!main || !main->menuBar())
        return -1;
    for (QAction* top : main->menuBar()->actions())
    {
        QMenu* menu = top->menu();
        if (!menu)
            continue;
        menu->popup(main->mapToGlobal(QPoint(0, 0)));
        AfxPumpMessages();
        for (QAction* item : menu->actions())
            if (!item->isSeparator() && item->data().toUInt() == nID && item->isEnabled())
            {
                const int checked = item->isChecked() ? 1 : 0;
                menu->hide();
                item->trigger();
                AfxPumpMessages();
                return checked;
            }
        menu->hide();
    }
    return -1;
}

inline void PressEscape(QWidget* pTarget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QApplication::sendEvent(pTarget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QApplication::sendEvent(pTarget, &release);
    AfxPumpMessages();
}

// Full Screen chosen fills the frame's screen without caption; chosen again, or Escape pressed in
// keysTo (a widget of the frame that has the keys), puts back the window's place, size, caption and
// maximised state. Escape outside full screen changes nothing.
inline void CheckFullScreenRoad(CWnd* pFrame, UINT nID, QWidget* keysTo)
{
    QWidget* w = pFrame->GetWidget();
    ASSERT_TRUE(w && keysTo);
    ASSERT_TRUE(PumpUntil([&] { return w->isVisible(); }));
    const QRect whole = w->screen()->geometry();
    // A maximised frame takes the size the platform gives maximised windows, as it does again when
    // full screen ends.
    if (w->isMaximized())
    {
        w->showNormal();
        w->showMaximized();
        AfxPumpMessages();
    }
    for (const bool byEscape : {false, true})
    {
        SCOPED_TRACE(byEscape ? "left with Escape" : "chosen again");
        const QRect before = w->geometry();
        const bool maximized = w->isMaximized();
        const DWORD caption = pFrame->GetStyle() & WS_CAPTION;
        EXPECT_NE(caption, 0u);

        EXPECT_EQ(ChooseFromMenuLine(pFrame, nID), 0) << "the item shows no check before";
        EXPECT_TRUE(PumpUntil([&] { return w->geometry() == whole; })) << "full: " << w->geometry().width();
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(pFrame->GetStyle() & (WS_CAPTION | WS_BORDER), 0u);

        if (byEscape)
            PressEscape(keysTo);
        else
        {
            EXPECT_EQ(ChooseFromMenuLine(pFrame, nID), 1) << "the item shows its check in full screen";
        }
        EXPECT_TRUE(PumpUntil([&] { return w->geometry() == before && w->isMaximized() == maximized; }))
            << "back: " << w->geometry().x() << "," << w->geometry().y() << " " << w->geometry().width()
            << "x" << w->geometry().height() << (w->isMaximized() ? " maximised" : "")
            << "; before: " << before.x() << "," << before.y() << " " << before.width() << "x"
            << before.height() << (maximized ? " maximised" : "");
        EXPECT_FALSE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(pFrame->GetStyle() & WS_CAPTION, caption);
    }
    // Escape in the window as it is leaves it as it is.
    const QRect before = w->geometry();
    PressEscape(keysTo);
    EXPECT_EQ(w->geometry(), before);
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
}
} // namespace support
