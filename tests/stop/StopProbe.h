// A program started for the stop-signal test: the program's own start with a driver added. The
// driver brings the program to the moment that QYR_PROBE_MOMENT names and says so on its standard
// output ("moment <name>"), and says "box after stop" should a modal window open, or be asked for,
// once the program is stopping.
#pragma once

#include "mfc/ModalHook.h"
#include "mfc/Terminate.h"
#include "symbols/HeadlessAnswers.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

namespace stop_probe
{
inline void Say(const std::string& text)
{
    const std::string line = text + "\n";
    [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, line.data(), line.size());
}

inline QByteArray Moment()
{
    return qgetenv("QYR_PROBE_MOMENT");
}

// Drives the program: step runs every few milliseconds with the moment's name until it returns true;
// it acts (a click, a close) and says the moment. Moments whose names begin with "real-" get the real
// modal windows rather than the headless answers.
class CProbe : public QObject
{
public:
    using Step = std::function<bool(const QByteArray& moment)>;

    CProbe(const char* program, Step step) : m_step(std::move(step)), m_moment(Moment())
    {
        if (!m_moment.startsWith("real-"))
        {
            // The platform asks nobody once the program stops; a request that reaches the
            // answers then is a box the program tried to open.
            AfxSetModalHook(
                [name = std::string(program)](const AfxModalRequest& request)
                {
                    if (AfxIsStopping())
                        Say("box after stop: " + request.strText.ToUtf8());
                    return AfxAnswerHeadless(name.c_str(), request);
                });
        }
        qApp->installEventFilter(this);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_done = m_done || m_step(m_moment); });
        m_timer.start(5);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && AfxIsStopping())
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow() && w->isModal())
                Say("box after stop: " + w->windowTitle().toStdString());
        return false;
    }

private:
    Step m_step;
    QByteArray m_moment;
    QTimer m_timer;
    bool m_done = false;
};
} // namespace stop_probe
