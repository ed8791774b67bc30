// The engineer's journey through the editor's own windows on a real X server, then the real player.
// The editor runs in this process under the xcb platform: the new-project wizard, the project's
// screen, every display dragged from the toolbox and bound through "Key Values" (its "..." buttons,
// the chooser's rows, typed text, OK), a value range, a hide rule and chart lines through their
// dialogs, a procedure typed into the project's script, a pipe and moving bands from their tiles, a
// symbol's state and the value range that switches to it, another symbol's value ranges colouring
// the symbol itself, Screen Setting's timer procedure chosen from the project tree, Ctrl+S and F5;
// the screen window's shape list bar is dragged by its title to the left side first, and the editor
// photographed with it there. The modal hook only hands over each dialog as it opens; its
// controls are clicked and typed into. F5 starts QYRView on the same display; the whole screen is
// photographed in two series, the slider dragged between them with the X server's own mouse
// (xdotool), and a pair of pictures, one of each series, must show every display changed.
// tests/journey/run.sh starts the X server and runs this program; the pictures and the verdict go
// to QYR_JOURNEY_DIR.
#include "EditorAppSupport.h"
#include "PlayerProcess.h"

#include "behaviour/KeyValueDlg.h"
#include "behaviour/RealTimeDlgs.h"
#include "behaviour/ScreenSetDlg.h"
#include "behaviour/StateColorDlg.h"
#include "behaviour/StateItemDlgs.h"
#include "behaviour/StateSetDlgs.h"
#include "behaviour/VisibleExpertDlg.h"
#include "editor/ChildFrames.h"
#include "editor/EditTreeCtrl.h"
#include "editor/MethodChooseDlg.h"
#include "editor/MyToolBoxWnd.h"
#include "editor/NewProjectWizard.h"
#include "editor/ProjectCommands.h"
#include "editor/ParamManager.h"
#include "editor/ProjectDialogs.h"
#include "editor/ToolBoxDefaults.h"
#include "figkit/FOToolBoxPage.h"
#include "figkit/FOPToolBar.h"
#include "figkit/FOToolBoxWnd.h"
#include "mfc/Menu.h"
#include "mfc/OleDragDrop.h"
#include "opc/ConnectDlg.h"
#include "opc/TagBrowseDlg.h"
#include "support/ColourPicker.h"
#include "foundation/RangeSlider.h"
#include "support/InstallCopy.h"
#include "support/ModalHook.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QProcess>
#include <QRadioButton>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace edapp_test;
using namespace playertest;

namespace
{
const UINT ID_KEY_VALUE = 41300;
const UINT ID_VISIBLE_SET = 30089;
const UINT ID_VALUE_ANIMATE = 32856;
const UINT ID_CUSTOM = 41031;
const UINT ID_WELL_FILL_COLOR = 32809;
const UINT ID_MULTI_STATES = 32831;
const int IDC_SCRIPT_LIST = 1090;
const wchar_t kOwnServer[] = L"Quendrel.OpcDaServer.1";
// The screen is much larger than its displays, so that the maker's mark, which jumps about the whole
// screen, mostly lies clear of them (a picture where it covers one is not judged).
const int kScreenWidth = 2400;
const int kScreenHeight = 1700;
const int kShotsPerSeries = 16;
// The colours Switch 3's value ranges give the switch itself below and above 50: apart from its own
// grey and from each other.
const COLORREF kLowColour = RGB(255, 0, 255);
const COLORREF kHighColour = RGB(255, 128, 0);

// What a display must show between the two pictures: a change of its look, the range's green in
// one and not the other, or the shape there in one and gone in the other.
enum class Check
{
    Changes,
    TurnsGreen,
    TurnsBlue,    // the state's blue in one picture and not the other
    RangeColours, // the lower range's colour in one picture, the upper range's in the other
    Hides,
    ThreeLines, // changes, and draws its red, blue and yellow lines
};

struct Shown
{
    const char* name;
    UINT type;
    CPoint at;          // the drop point on the screen (canvas pixels)
    const wchar_t* tag; // key 3 as browsed ("Simulation.X") or typed ("#Level")
    Check check;
};

// --- The toolkit's own events -------------------------------------------------------------------

void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void Click(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    Mouse(w, QEvent::MouseButtonPress, at, button, button);
    Mouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    AfxPumpMessages();
}

void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

QWidget* Control(CWnd& dlg, int nID)
{
    CWnd* p = dlg.GetDlgItem(nID);
    return p ? p->GetWidget() : nullptr;
}

// A button of the dialog clicked; FALSE when the dialog has no such button.
bool Press(CWnd& dlg, int nID)
{
    auto* button = qobject_cast<QAbstractButton*>(Control(dlg, nID));
    if (!button)
        return false;
    // A check box takes clicks on its box and its text only, which start at its left.
    const bool box = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    Click(button, box ? QPoint(7, button->height() / 2) : button->rect().center());
    return true;
}

// The edit's text replaced as a person types it: everything selected, then one key per character.
bool TypeInto(CWnd& dlg, int nID, const CString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(Control(dlg, nID));
    if (!edit)
        return false;
    edit->setFocus();
    Key(edit, Qt::Key_A, Qt::ControlModifier);
    Key(edit, Qt::Key_Delete);
    for (QChar c : QString::fromStdWString(text.GetString()))
        Key(edit, 0, Qt::NoModifier, QString(c));
    AfxPumpMessages();
    return edit->text() == QString::fromStdWString(text.GetString());
}

void ClickRow(QListWidget* list, QListWidgetItem* row)
{
    list->scrollToItem(row);
    Click(list->viewport(), list->visualItemRect(row).center());
}

// An arrow of a range slider dragged by the pixels a change of its value by delta takes.
void DragArrow(CRangeSlider& slider, bool left, double delta)
{
    QWidget* w = slider.GetWidget();
    w->grab(); // the arrows are placed where the slider is painted
    const CPoint from = (left ? slider.GetLeftArrowRect() : slider.GetRightArrowRect()).CenterPoint();
    const int dx = int(std::lround(delta / (slider.GetMax() - slider.GetMin()) * slider.GetSlideLength()));
    Mouse(w, QEvent::MouseButtonPress, QPoint(from.x, from.y), Qt::LeftButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseMove, QPoint(from.x + dx / 2, from.y), Qt::NoButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseMove, QPoint(from.x + dx, from.y), Qt::NoButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, QPoint(from.x + dx, from.y), Qt::LeftButton, Qt::NoButton);
    AfxPumpMessages();
}

// --- The journey --------------------------------------------------------------------------------

// Every failure of a step, for the end.
// A drop-down's entry chosen as a person does: the list opened, the row taken, the list closed.
bool ChooseEntry(CWnd& dlg, int nID, const QString& text)
{
    auto* combo = qobject_cast<QComboBox*>(Control(dlg, nID));
    const int at = combo ? combo->findText(text) : -1;
    if (at < 0)
        return false;
    combo->showPopup();
    combo->setCurrentIndex(at);
    combo->hidePopup();
    AfxPumpMessages();
    return true;
}

std::vector<std::string> g_faults;
void Fault(const std::string& what)
{
    g_faults.push_back(what);
    ADD_FAILURE() << what;
}

// The dialogs as they open, answered by their kind: each is worked through its controls and
// closed by its own OK button.
struct Journey
{
    InstallRoot root;
    std::unique_ptr<DrawApp> draw;
    std::vector<CString> messages;
    std::unique_ptr<CModalHookScope> hook;

    // What the next dialogs are for.
    CString tag;                         // key 3: browsed when it names a server's item, typed otherwise
    CString name;                        // the shape's name
    std::function<int(CDialog&)> custom; // the dialog of the command being run (range, hide, lines)
    UINT popupChoice = 0;                // the context menu's entry to take
    bool popupHad = false;
    COLORREF colour = RGB(0, 255, 0);
    CString note; // a message box the step expects, by a part of its text

    Journey()
    {
        hook = std::make_unique<CModalHookScope>([this](const AfxModalRequest& r) { return Answer(r); });
    }

    int Answer(const AfxModalRequest& r)
    {
        switch (r.kind)
        {
        case AfxModalKind::MessageBox:
            messages.push_back(r.strText);
            if (!note.IsEmpty() && r.strText.Find(note) >= 0)
                return IDOK;
            Fault("message box: " + r.strText.ToUtf8());
            return IDOK;
        case AfxModalKind::PopupMenu:
        {
            popupHad = false;
            CMenu* menu = CMenu::FromHandle(r.hMenu);
            for (UINT i = 0; menu && i < menu->GetMenuItemCount(); ++i)
                popupHad = popupHad || menu->GetMenuItemID(int(i)) == popupChoice;
            return popupHad ? int(popupChoice) : 0;
        }
        case AfxModalKind::ColorDialog:
            r.crColor = colour;
            return IDOK;
        case AfxModalKind::Dialog:
            break;
        default:
            return IDCANCEL;
        }
        if (!r.pDialog)
            return IDCANCEL;
        CDialog& d = *r.pDialog;
        if (auto* wizard = dynamic_cast<CNewProjectMain*>(&d))
            return Wizard(*wizard);
        if (dynamic_cast<CQYRKeyValueDlg*>(&d))
            return KeyValues(d);
        if (dynamic_cast<CConnectDlg*>(&d))
            return ChooseServer(d);
        if (dynamic_cast<CTagBrowseDlg*>(&d))
            return BrowseTag(d);
        if (custom)
            return custom(d);
        Fault("an unexpected dialog: " + r.strCaption.ToUtf8());
        return IDCANCEL;
    }

    // The wizard: the project's name typed, Next, Next, Finish.
    int Wizard(CNewProjectMain& wizard)
    {
        CWnd* page0 = wizard.GetPage(0);
        if (!page0 || !TypeInto(*page0, 1234, L"Journey"))
            Fault("the wizard's name field did not take the name");
        if (!Press(wizard, ID_WIZNEXT))
            Fault("the wizard has no Next button");
        // The screen's size: as wide as the player's window will be.
        CWnd* page1 = wizard.GetPage(1);
        if (!page1 || !TypeInto(*page1, 1108, CString(std::to_wstring(kScreenWidth).c_str())) ||
            !TypeInto(*page1, 1104, CString(std::to_wstring(kScreenHeight).c_str())))
            Fault("the wizard's screen size fields did not take the size");
        if (!Press(wizard, ID_WIZNEXT) || !Press(wizard, ID_WIZFINISH))
            Fault("the wizard has no Next or Finish button");
        return IDCANCEL;
    }

    // Key Values: the name typed; the server's "..." and the item's "..." for a server's item, or
    // the variable typed; OK.
    int KeyValues(CDialog& d)
    {
        if (!TypeInto(d, IDC_KEY_NAME, name))
            Fault(name.ToUtf8() + ": the name field did not take the name");
        if (tag.Left(1) == L"#")
        {
            if (!TypeInto(d, IDC_KEY_SERVER, L"") || !TypeInto(d, IDC_KEY_ITEM, tag))
                Fault(name.ToUtf8() + ": the item field did not take " + tag.ToUtf8());
        }
        else
        {
            Press(d, IDC_KEY_BROWSE_SERVER);
            Press(d, IDC_KEY_BROWSE_ITEM);
        }
        Press(d, IDOK);
        return IDCANCEL;
    }

    // The server chooser: a click on the own server's row, OK.
    int ChooseServer(CDialog& d)
    {
        auto* list = qobject_cast<QListWidget*>(Control(d, 12546));
        const auto found = list ? list->findItems(QString::fromWCharArray(kOwnServer), Qt::MatchStartsWith)
                                : QList<QListWidgetItem*>();
        if (found.size() != 1)
        {
            Fault(name.ToUtf8() + ": the server chooser does not list the own server once");
            return IDCANCEL;
        }
        ClickRow(list, found.front());
        Press(d, IDOK);
        return IDCANCEL;
    }

    // The item browse: the branch clicked in the tree, the leaf in the list, OK.
    int BrowseTag(CDialog& d)
    {
        auto* tree = qobject_cast<QTreeWidget*>(Control(d, 11012));
        auto* leaves = qobject_cast<QListWidget*>(Control(d, 11010));
        const QString path = QString::fromStdWString(tag.GetString());
        const QString branch = path.section('.', 0, 0), leaf = path.section('.', 1);
        QTreeWidgetItem* at = nullptr;
        for (QTreeWidgetItem* top = tree ? tree->topLevelItem(0) : nullptr; top && !at;)
        {
            for (int i = 0; i < top->childCount() && !at; ++i)
                if (top->child(i)->text(0) == branch)
                    at = top->child(i);
            break;
        }
        if (!at || !leaves)
        {
            Fault(name.ToUtf8() + ": the item browse shows no branch " + branch.toStdString());
            return IDCANCEL;
        }
        tree->scrollToItem(at);
        Click(tree->viewport(), tree->visualItemRect(at).center());
        const auto found = leaves->findItems(leaf, Qt::MatchExactly);
        if (found.size() != 1)
        {
            Fault(name.ToUtf8() + ": the item browse does not list " + leaf.toStdString());
            return IDCANCEL;
        }
        ClickRow(leaves, found.front());
        Press(d, IDOK);
        return IDCANCEL;
    }

    CDrawMainFrame* Frame() const { return draw->Frame(); }
};

// The view's widget under a canvas point and the point in it (instruments have windows of their
// own, which hand design-mode input on).
QWidget* At(CQYRDrawView* view, CPoint canvas, QPoint& local)
{
    QWidget* client = view->GetClientWidget();
    const CPoint c = view->CanvasToClient(canvas);
    QWidget* target = client->childAt(c.x, c.y);
    if (!target)
        target = client;
    local = target->mapFrom(client, QPoint(c.x, c.y));
    return target;
}

// The shape chosen alone by a click on it; then the command (if any) taken from its context menu.
void Command(Journey& j, CQYRDrawView* view, CFODrawShape* shape, UINT nID, const std::string& what)
{
    QPoint local;
    QWidget* w = At(view, shape->GetDrawRect().CenterPoint(), local);
    Click(w, local);
    if (view->GetSelectCount() != 1 || view->GetFirstSelectShape() != shape)
    {
        Fault(what + ": a click on the shape did not select it alone");
        view->ClearSelection();
        view->SelectShape(shape);
    }
    if (nID == 0)
        return;
    j.popupChoice = nID;
    j.popupHad = false;
    Click(w, local, Qt::RightButton);
    if (!j.popupHad)
    {
        // Not on the context menu: the menu bar's entry, routed to the active view.
        j.Frame()->SendMessage(WM_COMMAND, nID, 0);
    }
    AfxPumpMessages();
}

// The toolbox item dragged from its page onto the screen at a canvas point.
CFODrawShape* Drop(Journey& j, CQYRDrawView* view, UINT type, CPoint canvas)
{
    CMyToolBoxWnd& box = j.Frame()->GetToolBox();
    for (int page = 0; page < box.GetPageCount(); ++page)
    {
        CFOToolBoxPage* items = box.GetPage(page);
        int index = -1;
        for (int i = 0; i < items->GetItemCount() && index < 0; ++i)
            if (items->GetItem(i)->GetType() == type)
                index = i;
        if (index < 0)
            continue;
        const CPoint caption = box.GetCaptionRect(page).CenterPoint();
        Click(box.GetClientWidget(), QPoint(caption.x, caption.y));
        CFOToolBoxPageWnd* pageWnd = box.GetToolBoxWnd();
        const CRect shown(CPoint(0, 0), CSize(pageWnd->GetWidget()->width(), pageWnd->GetWidget()->height()));
        for (int row = 0;
             row < items->GetItemCount() && !shown.PtInRect(pageWnd->GetItemRect(index).BottomRight()); ++row)
            pageWnd->SetTopRow(row);
        const CPoint from = pageWnd->GetItemRect(index).CenterPoint();
        const CPoint dropAt = view->CanvasToClient(canvas);
        const int before = view->GetCurrentModel()->GetShapes()->GetCount();
        AfxDragDropHookFn old =
            AfxSetDragDropHook([&](COleDataSource& source, DWORD allowed)
                               { return AfxDragOverWindow(view, dropAt, source, allowed, 0, TRUE); });
        QWidget* pw = pageWnd->GetClientWidget();
        Mouse(pw, QEvent::MouseButtonPress, QPoint(from.x, from.y), Qt::LeftButton, Qt::LeftButton);
        Mouse(pw, QEvent::MouseMove, QPoint(from.x + 12, from.y + 12), Qt::NoButton, Qt::LeftButton);
        Mouse(pw, QEvent::MouseButtonRelease, QPoint(from.x + 12, from.y + 12), Qt::LeftButton, Qt::NoButton);
        AfxSetDragDropHook(old);
        AfxPumpMessages();
        const CFODrawShapeSet* shapes = view->GetCurrentModel()->GetShapes();
        if (shapes->GetCount() != before + 1)
            return nullptr;
        return shapes->GetTail();
    }
    return nullptr;
}

// --- The pictures -------------------------------------------------------------------------------

QImage Shoot(const QString& path)
{
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    // A loaded machine may take many seconds over the whole screen.
    import.waitForFinished(120000);
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

double Distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The share of the region's pixels that differ clearly between the pictures (drawn text moves
// by whole glyphs, so a tolerance of a few pixels' antialiasing is enough).
double Changed(const QImage& a, const QImage& b, const QRect& r)
{
    int changed = 0, all = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++all)
            if (Distance(a.pixel(x, y), b.pixel(x, y)) > 60)
                ++changed;
    return all ? double(changed) / all : 0.0;
}

double Share(const QImage& img, const QRect& r, const std::function<bool(QRgb)>& pred)
{
    int hit = 0, all = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++all)
            if (pred(img.pixel(x, y)))
                ++hit;
    return all ? double(hit) / all : 0.0;
}

bool Green(QRgb c)
{
    return qGreen(c) > 150 && qRed(c) < 110 && qBlue(c) < 110;
}

bool Blue(QRgb c)
{
    return qBlue(c) > 150 && qRed(c) < 110 && qGreen(c) < 110;
}

struct Verdict
{
    bool ok = false;
    std::string why;
};

Verdict Judge(const Shown& d, const QImage& a, const QImage& b, const QRect& r, QRgb background)
{
    switch (d.check)
    {
    case Check::Changes:
    {
        const double share = Changed(a, b, r);
        return {share > 0.004, "changed " + std::to_string(int(share * 1000)) + " per mille"};
    }
    case Check::ThreeLines:
    {
        const double share = Changed(a, b, r);
        // The lines as chosen in their dialogs: red, orange and cyan.
        const auto near = [](QRgb want) { return [want](QRgb c) { return Distance(c, want) < 90; }; };
        const double red = Share(b, r, near(qRgb(255, 0, 0))), orange = Share(b, r, near(qRgb(255, 153, 51))),
                     cyan = Share(b, r, near(qRgb(0, 255, 255)));
        const double line = 20.0 / (r.width() * r.height() + 1);
        return {share > 0.004 && red > line && orange > line && cyan > line,
                "changed " + std::to_string(int(share * 1000)) + " per mille; line pixels red " +
                    std::to_string(int(red * r.width() * r.height())) + ", orange " +
                    std::to_string(int(orange * r.width() * r.height())) + ", cyan " +
                    std::to_string(int(cyan * r.width() * r.height()))};
    }
    case Check::TurnsGreen:
    {
        const QRect inner = r.adjusted(3, 3, -3, -3);
        const double ga = Share(a, inner, Green), gb = Share(b, inner, Green);
        return {(ga > 0.5) != (gb > 0.5),
                "green " + std::to_string(int(ga * 100)) + "% then " + std::to_string(int(gb * 100)) + "%"};
    }
    case Check::TurnsBlue:
    {
        // The state colours a part of the symbol: clearly there in one picture, gone in the other.
        const double ba = Share(a, r, Blue), bb = Share(b, r, Blue);
        return {std::max(ba, bb) > 0.03 && std::min(ba, bb) < std::max(ba, bb) / 4,
                "blue " + std::to_string(int(ba * 100)) + "% then " + std::to_string(int(bb * 100)) + "%"};
    }
    case Check::RangeColours:
    {
        // The switch's drawn parts in one range's colour, with none of the other's, and the ranges
        // exchanged in the other picture.
        const auto near = [](COLORREF cr)
        {
            const QRgb want = qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr));
            return [want](QRgb c) { return Distance(c, want) < 60; };
        };
        const double la = Share(a, r, near(kLowColour)), ha = Share(a, r, near(kHighColour)),
                     lb = Share(b, r, near(kLowColour)), hb = Share(b, r, near(kHighColour));
        const auto only = [](double mine, double other) { return mine > 0.1 && other < 0.01; };
        return {(only(la, ha) && only(hb, lb)) || (only(ha, la) && only(lb, hb)),
                "low colour " + std::to_string(int(la * 100)) + "%, high " + std::to_string(int(ha * 100)) +
                    "% then low " + std::to_string(int(lb * 100)) + "%, high " +
                    std::to_string(int(hb * 100)) + "%"};
    }
    case Check::Hides:
    {
        const auto bare = [&](QRgb c) { return Distance(c, background) < 30; };
        const double ba = Share(a, r, bare), bb = Share(b, r, bare);
        return {(ba > 0.97) != (bb > 0.97),
                "bare " + std::to_string(int(ba * 100)) + "% then " + std::to_string(int(bb * 100)) + "%"};
    }
    }
    return {};
}

// The maker's mark (two labels, 140 by 76 pixels together) is what the page shows outside the
// displays: clear when those pixels make one box of its size away from every display. A mark faded
// out, cut by the page's edge or touching a display does not count as clear.
bool MarkClear(const QImage& img, const QRect& page, const std::vector<QRect>& regions, QRgb background)
{
    std::vector<QRect> near;
    for (const QRect& r : regions)
        near.push_back(r.adjusted(-10, -10, 10, 10));
    // The pixels near a display, once per page.
    std::vector<char> covered(size_t(page.width()) * size_t(page.height()), 0);
    for (const QRect& r : near)
        for (int y = std::max(r.top(), page.top()); y <= std::min(r.bottom(), page.bottom()); ++y)
            for (int x = std::max(r.left(), page.left()); x <= std::min(r.right(), page.right()); ++x)
                covered[size_t(y - page.top()) * size_t(page.width()) + size_t(x - page.left())] = 1;
    // Counted in cells of 8 by 8 pixels, so that a stray glyph does not make a box: the mark's
    // fill covers its cells.
    const int cw = (page.width() + 7) / 8, ch = (page.height() + 7) / 8;
    std::vector<int> ink(size_t(cw) * size_t(ch), 0);
    for (int y = page.top(); y <= page.bottom(); ++y)
    {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        const char* cover = covered.data() + size_t(y - page.top()) * size_t(page.width()) - page.left();
        for (int x = page.left(); x <= page.right(); ++x)
            if (!cover[x] && Distance(line[x], background) >= 30)
                ++ink[size_t((y - page.top()) / 8) * size_t(cw) + size_t((x - page.left()) / 8)];
    }
    int left = cw, right = -1, top = ch, bottom = -1;
    for (int cy = 0; cy < ch; ++cy)
        for (int cx = 0; cx < cw; ++cx)
            if (ink[size_t(cy) * size_t(cw) + size_t(cx)] >= 24)
            {
                left = std::min(left, cx);
                right = std::max(right, cx);
                top = std::min(top, cy);
                bottom = std::max(bottom, cy);
            }
    if (right < 0)
        return false;
    // The title's fill (full red, no blue) always shows; the link's may be near the background, so
    // the box reaches the mark's full height below the title.
    const QRect box(page.left() + left * 8, page.top() + top * 8, (right - left + 1) * 8,
                    std::max(bottom - top + 1, 11) * 8);
    if (qEnvironmentVariableIsSet("QYR_JOURNEY_DEBUG"))
        std::printf("mark box %d,%d %dx%d background %06x\n", box.x(), box.y(), box.width(), box.height(),
                    unsigned(background & 0xFFFFFF));
    if (box.width() < 136 || box.width() > 168 || box.height() > 96)
        return false;
    for (const QRect& r : near)
        if (r.intersects(box.adjusted(-2, -2, 2, 2)))
            return false;
    return true;
}

// --- The list bar ---------------------------------------------------------------------------------

// The list bar's dock and the child frame's sides it docks on.
QDockWidget* DockOf(CControlBar& bar)
{
    return qobject_cast<QDockWidget*>(bar.GetWidget());
}

QMainWindow* SidesOf(QDockWidget* dock)
{
    return dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr;
}

// A docked bar dragged by its title to a point of its child frame (in the frame's coordinates): the
// caption above its list pressed, the mouse moved there in steps with the events given their turn,
// let go. Each event is placed by its screen position, as the bar leaves its side on the way.
void DragByTitle(QDockWidget* dock, QPoint to)
{
    const auto send =
        [dock](QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, dock->mapFromGlobal(QPointF(global)), QPointF(global), button, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(dock, &e);
        AfxPumpMessages();
    };
    const QRect list = dock->widget()->geometry();
    const QPoint from = dock->mapToGlobal(QPoint(list.center().x(), std::max(2, list.top() / 2)));
    const QPoint end = SidesOf(dock)->mapToGlobal(to);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 16; ++step)
        send(QEvent::MouseMove, from + (end - from) * step / 16, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
}

// The bar docked at the left of its frame, beside the view: it spans the view's height at the
// view's left edge, as wide as it opens, and overlaps nothing of the view.
std::string BarLeftOfView(CControlBar& bar, CView* view)
{
    QDockWidget* dock = DockOf(bar);
    QMainWindow* sides = SidesOf(dock);
    if (!sides || dock->isFloating() || !dock->isVisible())
        return "the bar floats or is hidden";
    if (sides->dockWidgetArea(dock) != Qt::LeftDockWidgetArea)
        return "the bar docks at side " + std::to_string(int(sides->dockWidgetArea(dock)));
    CRect b, v;
    bar.GetWindowRect(&b);
    view->GetWindowRect(&v);
    const auto text = [](const CRect& r)
    {
        return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) + "x" +
               std::to_string(r.Height());
    };
    const bool beside = b.right <= v.left && v.left - b.right < 12 && b.Width() >= CChildFrame::BarWidth() &&
                        b.top <= v.top + 40 && b.bottom >= v.bottom - 12 && v.Width() > 400;
    return beside ? std::string() : "the bar lies at " + text(b) + ", the view at " + text(v);
}

std::map<QString, QString> ReadReport(const QString& path)
{
    std::map<QString, QString> fields;
    for (const QString& line : QString::fromUtf8(ReadBytes(path)).split('\n', Qt::SkipEmptyParts))
        fields[line.section('=', 0, 0)] = line.section('=', 1);
    return fields;
}
} // namespace

TEST(Journey, DisplaysBoundThroughTheEditorsDialogsMoveInThePlayerOnARealXServer)
{
    ASSERT_EQ(qEnvironmentVariable("QT_QPA_PLATFORM"), QStringLiteral("xcb"))
        << "run me through tests/journey/run.sh";
    const QString out = qEnvironmentVariable("QYR_JOURNEY_OUT", QStringLiteral(QYR_JOURNEY_DIR));
    QDir().mkpath(out);

    Journey j;
    ASSERT_TRUE(WriteDefaultToolBoxPages(ToCString(j.root.root + "/Shapes/")));
    // The player F5 starts: a file of its own in the project's install root (it records its project
    // beside itself), our libraries as links.
    ASSERT_TRUE(CopyProgramInto(QStringLiteral(QYR_BIN_DIR), j.root.root, "QYRView"));
    j.draw = std::make_unique<DrawApp>(j.root, std::vector<std::string>{});
    ASSERT_TRUE(j.draw->Start());
    ASSERT_NE(j.Frame(), nullptr);
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    j.Frame()->MoveWindow(0, 0, 1380, 980);
    j.Frame()->ShowWindow(SW_SHOW);
    AfxPumpMessages();

    // The wizard makes the project "Journey" with its screen Main.
    j.Frame()->SendMessage(WM_COMMAND, ID_PROJECT_NEW, 0);
    ASSERT_TRUE(j.draw->app.IsProjectLoaded()) << "the wizard made no project";
    // Project Setting: the player's window large enough for the whole screen (and its menu bar).
    j.custom = [&](CDialog& d) -> int
    {
        if (!dynamic_cast<CProjectSetDlg*>(&d))
        {
            Fault("an unexpected dialog for Project Setting");
            return IDCANCEL;
        }
        if (!TypeInto(d, 1077, L"Journey") ||
            !TypeInto(d, 1005, CString(std::to_wstring(kScreenWidth).c_str())) ||
            !TypeInto(d, 1007, CString(std::to_wstring(kScreenHeight + 20).c_str())))
            Fault("Project Setting did not take the caption and the window's size");
        Press(d, IDOK);
        return IDCANCEL;
    };
    j.Frame()->SendMessage(WM_COMMAND, ID_PROJECT_SETTINGS, 0);
    // The parameters: "#Level", a global double starting at 10, added in Parameter Setting, for the
    // slider to write and the label and the time chart to show; "#Ticks", a global int from 0, that
    // the screen's timer procedure counts up.
    int params = 0;
    j.custom = [&](CDialog& d) -> int
    {
        if (dynamic_cast<CParamManager*>(&d))
        {
            Press(d, 1041);
            Press(d, 1041);
        }
        else if (dynamic_cast<CParamSetDlg*>(&d))
        {
            // The type first: choosing it puts its default into the start value.
            const bool level = params++ == 0;
            if (!ChooseEntry(d, 1123, QStringLiteral("Globals Parameter")) ||
                !ChooseEntry(d, 28541, level ? QStringLiteral("double") : QStringLiteral("int")) ||
                !TypeInto(d, 1022, level ? L"#Level" : L"#Ticks") ||
                !TypeInto(d, 28543, level ? L"10" : L"0"))
                Fault("Parameter Setting did not take the global " +
                      std::string(level ? "double #Level" : "int #Ticks"));
        }
        else
        {
            Fault("an unexpected dialog for the parameters");
            return IDCANCEL;
        }
        Press(d, IDOK);
        return IDCANCEL;
    };
    j.Frame()->SendMessage(WM_COMMAND, ID_PARAMETER_MANAGER, 0);
    j.custom = nullptr;
    {
        const CParamObj* level = j.draw->app.GetWorkSpace()->FindParamByName(L"#Level");
        if (!level || level->m_nKind != PARAM_KIND_GLOBAL || level->m_value.m_nValueType != FO_VALUE_DOUBLE)
            Fault("Parameter Setting made no global double #Level");
        const CParamObj* ticks = j.draw->app.GetWorkSpace()->FindParamByName(L"#Ticks");
        if (!ticks || ticks->m_nKind != PARAM_KIND_GLOBAL || ticks->m_value.m_nValueType != FO_VALUE_INT)
            Fault("Parameter Setting made no global int #Ticks");
    }
    EXPECT_EQ(j.draw->app.GetWorkSpace()->m_nWindowWidth, kScreenWidth);
    const QString folder = j.root.root + "/User/journey/";

    // The project's script, opened in the script editor: a procedure typed at its end that counts
    // #Ticks, saved with Ctrl+S, the window closed.
    {
        CDocument* script = j.draw->app.OpenDocumentFile(ToCString(folder + "ScriptFiles/system.uscp"));
        AfxPumpMessages();
        CView* sv = script ? DrawApp::FirstView(script) : nullptr;
        ASSERT_NE(sv, nullptr) << "the project's script did not open";
        sv->SetFocus();
        AfxPumpMessages();
        QWidget* text = QApplication::focusWidget() ? QApplication::focusWidget() : sv->GetClientWidget();
        Key(text, Qt::Key_End, Qt::ControlModifier);
        const QString lines[] = {
            QString(), QStringLiteral("function OnTick(text, n)"), QStringLiteral("{"),
            QStringLiteral("app.SetGVarValue(\"#Ticks\", app.GetGVarValue(\"#Ticks\") + 1);"),
            QStringLiteral("}")};
        for (const QString& line : lines)
        {
            for (QChar c : line)
                Key(text, 0, Qt::NoModifier, QString(c));
            Key(text, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        }
        AfxPumpMessages();
        Key(text, Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
        AfxPumpMessages();
        if (script->IsModified())
            Fault("Ctrl+S left the script changed");
        const QByteArray bytes = ReadBytes(folder + "ScriptFiles/system.uscp");
        const QString saved =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2) +
            QString::fromUtf8(bytes);
        if (!saved.contains(QStringLiteral("GetGVarValue(\"#Ticks\")")))
            Fault("the script file lacks the typed procedure");
        sv->GetParentFrame()->SendMessage(WM_CLOSE);
        AfxPumpMessages();
    }
    auto* doc =
        dynamic_cast<CQYRDrawDoc*>(j.draw->app.OpenDocumentFile(ToCString(folder + "XdgFiles/Main.xdg")));
    ASSERT_NE(doc, nullptr) << "the new project has no screen Main";
    auto* view = dynamic_cast<CQYRDrawView*>(DrawApp::FirstView(doc));
    ASSERT_NE(view, nullptr);
    view->GetParentFrame()->ShowWindow(SW_SHOWMAXIMIZED);
    AfxPumpMessages();

    // The screen window's shape list bar, docked at its right, dragged by its title to the left side.
    auto* screenFrame = dynamic_cast<CChildFrame*>(view->GetParentFrame());
    ASSERT_NE(screenFrame, nullptr);
    CExtListBar& listBar = screenFrame->GetShapeListBar();
    {
        QDockWidget* dock = DockOf(listBar);
        QMainWindow* sides = SidesOf(dock);
        ASSERT_TRUE(dock && sides) << "the shape list bar is no docking bar of its frame";
        if (dock->windowTitle() != QStringLiteral("Toolbox Window") ||
            sides->dockWidgetArea(dock) != Qt::RightDockWidgetArea)
            Fault("the shape list bar opened as " + dock->windowTitle().toStdString() + " at side " +
                  std::to_string(int(sides->dockWidgetArea(dock))));
        DragByTitle(dock, QPoint(6, sides->height() / 2));
        std::string where;
        if (!PumpUntil([&] { return (where = BarLeftOfView(listBar, view)).empty(); }, 10000))
            Fault("the shape list bar dragged to the left: " + where);
    }

    std::vector<Shown> displays = {
        {"Dial on the ramp", 607, {90, 90}, L"Simulation.Ramp", Check::Changes},
        {"Round gauge on the sine", 618, {310, 130}, L"Simulation.Sine", Check::Changes},
        {"Instrument on the ramp", 642, {540, 90}, L"Simulation.Ramp", Check::Changes},
        {"Tank on the ramp", 610, {690, 80}, L"Simulation.Ramp", Check::Changes},
        {"Motor hidden above 50", 608, {800, 60}, L"Simulation.Ramp", Check::Hides},
        {"Label on the counter", FO_COMP_SIMPLELABEL, {90, 220}, L"Simulation.Counter", Check::Changes},
        {"Bar gauge on the ramp", 619, {920, 150}, L"Simulation.Ramp", Check::Changes},
        {"Switch on the boolean", 609, {540, 220}, L"Simulation.Bool", Check::Changes},
        {"Rectangle green from 25 to 75", 601, {690, 220}, L"Simulation.Ramp", Check::TurnsGreen},
        {"Push chart on the ramp", 615, {260, 500}, L"Simulation.Ramp", Check::Changes},
        {"Time chart of three lines", FO_COMP_TIMECHART, {790, 500}, nullptr, Check::ThreeLines},
        {"Slider writing #Level", 624, {1100, 60}, L"#Level", Check::Changes},
        {"Label showing #Level", FO_COMP_SIMPLELABEL, {1100, 130}, L"#Level", Check::Changes},
        {"Label counting #Ticks", FO_COMP_SIMPLELABEL, {90, 900}, L"#Ticks", Check::Changes},
        {"Pipe from its tile", 697, {420, 900}, nullptr, Check::Changes},
        {"Moving bands from their tile", 626, {760, 900}, nullptr, Check::Changes},
        {"Switch 2 in state RUN from 25 to 75", 612, {1100, 900}, L"Simulation.Ramp", Check::TurnsBlue},
        {"Switch 3 coloured by its own ranges", 613, {1400, 900}, L"Simulation.Ramp", Check::RangeColours},
    };
    std::vector<CFODrawShape*> shapes;
    int n = 0;
    for (Shown& d : displays)
    {
        CFODrawShape* shape = Drop(j, view, d.type, d.at);
        ASSERT_NE(shape, nullptr) << d.name << ": the toolbox item did not drop";
        shapes.push_back(shape);
        // The time chart takes its tags in its lines' dialog, not in Key Values; the pipe and the
        // bands move by themselves.
        if (!d.tag)
            continue;
        j.tag = d.tag;
        j.name.Format(L"D%d", ++n);
        Command(j, view, shape, ID_KEY_VALUE, d.name);
        if (shape->GetKeyId3() != CString(d.tag))
            Fault(std::string(d.name) + ": Key Values left key 3 " + shape->GetKeyId3().ToUtf8());
    }

    // The rectangle's value range 25 to 75, its fill green; the toolbox's rectangle has no fill, so
    // it gets one first from the format bar's fill button (its face applies the well's colour).
    {
        CFODrawShape* rect = shapes[8];
        Command(j, view, rect, 0, "fill");
        auto* bar = dynamic_cast<CFOPToolBar*>(j.Frame()->GetFormatBar());
        CFOPDropWell* well = bar ? bar->GetWell(ID_WELL_FILL_COLOR) : nullptr;
        if (well && well->GetWidget())
            Click(well->GetWidget(), QPoint(8, well->GetWidget()->height() / 2));
        if (rect->GetBrushType() == 0)
            Fault("the fill button left the rectangle without a fill");
        int step = 0;
        j.custom = [&](CDialog& d) -> int
        {
            ++step;
            if (dynamic_cast<CValueStateMgrDlg*>(&d))
                Press(d, 1041);
            else if (dynamic_cast<CValueSubStateDlg*>(&d))
            {
                CString bounds;
                d.GetDlgItemText(1035, bounds);
                if (bounds != L"25,75")
                    Fault("the range dialog opened on " + bounds.ToUtf8() + ", not 25,75");
                Press(d, 1056);
            }
            else if (auto* colour = dynamic_cast<CStateColorDlg*>(&d))
            {
                auto* combo = qobject_cast<QComboBox*>(Control(d, IDC_ITEM_SHAPE));
                if (combo && combo->count() > 0 && combo->currentIndex() < 0)
                    combo->setCurrentIndex(0);
                if (!ChooseMoreColors(colour->m_btnColor))
                    Fault("the colour button shows no More Colors...");
            }
            else
                Fault("an unexpected dialog in the value range");
            Press(d, IDOK);
            return IDCANCEL;
        };
        Command(j, view, rect, ID_VALUE_ANIMATE, "value range");
        CString script;
        rect->GetValueChangeScript(script);
        if (script.Find(L"25,75$") != 0 || script.Find(L"00FF00") < 0)
            Fault("the rectangle's value range is " + script.ToUtf8());
    }

    // The motor hidden while the ramp is above 50.
    {
        CFODrawShape* motor = shapes[4];
        j.custom = [&](CDialog& d) -> int
        {
            if (!dynamic_cast<CVisibleExpertDlg*>(&d))
            {
                Fault("an unexpected dialog for the hide rule");
                return IDCANCEL;
            }
            if (!ChooseEntry(d, IDC_VISIBLE_OPERATOR, QStringLiteral(">")))
                Fault("the hide rule's operators have no \">\"");
            TypeInto(d, IDC_VISIBLE_VALUE, L"50");
            auto* enable = qobject_cast<QAbstractButton*>(Control(d, IDC_VISIBLE_ENABLE));
            if (enable && !enable->isChecked())
                Press(d, IDC_VISIBLE_ENABLE);
            Press(d, IDOK);
            return IDCANCEL;
        };
        Command(j, view, motor, ID_VISIBLE_SET, "hide rule");
        CString cond;
        motor->GetPropStringValue(cond, FO_PROP_VISIBLE_COND);
        BOOL on = FALSE;
        if (cond != L"1,50" || !motor->GetPropBoolValue(on, FO_PROP_VISIBLE_COND_ON) || !on)
            Fault("the motor's hide rule is " + cond.ToUtf8() + (on ? ", on" : ", off"));
    }

    // The time chart's three lines: the ramp, the sine and #Level.
    {
        CFODrawShape* chart = shapes[10];
        // Colours apart from the chart's green grid.
        const wchar_t* lines[][3] = {{L"Ramp", L"Simulation.Ramp", L"FF0000"},
                                     {L"Sine", L"Simulation.Sine", L"FF9933"},
                                     {L"Level", L"#Level", L"00FFFF"}};
        int line = 0;
        j.custom = [&](CDialog& d) -> int
        {
            if (dynamic_cast<CRealTimeSetDlg*>(&d))
            {
                for (int i = 0; i < 3; ++i)
                    Press(d, 1041);
            }
            else if (auto* sub = dynamic_cast<CRealTimeSubDlg*>(&d))
            {
                if (line < 3)
                {
                    TypeInto(d, 1035, lines[line][0]);
                    TypeInto(d, 1025, lines[line][1]);
                    COLORREF cr = 0;
                    ParseStateColor(lines[line][2], cr);
                    j.colour = cr;
                    ChooseMoreColors(sub->m_btnColor);
                    ++line;
                }
            }
            else
                Fault("an unexpected dialog for the chart lines");
            Press(d, IDOK);
            return IDCANCEL;
        };
        Command(j, view, chart, ID_CUSTOM, "chart lines");
        CString text;
        chart->GetPropStringValue(text, 15009);
        if (line != 3 || text.Find(L"#Level") < 0)
            Fault("the time chart's lines are " + text.ToUtf8());
    }
    j.custom = nullptr;

    // Switch 2 given the state "RUN" in the Multiple States tool, its lit half (the group S_ON) blue;
    // the tool says that a value range must switch to the state, and the value range 25 to 75 does,
    // through "Add State Change...".
    {
        CFODrawShape* symbol = shapes[16];
        int colours = 0;
        j.custom = [&](CDialog& d) -> int
        {
            if (dynamic_cast<CStateSetDlg*>(&d))
                Press(d, 1041);
            else if (dynamic_cast<CSubOptionStateDlg*>(&d))
            {
                TypeInto(d, 1035, L"RUN");
                Press(d, 1056); // fill
                Press(d, 1113); // line
                Press(d, 1111); // text
            }
            else if (auto* colour = dynamic_cast<CStateColorDlg*>(&d))
            {
                j.colour = ++colours == 3 ? RGB(255, 255, 0) : RGB(0, 0, 255);
                if (!ChooseEntry(d, IDC_ITEM_SHAPE, QStringLiteral("S_ON")))
                    Fault("the state's colour lists no group S_ON");
                if (!ChooseMoreColors(colour->m_btnColor))
                    Fault("the state's colour button shows no More Colors...");
            }
            else
                Fault("an unexpected dialog in Multiple States");
            Press(d, IDOK);
            return IDCANCEL;
        };
        j.note = L"\"Add State Change...\"";
        Command(j, view, symbol, ID_MULTI_STATES, "multiple states");
        j.note.Empty();
        if (symbol->GetStateString() != L"RUN$C_C,S_ON,0000FF#C_P,S_ON,0000FF#L_F,S_ON,FFFF00")
            Fault("the symbol's states are " + symbol->GetStateString().ToUtf8());
        j.custom = [&](CDialog& d) -> int
        {
            if (dynamic_cast<CValueStateMgrDlg*>(&d))
                Press(d, 1041);
            else if (dynamic_cast<CValueSubStateDlg*>(&d))
            {
                if (!Press(d, 1222))
                    Fault("the value range has no \"Add State Change...\"");
            }
            else if (dynamic_cast<CStatesListDlg*>(&d))
            {
                if (!ChooseEntry(d, IDC_LINK_STATES, QStringLiteral("RUN")))
                    Fault("the state change does not offer RUN");
            }
            else
                Fault("an unexpected dialog in the symbol's value range");
            Press(d, IDOK);
            return IDCANCEL;
        };
        Command(j, view, symbol, ID_VALUE_ANIMATE, "symbol's value range");
        CString ranges;
        symbol->GetValueChangeScript(ranges);
        if (ranges != L"25,75$L_S,RUN")
            Fault("the symbol's value range is " + ranges.ToUtf8());
    }
    j.custom = nullptr;

    // Switch 3 given two value ranges in Value Change Animate whose fill colour items name the
    // switch itself: 0 to 50 and 50 to 100, each dragged on the range's slider from where the range
    // dialog opens.
    {
        CFODrawShape* symbol = shapes[17];
        const CString symbolName = j.name; // the last shape bound
        struct Range
        {
            double lower, upper;
            COLORREF colour;
        };
        // Past the slider's ends, so that the outer bounds rest on them.
        const Range ranges[] = {{-20, 50, kLowColour}, {50, 120, kHighColour}};
        int range = 0;
        j.custom = [&](CDialog& d) -> int
        {
            if (dynamic_cast<CValueStateMgrDlg*>(&d))
            {
                Press(d, 1041);
                Press(d, 1041);
            }
            else if (auto* sub = dynamic_cast<CValueSubStateDlg*>(&d))
            {
                if (range < 2)
                {
                    const Range& want = ranges[range++];
                    double lower = 0, upper = 0;
                    sub->m_Slider.GetRange(lower, upper);
                    // The arrow that moves away from the other goes first, so they never meet.
                    if (want.lower < lower)
                    {
                        DragArrow(sub->m_Slider, true, want.lower - lower);
                        DragArrow(sub->m_Slider, false, want.upper - upper);
                    }
                    else
                    {
                        DragArrow(sub->m_Slider, false, want.upper - upper);
                        DragArrow(sub->m_Slider, true, want.lower - lower);
                    }
                    j.colour = want.colour;
                    Press(d, 1056); // fill colour
                }
            }
            else if (auto* colour = dynamic_cast<CStateColorDlg*>(&d))
            {
                // A symbol's colour items offer the symbol itself.
                auto* combo = qobject_cast<QComboBox*>(Control(d, IDC_ITEM_SHAPE));
                if (!combo || combo->count() != 1 ||
                    combo->currentText() != QString::fromStdWString(symbolName.GetString()))
                    Fault("the switch's colour item does not offer the switch " + symbolName.ToUtf8() +
                          " alone");
                if (!ChooseMoreColors(colour->m_btnColor))
                    Fault("the switch's colour button shows no More Colors...");
            }
            else
                Fault("an unexpected dialog in the switch's value ranges");
            Press(d, IDOK);
            return IDCANCEL;
        };
        Command(j, view, symbol, ID_VALUE_ANIMATE, "switch's value ranges");
        j.custom = nullptr;
        CString script;
        symbol->GetValueChangeScript(script);
        // 0 to about 50 and about 50 to 100 (the slider moves by whole pixels), each filling the switch.
        const QString name = QString::fromStdWString(symbolName.GetString());
        const QStringList parts = QString::fromStdWString(script.GetString()).split('@');
        const auto isRange = [&](const QString& part, bool low, COLORREF cr)
        {
            const double a = part.section(',', 0, 0).toDouble(),
                         b = part.section('$', 0, 0).section(',', 1).toDouble();
            const QString item = QStringLiteral("C_C,%1,%2")
                                     .arg(name, QString::fromStdWString(FormatStateColor(cr).GetString()));
            return std::abs((low ? b : a) - 50) <= 2 && (low ? a == 0 : b == 100) &&
                   part.section('$', 1) == item;
        };
        if (range != 2 || parts.size() != 2 || !isRange(parts[0], true, kLowColour) ||
            !isRange(parts[1], false, kHighColour))
            Fault("the switch's value ranges are " + script.ToUtf8());
    }

    // Screen Setting from the screen's node in the project tree: the timer procedure OnTick of
    // system.uscp chosen through the group's button, every 200 ms.
    {
        CEditTreeCtrl& tree = j.Frame()->GetWorkspaceBar().GetTree();
        HTREEITEM main = nullptr;
        for (HTREEITEM h = tree.GetChildItem(j.Frame()->GetWorkspaceBar().GetScreensItem()); h;
             h = tree.GetNextSiblingItem(h))
            if (tree.GetItemText(h) == L"Main")
                main = h;
        CRect label;
        auto* list = qobject_cast<QAbstractItemView*>(tree.GetWidget());
        ASSERT_TRUE(main && list && tree.GetItemRect(main, &label, TRUE)) << "the tree shows no screen Main";
        int dialogs = 0;
        j.custom = [&](CDialog& d) -> int
        {
            if (dynamic_cast<CScreenSetDlg*>(&d))
            {
                ++dialogs;
                Press(d, IDC_SCREEN_TIMER_BUTTON);
                CString method;
                d.GetDlgItemText(IDC_SCREEN_TIMER_METHOD, method);
                if (method != L"Method:  OnTick")
                    Fault("Screen Setting shows the timer procedure as " + method.ToUtf8());
                if (!TypeInto(d, IDC_SCREEN_PERIOD, L"200"))
                    Fault("Screen Setting's period did not take 200");
            }
            else if (dynamic_cast<MBScriptChooseDlg*>(&d))
            {
                auto* scripts = qobject_cast<QListWidget*>(Control(d, IDC_SCRIPT_LIST));
                const auto found = scripts
                                       ? scripts->findItems(QStringLiteral("system.uscp"), Qt::MatchExactly)
                                       : QList<QListWidgetItem*>();
                if (found.size() != 1)
                    Fault("the script chooser does not list system.uscp once");
                else
                    ClickRow(scripts, found.front());
            }
            else if (dynamic_cast<CMethodChooseDlg*>(&d))
            {
                if (!ChooseEntry(d, IDC_METHOD_COMBO, QStringLiteral("OnTick")))
                    Fault("the procedure chooser does not offer OnTick");
            }
            else
                Fault("an unexpected dialog in Screen Setting");
            Press(d, IDOK);
            return IDCANCEL;
        };
        j.popupChoice = ID_TREE_SCREEN_SETTING;
        j.popupHad = false;
        QWidget* vp = list->viewport();
        const QPoint at = QPoint(label.CenterPoint().x, label.CenterPoint().y) - vp->geometry().topLeft();
        Click(vp, at, Qt::RightButton);
        j.custom = nullptr;
        if (!j.popupHad || dialogs != 1)
            Fault("the screen's context menu in the tree did not open Screen Setting");
        CString script, method;
        int period = 0;
        CFODataModel* model = view->GetEditModel();
        model->GetPropStringValue(script, 15003);
        model->GetPropStringValue(method, 15007);
        model->GetPropIntValue(period, 15004);
        if (script != L"system.uscp" || method != L"OnTick" || period != 200)
            Fault("Screen Setting left the timer " + script.ToUtf8() + " " + method.ToUtf8() + " " +
                  std::to_string(period));
    }

    // Where each shape lies on the screen.
    std::vector<CRect> rects;
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        rects.push_back(shapes[i]->GetMaxRect());
        const CRect& rc = rects.back();
        std::printf("%-32s %4ld,%4ld %4ldx%ld\n", displays[i].name, long(rc.left), long(rc.top),
                    long(rc.Width()), long(rc.Height()));
    }

    // The editor with its shape list bar on the left of the screen, photographed.
    {
        std::string where;
        if (!PumpUntil([&] { return (where = BarLeftOfView(listBar, view)).empty(); }))
            Fault("the shape list bar left the left side: " + where);
        const QRect editor = j.Frame()->GetWidget()->frameGeometry();
        const QImage shot = Shoot(out + "/editor.png");
        if (shot.isNull() || !shot.copy(editor).save(out + "/editor-list-bar-left.png"))
            Fault("the editor was not photographed");
        QFile::remove(out + "/editor.png");
    }

    // Ctrl+S on the screen, F5 on the frame.
    Key(view->GetClientWidget(), Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    AfxPumpMessages();
    {
        CMyExtDataModel saved;
        ASSERT_TRUE(saved.OpenDocument(ToCString(folder + "XdgFiles/Main.xdg")));
        ASSERT_EQ(saved.GetShapes()->GetCount(), view->GetCurrentModel()->GetShapes()->GetCount())
            << "Ctrl+S did not save the screen";
        ASSERT_FALSE(doc->IsModified()) << "Ctrl+S left the screen changed";
    }
    const QString report = out + "/window.txt";
    QFile::remove(report);
    qputenv("QYRVIEW_WINDOW_REPORT", report.toUtf8());
    Key(view->GetClientWidget(), Qt::Key_F5);
    qunsetenv("QYRVIEW_WINDOW_REPORT");
    CPlayerStop stop;
    stop.pid = j.draw->app.GetLastPlayerPid();
    ASSERT_NE(stop.pid, 0u) << "F5 started no player";
    ASSERT_TRUE(PumpUntil([&] { return QFile::exists(report); }, 60000)) << "the player did not show";
    const std::map<QString, QString> shown = ReadReport(report);
    const QStringList at = shown.count("viewat") ? shown.at("viewat").split(',') : QStringList();
    ASSERT_EQ(at.size(), 2) << "the player's report names no view position";
    const QPoint origin(at[0].toInt(), at[1].toInt());
    // The editor out of the way of the pictures.
    j.Frame()->ShowWindow(SW_HIDE);
    AfxPumpMessages();

    // Where the displays lie in the pictures. The page's top left corner, where nothing lies, gives a
    // picture's background.
    const QImage start = Shoot(out + "/start.png");
    ASSERT_FALSE(start.isNull()) << "import took no picture";
    const auto Background = [&](const QImage& img) { return img.pixel(origin + QPoint(3, 3)); };
    std::vector<QRect> regions;
    for (size_t i = 0; i < displays.size(); ++i)
    {
        const CRect& rc = rects[i];
        regions.push_back(QRect(origin.x() + rc.left, origin.y() + rc.top, rc.Width(), rc.Height())
                              .intersected(start.rect()));
    }
    const QRect page = QRect(origin, QSize(kScreenWidth, kScreenHeight)).intersected(start.rect());
    const auto display = [&](const char* name)
    {
        const auto it = std::find_if(displays.begin(), displays.end(),
                                     [&](const Shown& d) { return std::string(d.name) == name; });
        return size_t(it - displays.begin());
    };
    // Pictures until one with the maker's mark clear of the displays shows each display named
    // changed from the reference picture (the latest clear one before); false after five minutes
    // (a picture may take twenty seconds on a loaded machine).
    const auto awaitChanged = [&](QImage reference, std::vector<size_t> shown)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 300000)
        {
            AfxPumpMessages();
            const QImage now = Shoot(out + "/awaited.png");
            if (now.isNull() || !MarkClear(now, page, regions, Background(now)))
            {
                if (qEnvironmentVariableIsSet("QYR_JOURNEY_DEBUG"))
                    std::printf("%lld ms: the mark is not clear\n", t.elapsed());
                continue;
            }
            if (reference.isNull())
            {
                reference = now;
                continue;
            }
            const bool changed = std::all_of(
                shown.begin(), shown.end(),
                [&](size_t i) { return Judge(displays[i], reference, now, regions[i], Background(now)).ok; });
            if (qEnvironmentVariableIsSet("QYR_JOURNEY_DEBUG"))
                for (size_t i : shown)
                    std::printf("%lld ms: %s %s\n", t.elapsed(), displays[i].name,
                                Judge(displays[i], reference, now, regions[i], Background(now)).why.c_str());
            if (changed)
                return true;
        }
        return false;
    };
    // The player is live before the first series: its timer procedure counts #Ticks and the server's
    // counter arrives.
    ASSERT_TRUE(awaitChanged(MarkClear(start, page, regions, Background(start)) ? start : QImage(),
                             {display("Label counting #Ticks"), display("Label on the counter")}))
        << "the player's timer procedure and the server's values did not show";

    // Two series of pictures, each longer than the ramp's period, the slider dragged between them.
    const auto series = [&](const QString& prefix)
    {
        std::vector<QImage> shots;
        for (int i = 0; i < kShotsPerSeries; ++i)
        {
            shots.push_back(Shoot(out + QString("/%1-%2.png").arg(prefix).arg(i, 2, 10, QChar('0'))));
            PumpUntil([] { return false; }, 700);
        }
        return shots;
    };
    const std::vector<QImage> before = series("before");
    {
        const CRect s = rects[display("Slider writing #Level")];
        const QPoint from = origin + QPoint(s.left + 6, s.CenterPoint().y);
        const QPoint to = origin + QPoint(s.left + s.Width() * 3 / 4, s.CenterPoint().y);
        QProcess::execute(QStringLiteral("xdotool"),
                          {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown",
                           "1", "mousemove", QString::number((from.x() + to.x()) / 2),
                           QString::number(to.y()), "mousemove", QString::number(to.x()),
                           QString::number(to.y()), "mouseup", "1", "mousemove", "0", "0"});
    }
    // The drag has taken effect before the second series: the slider moved and #Level's label shows
    // what it wrote.
    QImage lastClear;
    for (const QImage& shot : before)
        if (!shot.isNull() && MarkClear(shot, page, regions, Background(shot)))
            lastClear = shot;
    ASSERT_TRUE(awaitChanged(lastClear, {display("Slider writing #Level"), display("Label showing #Level")}))
        << "the slider's drag did not show";
    const std::vector<QImage> after = series("after");
    ASSERT_FALSE(before.front().isNull()) << "import took no picture";
    const QRgb background = Background(before.front());

    // The pictures in which the maker's mark is seen whole and away from every display.
    std::vector<size_t> cleanBefore, cleanAfter;
    for (size_t a = 0; a < before.size(); ++a)
        if (MarkClear(before[a], page, regions, background))
            cleanBefore.push_back(a);
    for (size_t b = 0; b < after.size(); ++b)
        if (MarkClear(after[b], page, regions, background))
            cleanAfter.push_back(b);
    std::printf("pictures with the maker's mark clear of the displays: %zu of %zu before, %zu of %zu after\n",
                cleanBefore.size(), before.size(), cleanAfter.size(), after.size());
    ASSERT_FALSE(cleanBefore.empty() || cleanAfter.empty())
        << "the maker's mark lay over a display in every picture of a series";
    size_t bestPassed = 0, bestI = cleanBefore.front(), bestJ = cleanAfter.front();
    for (size_t a : cleanBefore)
        for (size_t b : cleanAfter)
        {
            size_t passed = 0;
            for (size_t i = 0; i < displays.size(); ++i)
                passed += Judge(displays[i], before[a], after[b], regions[i], background).ok ? 1 : 0;
            if (passed > bestPassed)
                std::tie(bestPassed, bestI, bestJ) = std::tuple(passed, a, b);
        }
    before[bestI].save(out + "/shot-1.png");
    after[bestJ].save(out + "/shot-2.png");
    QString verdict;
    for (size_t i = 0; i < displays.size(); ++i)
    {
        const Shown& d = displays[i];
        const Verdict v = Judge(d, before[bestI], after[bestJ], regions[i], background);
        verdict += QString("%1  %2  (%3)\n")
                       .arg(v.ok ? "moved    " : "STILL    ", d.name, QString::fromStdString(v.why));
        EXPECT_TRUE(v.ok) << d.name << " did not change between the pictures: " << v.why;
    }
    for (const std::string& f : g_faults)
        verdict += QString("fault: %1\n").arg(QString::fromStdString(f));
    WriteBytes(out + "/verdict.txt", verdict.toUtf8());
    std::printf("%s", verdict.toUtf8().constData());
}
