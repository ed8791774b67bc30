// Bad procedures for the players' script failure tests: the demo project with a script of one's
// own, screens whose procedures and timer period are set, a shortened time limit, and a watch of the
// boxes shown that checks, while each is open, that the station's clock goes on behind it.
#pragma once

#include "PlayerTestSupport.h"
#include "support/ModalHook.h"
#include "support/PumpUntil.h"

#include "figkit/FODrawShape.h"
#include "player/ExtDataModel.h"
#include "player/PlexrunView.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace player_test
{
// Script files are UTF-16 with their mark.
inline QByteArray Utf16(const QString& text)
{
    return QByteArray("\xFF\xFE", 2) +
           QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

inline QString ScriptPath(const InstallRoot& root)
{
    return root.root + "/Demo/demo/ScriptFiles/system.uscp";
}

inline QString ScreenPath(const InstallRoot& root, const QString& name)
{
    return root.root + "/Demo/demo/XdgFiles/" + name + ".xdg";
}

inline void WriteScript(const InstallRoot& root, const QByteArray& bytes)
{
    QFile file(ScriptPath(root));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The procedures a screen names: start, timer (with its period), close, and the one of its "Reset"
// shape.
struct ScreenProcedures
{
    QString start;
    QString timer;
    int period = 1000;
    QString close;
    QString click;
};

// Writes a copy of the demo's main screen under another name (or over it) with these procedures.
inline void WriteMainScreenAs(const InstallRoot& root, const QString& name, const ScreenProcedures& p)
{
    const auto wide = [](const QString& s) { return CString(s.toStdWString().c_str()); };
    CExtDataModel model;
    ASSERT_TRUE(model.OpenDocument(wide(ScreenPath(root, "Main"))));
    CFOPropertyList& props = model.GetUserProperties();
    props.PutValue(XVK_PROP_START_PROC, FO_VALUE::MakeString(wide(p.start)));
    props.PutValue(XVK_PROP_TIMER_PROC, FO_VALUE::MakeString(wide(p.timer)));
    props.PutValue(XVK_PROP_TIMER_PERIOD, FO_VALUE::MakeInt(p.period));
    props.PutValue(XVK_PROP_CLOSE_PROC2, FO_VALUE::MakeString(wide(p.close)));
    for (CFODrawShape* shape : *model.GetShapes())
        if (shape->GetEventType() == 18 && shape->GetEventString() == L"reset")
            shape->PutPropStringValue(RUN_PROP_SHAPE_PROCEDURE, wide(p.click));
    ASSERT_TRUE(model.SaveDocument(wide(ScreenPath(root, name))));
}

// The time limit of procedure calls for the engines made while it is in scope.
struct ProcedureTimeLimit
{
    LONG previous = CPlexrunView::GetProcedureTimeLimit();
    explicit ProcedureTimeLimit(LONG ms) { CPlexrunView::SetProcedureTimeLimit(ms); }
    ~ProcedureTimeLimit() { CPlexrunView::SetProcedureTimeLimit(previous); }
};

// A bad procedure: its declaration, with %1 for its name, on one line.
struct BadProcedure
{
    const char* name;
    const char* declaration;
    // Whether the time limit (or the memory bound) stops it, rather than it failing at once.
    bool stopped;
};

inline const std::vector<BadProcedure>& BadProcedures()
{
    static const std::vector<BadProcedure> cases = {
        {"endless loop", "function %1(t, n) { while (true) {} }", true},
        {"loop with a timer-step check", "function %1(t, n) { while (app.GetCurTimerStep() > -100000) {} }",
         true},
        {"deep recursion",
         "function %1(t, n) { down%1(0); } function down%1(k) { return down%1(k + 1) + 1; }", false},
        {"memory growth",
         "function %1(t, n) { var a = []; while (true) a.push(new Array(2048).join('x') + a.length); }",
         true},
        {"throw of a string", "function %1(t, n) { throw '%1 stuck'; }", false},
        {"throw of a number", "function %1(t, n) { throw 7; }", false},
        {"throw of an object", "function %1(t, n) { throw { code: 7 }; }", false},
        {"throw of an Error", "function %1(t, n) { throw new Error('%1 stuck'); }", false},
    };
    return cases;
}

// Scripts the engine rejects; a valid procedure set around the fault.
inline const std::vector<std::pair<const char*, QString>>& RejectedScripts()
{
    static const std::vector<std::pair<const char*, QString>> cases = {
        {"syntax error on the first line", "function broken( {\nfunction OnStart(t, n) {}\n"},
        {"syntax error on the last line", "function OnStart(t, n) {}\nfunction broken( {"},
    };
    return cases;
}

inline QString Declare(const BadProcedure& bad, const QString& name)
{
    return QString::fromUtf8(bad.declaration).arg(name) + "\n";
}

// Every box shown, and for each whether the station's clock went on while it was open.
struct BoxWatch
{
    std::vector<CString> texts;
    std::vector<bool> clockRan;
    // Runs while a box is open: true when the clock went on behind it. None: not checked.
    std::function<bool(const CString& text)> behind;
    CModalHookScope scope{[this](const AfxModalRequest& r)
                          {
                              if (r.kind != AfxModalKind::MessageBox)
                                  return int(IDCANCEL);
                              texts.push_back(r.strText);
                              clockRan.push_back(!behind || behind(r.strText));
                              return int(IDOK);
                          }};

    int Count(const wchar_t* part) const
    {
        return int(std::count_if(texts.begin(), texts.end(),
                                 [part](const CString& t) { return t.Find(part) >= 0; }));
    }
    bool AllBehindRan() const
    {
        return std::all_of(clockRan.begin(), clockRan.end(), [](bool b) { return b; });
    }
};

inline std::string Joined(const std::vector<CString>& texts)
{
    std::string all;
    for (const CString& t : texts)
        all += t.ToUtf8() + "\n---\n";
    return all;
}
} // namespace player_test
