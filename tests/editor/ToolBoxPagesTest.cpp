// The editor's toolbox pages as the engineer works them: New, Save as, Close and Open with the page
// files and "index.dat" of the toolbox folder, the "Open page" dialog, dragging an item onto a
// screen, the pages an installation starts with, and the pan window over a screen.
#include "EditorTestSupport.h"

#include "editor/MyToolBoxWnd.h"
#include "editor/NewOpenPageDlg.h"
#include "editor/ToolBoxDefaults.h"
#include "editor/ToolBoxIndex.h"
#include "editor/EditorDialogs.h"
#include "figkit/FODataModel.h"
#include "figkit/FOPNewPanBar.h"
#include "figkit/FORenameDlg.h"
#include "foundation/StdioFileEx.h"
#include "mfc/Menu.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "mfc/OleDragDrop.h"
#include "activex/InstrumentControl.h"
#include "support/LeftClick.h"
#include "support/Printers.h"
#include "support/TestDir.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QThread>
#include <QWheelEvent>

#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

using namespace editortest;

namespace
{
// Presses the mouse on a tile and moves it away, as a user starts dragging the tile out.
void DragTile(CFOToolBoxPageWnd* pPageWnd, int nItem)
{
    const CPoint at = pPageWnd->GetItemRect(nItem).CenterPoint();
    QWidget* w = pPageWnd->GetClientWidget();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at.x, at.y), w->mapToGlobal(QPointF(at.x, at.y)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    const QPointF moved(at.x + 12, at.y + 12);
    QMouseEvent move(QEvent::MouseMove, moved, w->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// A toolbox beside the screen, shown, with one page of the given tiles; the page, or null.
CFOToolBoxPage* ShowToolBox(CMyToolBoxWnd& box, CWnd* pParent, LPCWSTR lpszPage,
                            const std::vector<CFOToolBoxItem>& tiles)
{
    if (!box.Create(pParent, CRect(0, 0, 200, 300), 1212))
        return nullptr;
    CFOToolBoxPage* page = box.AddPage(lpszPage);
    for (const CFOToolBoxItem& tile : tiles)
        page->AddItem(tile);
    box.ShowWindow(SW_SHOW);
    return page;
}

// Drags the page's first count tiles onto the view in turn, the n-th dropped at (150 + 200 n, 200)
// on the page.
void DropTilesSideBySide(CWnd* pView, CFOToolBoxPageWnd* pPageWnd, int nCount)
{
    int dropped = 0;
    AfxDragDropHookFn old = AfxSetDragDropHook(
        [&](COleDataSource& source, DWORD allowed)
        {
            const CPoint at(150 + 200 * dropped++ + FO_RULER_SIZE, 200 + FO_RULER_SIZE);
            return AfxDragOverWindow(pView, at, source, allowed, 0, TRUE);
        });
    for (int item = 0; item < nCount; ++item)
        DragTile(pPageWnd, item);
    AfxSetDragDropHook(old);
}

using Answer = std::function<int(const AfxModalRequest&)>;

// Answers the modal requests in turn and keeps the texts of message boxes; a request beyond the
// list is cancelled.
class CAnswers
{
public:
    explicit CAnswers(std::vector<Answer> answers)
        : m_answers(answers.begin(), answers.end()), m_scope(
                                                         [this](const AfxModalRequest& r)
                                                         {
                                                             if (r.kind == AfxModalKind::MessageBox)
                                                                 messages.push_back(r.strText);
                                                             ++asked;
                                                             if (m_answers.empty())
                                                                 return int(IDCANCEL);
                                                             Answer next = std::move(m_answers.front());
                                                             m_answers.pop_front();
                                                             return next(r);
                                                         })
    {
    }
    std::vector<CString> messages;
    int asked = 0;
    bool AllUsed() const { return m_answers.empty(); }

private:
    std::deque<Answer> m_answers;
    CModalHookScope m_scope;
};

// Types a name into the name dialog and presses OK.
Answer Name(LPCWSTR name)
{
    return [name](const AfxModalRequest& r)
    {
        EXPECT_NE(nullptr, dynamic_cast<CFORenameDlg*>(r.pDialog));
        if (r.pDialog)
            r.pDialog->SetDlgItemText(CFORenameDlg::nNameEditId, name);
        return int(IDOK);
    };
}

// Runs the message loop for a while.
void Pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
    {
        AfxPumpMessages();
        QThread::msleep(5);
    }
}

Answer Reply(int answer)
{
    return [answer](const AfxModalRequest&) { return answer; };
}

std::string Bytes(const std::filesystem::path& p)
{
    return CTestDir::ReadAll(p);
}

// The index as its lines, read the way the program reads it.
std::vector<CString> IndexLines(const CString& folder)
{
    return CToolBoxIndex::ReadLines(folder);
}

class ToolBoxPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(AfxEnsureApplication(), nullptr);
        ASSERT_TRUE(AfxWinInit(0, nullptr));
        m_folder = CString(m_dir.WPath()) + L"/";
        m_box.SetToolBoxFolder(m_folder);
        ASSERT_TRUE(m_box.Create(nullptr, CRect(0, 0, 240, 400), 0));
    }
    void TearDown() override
    {
        m_box.DestroyWindow();
        AfxWinTerm();
    }

    void Command(UINT id) { m_box.SendMessage(WM_COMMAND, id, 0); }
    std::filesystem::path File(const char* name) const { return m_dir / name; }
    // A page with the given items saved under a name through the Save command.
    void SavePage(LPCWSTR name, int items)
    {
        Command(ID_TOOLBOX_NEW_PAGE);
        for (int i = 0; i < items; ++i)
            m_box.GetCurrentPage()->AddItem(CFOToolBoxItem(601 + i, L"item"));
        CAnswers answers({Name(name)});
        Command(ID_TOOLBOX_SAVE_PAGE);
    }

    CWinApp m_app;
    CTestDir m_dir;
    CString m_folder;
    CMyToolBoxWnd m_box;
};
} // namespace

TEST_F(ToolBoxPages, NewSaveCloseAndOpenKeepFilesAndIndex)
{
    // New: a page captioned "New", opened.
    Command(ID_TOOLBOX_NEW_PAGE);
    ASSERT_EQ(1, m_box.GetPageCount());
    EXPECT_EQ(CString(L"New"), m_box.GetCurrentPage()->GetObjectCaption());

    // Save as "Pumps": the file, the caption and an index line.
    m_box.GetCurrentPage()->AddItem(CFOToolBoxItem(608, L"Motor", L"turns", CSize(80, 80)));
    m_box.GetCurrentPage()->AddItem(CFOToolBoxItem(610, L"Tank"));
    const std::vector<CFOToolBoxItem> items = m_box.GetCurrentPage()->GetItems();
    {
        CAnswers answers({Name(L"Pumps")});
        Command(ID_TOOLBOX_SAVE_PAGE);
        EXPECT_TRUE(answers.AllUsed());
    }
    EXPECT_TRUE(std::filesystem::exists(File("Pumps.trs")));
    EXPECT_EQ(CString(L"Pumps"), m_box.GetCurrentPage()->GetObjectCaption());
    EXPECT_EQ(std::vector<CString>{L"0#Pumps.trs"}, IndexLines(m_folder));

    // "index.dat" is UTF-16 little-endian with its mark.
    const std::string raw = Bytes(File("index.dat"));
    const std::string expected("\xFF\xFE"
                               "0\0#\0P\0u\0m\0p\0s\0.\0t\0r\0s\0\n\0",
                               2 + 12 * 2);
    EXPECT_EQ(expected, raw);

    // A second page saved under "Valves" takes the next number.
    SavePage(L"Valves", 1);
    EXPECT_EQ((std::vector<CString>{L"0#Pumps.trs", L"1#Valves.trs"}), IndexLines(m_folder));

    // Close on the Pumps page drops its line and keeps its file.
    m_box.SetActivePage(0);
    Command(ID_TOOLBOX_CLOSE_PAGE);
    EXPECT_EQ(1, m_box.GetPageCount());
    EXPECT_TRUE(std::filesystem::exists(File("Pumps.trs")));
    EXPECT_EQ(std::vector<CString>{L"1#Valves.trs"}, IndexLines(m_folder));

    // Close on the only page does nothing.
    Command(ID_TOOLBOX_CLOSE_PAGE);
    EXPECT_EQ(1, m_box.GetPageCount());
    EXPECT_EQ(std::vector<CString>{L"1#Valves.trs"}, IndexLines(m_folder));

    // Open lists only the pages not open, appends the next number, and the page loads back item
    // for item.
    {
        std::vector<CString> listed;
        CAnswers answers({[&](const AfxModalRequest& r)
                          {
                              auto* dlg = dynamic_cast<CNewOpenPageDlg*>(r.pDialog);
                              EXPECT_NE(nullptr, dlg);
                              if (!dlg)
                                  return int(IDCANCEL);
                              CListBox* list = dlg->GetList();
                              for (int i = 0; list && i < list->GetCount(); ++i)
                              {
                                  CString text;
                                  list->GetText(i, text);
                                  listed.push_back(text);
                              }
                              return int(IDOK);
                          }});
        Command(ID_TOOLBOX_OPEN_PAGE);
        EXPECT_EQ(std::vector<CString>{L"Pumps"}, listed);
    }
    ASSERT_EQ(2, m_box.GetPageCount());
    EXPECT_EQ(CString(L"Pumps"), m_box.GetCurrentPage()->GetObjectCaption());
    EXPECT_EQ(items, m_box.GetCurrentPage()->GetItems());
    EXPECT_EQ((std::vector<CString>{L"1#Valves.trs", L"1#Pumps.trs"}), IndexLines(m_folder));
    EXPECT_EQ("\xFF\xFE", Bytes(File("index.dat")).substr(0, 2));

    // Saving a page that has a file writes it there again, without asking.
    m_box.GetCurrentPage()->AddItem(CFOToolBoxItem(614, L"Tank 2"));
    {
        CAnswers answers({});
        Command(ID_TOOLBOX_SAVE_PAGE);
        EXPECT_EQ(0, answers.asked);
    }
    CFOToolBoxPage reread;
    ASSERT_TRUE(reread.OpenDocument(CString(m_dir.W("Pumps.trs"))));
    EXPECT_EQ(3, reread.GetItemCount());

    // The page window's own Save as does what the Save command does.
    Command(ID_TOOLBOX_NEW_PAGE);
    {
        CAnswers answers({Name(L"Fans")});
        EXPECT_TRUE(m_box.GetToolBoxWnd()->SavePageAs());
    }
    EXPECT_TRUE(std::filesystem::exists(File("Fans.trs")));
    EXPECT_EQ(CString(L"2#Fans.trs"), IndexLines(m_folder).back());
}

TEST_F(ToolBoxPages, TypedNamesAreHeldToTheFolderAndTheExtensionRule)
{
    const struct
    {
        LPCWSTR typed;
        const char* file; // null: nothing saved
        LPCWSTR caption;
    } cases[] = {
        {L"Pumps", "Pumps.trs", L"Pumps"},
        {L"Valves.TRS", "Valves.TRS", L"Valves"},
        {L"Pumpstrs", "Pumpstrs.trs", L"Pumpstrs"},
        {L"  Mixers  ", "Mixers.trs", L"Mixers"},
        {L"../outside", nullptr, nullptr},
        {L"sub/page", nullptr, nullptr},
        {L"sub\\page", nullptr, nullptr},
        {L"..", nullptr, nullptr},
        {L".trs", nullptr, nullptr},
        {L"", nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        Command(ID_TOOLBOX_NEW_PAGE);
        const auto before = std::distance(std::filesystem::directory_iterator(m_dir.Path()), {});
        // A refused name is said so and asked again; here the second dialog is cancelled.
        CAnswers answers({Name(c.typed), Reply(IDOK), Reply(IDCANCEL)});
        Command(ID_TOOLBOX_SAVE_PAGE);
        const CString typed = CString(c.typed).ToUtf8().c_str();
        if (c.file)
        {
            EXPECT_TRUE(std::filesystem::exists(File(c.file))) << typed.ToUtf8();
            EXPECT_EQ(CString(c.caption), m_box.GetCurrentPage()->GetObjectCaption()) << typed.ToUtf8();
            EXPECT_EQ(CString(c.file), CToolBoxIndex::ReadEntries(m_folder).back().strFileName);
            EXPECT_TRUE(answers.messages.empty());
        }
        else
        {
            EXPECT_EQ(1u, answers.messages.size()) << typed.ToUtf8();
            EXPECT_EQ(before, std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}))
                << typed.ToUtf8();
            EXPECT_TRUE(m_box.GetCurrentPage()->GetFilePath().IsEmpty());
            EXPECT_FALSE(std::filesystem::exists(m_dir.Path().parent_path() / "outside.trs"));
        }
    }
    // A name whose file exists is said so and asked again until a free one comes; the page that
    // has the file keeps it.
    const std::string pumps = Bytes(File("Pumps.trs"));
    Command(ID_TOOLBOX_NEW_PAGE);
    CAnswers answers({Name(L"Pumps"), Reply(IDOK), Name(L"pumps.trs"), Reply(IDOK), Name(L"Pumps 2")});
    Command(ID_TOOLBOX_SAVE_PAGE);
    EXPECT_EQ(5, answers.asked);
    EXPECT_EQ((std::vector<CString>{
                  L"A toolbox page file of this name already exists; please give another name: Pumps.trs",
                  L"A toolbox page file of this name already exists; please give another name: pumps.trs"}),
              answers.messages);
    EXPECT_EQ(CString(L"Pumps 2"), m_box.GetCurrentPage()->GetObjectCaption());
    EXPECT_EQ(pumps, Bytes(File("Pumps.trs")));
}

TEST_F(ToolBoxPages, IndexLinesAreSplitAtTheLastHashAndBadLinesGoWhenOpenOrCloseRewrite)
{
    {
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(m_folder + L"index.dat",
                              CFile::modeCreate | CFile::modeWrite | CStdioFileEx::modeWriteUnicode));
        for (LPCWSTR line : {L"3#pumps.trs\n", L"  \n", L"#nonumber.trs\n", L"7#\n", L"  5#a#b.trs  \n",
                             L"no hash\n", L"9#pumps.trs"})
            file.WriteString(line);
        file.Close();
    }
    const std::vector<CToolBoxIndex::Entry> entries = CToolBoxIndex::ReadEntries(m_folder);
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ(CString(L"3"), entries[0].strNumber);
    EXPECT_EQ(CString(L"pumps.trs"), entries[0].strFileName);
    EXPECT_EQ(100u, entries[0].nId);
    EXPECT_EQ(CString(L"5#a"), entries[1].strNumber);
    EXPECT_EQ(CString(L"b.trs"), entries[1].strFileName);
    EXPECT_EQ(101u, entries[1].nId);

    // Save keeps every non-empty line; Open and Close keep only the entries.
    ASSERT_TRUE(CToolBoxIndex::AppendEntry(m_folder, L"x.trs", FALSE));
    EXPECT_EQ(7u, IndexLines(m_folder).size());
    EXPECT_EQ(CString(L"6#x.trs"), IndexLines(m_folder).back());
    ASSERT_TRUE(CToolBoxIndex::RemoveEntry(m_folder, L"pumps.trs"));
    EXPECT_EQ((std::vector<CString>{L"5#a#b.trs", L"6#x.trs"}), IndexLines(m_folder));
    ASSERT_TRUE(CToolBoxIndex::AppendEntry(m_folder, L"y.trs", TRUE));
    EXPECT_EQ(CString(L"2#y.trs"), IndexLines(m_folder).back());
}

TEST_F(ToolBoxPages, ABadIndexOrPageNeverCrashesAndNamesOutsideTheFolderStayClosed)
{
    // Pages of the index open at start; bad files and names that leave the folder stay out.
    CFOToolBoxPage good(L"Good");
    good.AddItem(CFOToolBoxItem(601, L"Rectangle"));
    ASSERT_TRUE(good.SaveDocument(CString(m_dir.W("Good.trs"))));
    std::ofstream(File("Bad.trs"), std::ios::binary) << "garbage";
    std::filesystem::create_directory(m_dir / "sub");
    ASSERT_TRUE(good.SaveDocument(CString(m_dir.W("sub/Hidden.trs"))));
    ASSERT_TRUE(CToolBoxIndex::WriteLines(
        m_folder, {L"0#Good.trs", L"1#Bad.trs", L"2#Missing.trs", L"3#sub/Hidden.trs", L"4#../Good.trs"}));
    EXPECT_EQ(1, m_box.OpenIndexedPages());
    ASSERT_EQ(1, m_box.GetPageCount());
    EXPECT_EQ(CString(L"Good"), m_box.GetCurrentPage()->GetObjectCaption());
    EXPECT_EQ(1, m_box.GetCurrentPage()->GetItemCount());

    // An index of garbage bytes (odd length, no mark, NULs, lone surrogates) opens one new page.
    m_box.RemoveAllPages();
    std::ofstream(File("index.dat"), std::ios::binary)
        << std::string("\xFF\xFE\x00\xD8#\x00\x00\x00\n\x00\x41", 11);
    EXPECT_EQ(0, m_box.OpenIndexedPages());
    EXPECT_EQ(1, m_box.GetPageCount());
    EXPECT_EQ(CString(L"New"), m_box.GetCurrentPage()->GetObjectCaption());

    // A folder that is not there: nothing to read, a save says so and writes no index.
    CMyToolBoxWnd lost;
    lost.SetToolBoxFolder(CString(m_dir.W("no/such")));
    ASSERT_TRUE(lost.Create(nullptr, CRect(0, 0, 100, 100), 0));
    EXPECT_EQ(0, lost.OpenIndexedPages());
    CAnswers answers({Name(L"Pumps")});
    lost.SendMessage(WM_COMMAND, ID_TOOLBOX_SAVE_PAGE, 0);
    EXPECT_EQ(1u, answers.messages.size());
    EXPECT_TRUE(lost.GetCurrentPage()->GetFilePath().IsEmpty());
    lost.DestroyWindow();
}

TEST_F(ToolBoxPages, TheOpenPageDialogImportsDeletesAndInsistsOnAChoice)
{
    SavePage(L"Pumps", 2);
    CFOToolBoxPage outside(L"Elsewhere");
    outside.AddItem(CFOToolBoxItem(607, L"Meter"));
    CTestDir other;
    const CString outsidePath(other.W("Elsewhere.trs"));
    ASSERT_TRUE(outside.SaveDocument(outsidePath));
    std::ofstream(File("Old.trs"), std::ios::binary) << "old";

    CAnswers answers({[&](const AfxModalRequest& r)
                      {
                          auto* dlg = dynamic_cast<CNewOpenPageDlg*>(r.pDialog);
                          if (!dlg)
                              return int(IDCANCEL);
                          // The open page is not offered; the first file is selected.
                          EXPECT_EQ(1, dlg->GetList()->GetCount());
                          EXPECT_EQ(CString(L"Old"), dlg->GetSelectedName());
                          // Import under a new name (the file's own is offered first).
                          r.pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE_IMPORT, BN_CLICKED), 0);
                          EXPECT_EQ(CString(L"Imported"), dlg->GetSelectedName());
                          EXPECT_EQ(1, dlg->GetPreview()->GetCurrentPage()->GetItemCount());
                          // Delete "Old" after the question.
                          dlg->GetList()->SelectString(-1, L"Old");
                          r.pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE_DELETE, BN_CLICKED), 0);
                          EXPECT_EQ(1, dlg->GetList()->GetCount());
                          // Open with nothing selected is refused.
                          dlg->GetList()->SetCurSel(-1);
                          r.pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                          dlg->GetList()->SetCurSel(0);
                          return int(IDOK);
                      },
                      [&](const AfxModalRequest& r)
                      {
                          EXPECT_EQ(AfxModalKind::FileDialog, r.kind);
                          r.paths.push_back(outsidePath);
                          return int(IDOK);
                      },
                      [&](const AfxModalRequest& r)
                      {
                          auto* name = dynamic_cast<CFORenameDlg*>(r.pDialog);
                          EXPECT_NE(nullptr, name);
                          CString offered;
                          r.pDialog->GetDlgItemText(CFORenameDlg::nNameEditId, offered);
                          EXPECT_EQ(CString(L"Elsewhere"), offered);
                          r.pDialog->SetDlgItemText(CFORenameDlg::nNameEditId, L"Imported");
                          return int(IDOK);
                      },
                      Reply(IDYES), Reply(IDOK)});
    const std::vector<CString> before = IndexLines(m_folder);
    Command(ID_TOOLBOX_OPEN_PAGE);
    EXPECT_TRUE(answers.AllUsed());
    ASSERT_EQ(2u, answers.messages.size());
    EXPECT_EQ(CString(L"Please select a file for openning..."), answers.messages.back());
    EXPECT_FALSE(std::filesystem::exists(File("Old.trs")));
    EXPECT_TRUE(std::filesystem::exists(File("Imported.trs")));
    EXPECT_EQ(CString(L"Imported"), m_box.GetCurrentPage()->GetObjectCaption());
    EXPECT_EQ(CString(L"1#Imported.trs"), IndexLines(m_folder).back());
    EXPECT_EQ(before.size() + 1, IndexLines(m_folder).size());
}

// The buttons of "Open page" are where a click reaches them, as made and when the dialog is made
// larger (the list and the preview take their places by the size), and "Open" opens the page.
TEST_F(ToolBoxPages, TheOpenPageDialogsButtonsTakeClicksAtAnySize)
{
    CFOToolBoxPage valves(L"Valves");
    valves.AddItem(CFOToolBoxItem(694, L"Valve"));
    ASSERT_TRUE(valves.SaveDocument(CString::FromUtf8(File("Valves.trs").string())));

    CAnswers answers({[&](const AfxModalRequest& r)
                      {
                          auto* dlg = dynamic_cast<CNewOpenPageDlg*>(r.pDialog);
                          if (!dlg)
                              return int(IDCANCEL);
                          QWidget* top = dlg->GetWidget();
                          // The widget a click at a button's middle lands on.
                          const auto hitAt = [&](int id, QPoint& at) -> QWidget*
                          {
                              QWidget* button = dlg->GetDlgItem(id)->GetWidget();
                              at = button->mapTo(top, button->rect().center());
                              return top->childAt(at);
                          };
                          CRect rc;
                          dlg->GetWindowRect(&rc);
                          for (const CSize grow : {CSize(0, 0), CSize(260, 180), CSize(0, 0)})
                          {
                              dlg->SetWindowPos(nullptr, 0, 0, rc.Width() + grow.cx, rc.Height() + grow.cy,
                                                SWP_NOMOVE | SWP_NOZORDER);
                              for (const int id : {IDC_PAGE_IMPORT, IDC_PAGE_DELETE, IDOK})
                              {
                                  QPoint at;
                                  QWidget* button = dlg->GetDlgItem(id)->GetWidget();
                                  QWidget* hit = hitAt(id, at);
                                  EXPECT_TRUE(button->isVisible()) << id;
                                  EXPECT_TRUE(hit == button || button->isAncestorOf(hit))
                                      << "button " << id << " is covered at size " << grow.cx;
                              }
                          }
                          // A click on "Open" takes the selected page.
                          EXPECT_EQ(CString(L"Valves"), dlg->GetSelectedName());
                          QPoint at;
                          QWidget* hit = hitAt(IDOK, at);
                          if (hit)
                              LeftClick(hit, QPointF(hit->mapFrom(top, at)));
                          return int(IDCANCEL);
                      }});
    Command(ID_TOOLBOX_OPEN_PAGE);
    EXPECT_TRUE(answers.AllUsed());
    ASSERT_NE(nullptr, m_box.GetCurrentPage());
    EXPECT_EQ(CString(L"Valves"), m_box.GetCurrentPage()->GetObjectCaption());
    EXPECT_EQ(1, m_box.GetCurrentPage()->GetItemCount());
}

// A right click on a page, as the window system delivers it to the page under the mouse, opens the
// page menu once: after its command has run, no second menu comes up.
TEST_F(ToolBoxPages, ARightClickOnAPageOpensItsMenuOnce)
{
    Command(ID_TOOLBOX_NEW_PAGE);
    const int pages = m_box.GetPageCount();
    int menus = 0;
    CAnswers answers({[&](const AfxModalRequest& r)
                      {
                          EXPECT_EQ(r.kind, AfxModalKind::PopupMenu);
                          ++menus;
                          return int(ID_TOOLBOX_NEW_PAGE);
                      }});
    QWidget* page = m_box.GetToolBoxWnd()->GetClientWidget();
    const QPoint at(page->width() / 2, page->height() / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, page->mapToGlobal(at));
    QApplication::sendEvent(page, &click);
    EXPECT_EQ(1, menus);
    EXPECT_EQ(1, answers.asked) << "a second menu followed the first";
    EXPECT_EQ(pages + 1, m_box.GetPageCount());
}

TEST_F(ToolBoxPages, TheInstalledPagesOpenFromTheirIndex)
{
    ASSERT_TRUE(WriteDefaultToolBoxPages(m_folder));
    EXPECT_EQ(GetDefaultToolBoxPageCount(), m_box.OpenIndexedPages());
    EXPECT_EQ(GetDefaultToolBoxPageCount(), m_box.GetPageCount());
    EXPECT_EQ(0, m_box.GetActiveIndex());
    for (int i = 0; i < m_box.GetPageCount(); ++i)
        EXPECT_GT(m_box.GetPage(i)->GetItemCount(), 0) << i;
    EXPECT_EQ(size_t(GetDefaultToolBoxPageCount()), CToolBoxIndex::ReadEntries(m_folder).size());
}

// Dragging a toolbox item onto a screen makes the item's shape where it was dropped.
TEST_F(CDesignTest, AToolBoxItemDraggedOntoTheScreenBecomesItsShape)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    model->SetCanvasSize(CSize(800, 600));
    CMyToolBoxWnd box;
    CFOToolBoxPage* page = ShowToolBox(box, m_pMain, L"Basic",
                                       {CFOToolBoxItem(601, L"Rectangle", CString(), CSize(100, 60)),
                                        CFOToolBoxItem(608, L"Motor", CString(), CSize(80, 80))});
    ASSERT_NE(page, nullptr);

    const CPoint dropAt(300 + FO_RULER_SIZE, 200 + FO_RULER_SIZE);
    DWORD effect = DROPEFFECT_NONE;
    AfxDragDropHookFn old = AfxSetDragDropHook(
        [&](COleDataSource& source, DWORD allowed)
        {
            effect = AfxDragOverWindow(view, dropAt, source, allowed, 0, TRUE);
            return effect;
        });
    CFOToolBoxPageWnd* pageWnd = box.GetToolBoxWnd();
    for (int item : {0, 1})
    {
        DragTile(pageWnd, item);
    }
    AfxSetDragDropHook(old);
    EXPECT_EQ(DWORD(DROPEFFECT_COPY), effect);
    ASSERT_EQ(2, model->GetShapeCount());
    CFODrawShape* rect = model->GetShapes()->GetHead();
    EXPECT_EQ(601u, rect->GetType());
    EXPECT_EQ(CRect(250, 170, 350, 230), rect->GetDrawRect());
    EXPECT_EQ(608u, model->GetShapes()->GetTail()->GetType());
    EXPECT_EQ(1, view->GetSelectCount());

    // Out of design mode the view takes no item.
    model->SetDesignMode(FALSE);
    COleDataSource source;
    const CString text = page->GetItem(0)->ToDragText();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size_t(text.GetLength() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(block), text.GetString(), size_t(text.GetLength() + 1) * sizeof(wchar_t));
    GlobalUnlock(block);
    source.CacheGlobalData(CLIPFORMAT(FOGetToolBoxItemFormat()), block);
    EXPECT_EQ(DWORD(DROPEFFECT_NONE), AfxDragOverWindow(view, dropAt, source, DROPEFFECT_COPY, 0, TRUE));
    EXPECT_EQ(2, model->GetShapeCount());
    box.DestroyWindow();
}

// A label is only its text: dropped from its tile it says the tile's name, so the engineer sees it
// on the screen; a label that a tile does not name keeps its empty text.
TEST_F(CDesignTest, ALabelDroppedFromItsTileSaysTheTilesName)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    model->SetCanvasSize(CSize(800, 600));
    CMyToolBoxWnd box;
    ASSERT_NE(ShowToolBox(box, m_pMain, L"Basic",
                          {CFOToolBoxItem(FO_COMP_SIMPLELABEL, L"Label", CString(), CSize(120, 30)),
                           CFOToolBoxItem(601, L"Rectangle", CString(), CSize(100, 60))}),
              nullptr);
    DropTilesSideBySide(view, box.GetToolBoxWnd(), 2);
    ASSERT_EQ(2, model->GetShapeCount());
    auto* label = dynamic_cast<CFOPSimpleLabelShape*>(model->GetShapes()->GetHead());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(CString(L"Label"), label->GetLabelText());
    EXPECT_EQ(CString(L"Label"), label->GetDisplayText());
    EXPECT_TRUE(model->GetShapes()->GetTail()->GetObjectCaption().IsEmpty());
    box.DestroyWindow();
}

// With "Limit point within canvas" ticked in Options, a chart dropped near an edge of the page
// (it is made larger than the drop point, around it) is moved wholly onto the page.
TEST_F(CDesignTest, ADropNearAnEdgeStaysOnThePageWhileLimitPointWithinCanvasIsOn)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    model->SetCanvasSize(CSize(760, 520));
    {
        CModalHookScope hook(
            [](const AfxModalRequest& r)
            {
                CWnd* limit = r.pDialog ? r.pDialog->GetDlgItem(1002) : nullptr;
                CWnd* ok = r.pDialog ? r.pDialog->GetDlgItem(IDOK) : nullptr;
                if (!dynamic_cast<COptionDlg*>(r.pDialog) || !limit || !ok)
                    return int(IDCANCEL);
                LeftClick(limit->GetWidget());
                LeftClick(ok->GetWidget());
                return int(IDCANCEL);
            });
        view->SendMessage(WM_COMMAND, 32830, 0);
    }
    ASSERT_TRUE(model->IsPointLimitWithPage());

    CMyToolBoxWnd box;
    ASSERT_NE(
        ShowToolBox(box, m_pMain, L"Charts",
                    {CFOToolBoxItem(615, L"Push Chart"), CFOToolBoxItem(FO_COMP_TIMECHART, L"Time Chart")}),
        nullptr);
    const CRect page = model->GetPagePosition();
    // Near the left and top edges, then near the right and bottom ones (canvas points).
    const CPoint drops[] = {CPoint(page.left + 30, page.top + 40), CPoint(page.right - 30, page.bottom - 40)};
    int dropped = 0;
    AfxDragDropHookFn old = AfxSetDragDropHook(
        [&](COleDataSource& source, DWORD allowed)
        {
            const CPoint at = view->CanvasToClient(drops[dropped++]);
            return AfxDragOverWindow(view, at, source, allowed, 0, TRUE);
        });
    for (int item = 0; item < 2; ++item)
        DragTile(box.GetToolBoxWnd(), item);
    AfxSetDragDropHook(old);
    ASSERT_EQ(model->GetShapeCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const CRect rc = model->GetShapes()->GetObject(i)->GetDrawRect();
        SCOPED_TRACE(i);
        EXPECT_GT(rc.Width(), 400) << "the chart keeps its size";
        EXPECT_GE(rc.left, page.left);
        EXPECT_GE(rc.top, page.top);
        EXPECT_LE(rc.right, page.right);
        EXPECT_LE(rc.bottom, page.bottom);
    }
    box.DestroyWindow();
}

// A shape dragged from a tile carries the custom properties of its class with their defaults, as
// an inserted control does, but moves as its tile says: the animation switch, which its class adds
// off, is on.
TEST_F(CDesignTest, AShapeMadeFromATileCarriesItsClasssCustomProperties)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    model->SetCanvasSize(CSize(1600, 1200));
    CMyToolBoxWnd box;
    const UINT types[] = {607, 616, 615, 608, 697};
    std::vector<CFOToolBoxItem> tiles;
    for (UINT type : types)
        tiles.emplace_back(type, L"Tile", CString(), CSize(80, 80));
    ASSERT_NE(ShowToolBox(box, m_pMain, L"Mixed", tiles), nullptr);
    DropTilesSideBySide(view, box.GetToolBoxWnd(), int(std::size(types)));
    ASSERT_EQ(int(std::size(types)), model->GetShapeCount());
    for (int i = 0; i < model->GetShapeCount(); ++i)
    {
        CFODrawShape* shape = model->GetShapes()->GetObject(i);
        SCOPED_TRACE(shape->GetType());
        EXPECT_EQ(types[i], shape->GetType());
        // What the class adds, on a fresh shape of it.
        std::unique_ptr<CObject> made(shape->GetRuntimeClass()->CreateObject());
        auto* fresh = dynamic_cast<CFODrawShape*>(made.get());
        ASSERT_NE(fresh, nullptr);
        fresh->DoAddCustProp();
        const CFOPropertyList& own = fresh->GetPropertyList();
        EXPECT_GT(own.GetCount(), 0);
        for (int p = 0; p < own.GetCount(); ++p)
        {
            const int id = own.GetAt(p)->GetPropId();
            FO_VALUE want, got;
            ASSERT_TRUE(fresh->GetPropValue(want, id));
            if (id == 1924)
                want = FO_VALUE::MakeBool(TRUE);
            EXPECT_TRUE(shape->GetPropValue(got, id)) << id;
            EXPECT_EQ(want, got) << id;
        }
    }
    BOOL on = FALSE;
    ASSERT_TRUE(model->GetShapes()->GetObject(0)->GetPropBoolValue(on, 1924));
    EXPECT_TRUE(on);
    box.DestroyWindow();
}

// The pan window follows the active screen and scrolls it when its rectangle is dragged.
TEST_F(CDesignTest, ThePanWindowShowsTheScreenInSmallAndScrollsIt)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    model->SetCanvasSize(CSize(2400, 1800));
    view->UpdateScrollBarSize();
    for (int i = 0; i < 6; ++i)
        view->DoDropToolBoxItem(601, CPoint(200 + i * 350, 150 + i * 260));
    view->ClearSelection();

    CFOPNewPanBar pan;
    ASSERT_TRUE(pan.Create(m_pMain, L"Pan Window", WS_CHILD | WS_VISIBLE, 20002, CRect(0, 0, 244, 188)));
    EXPECT_EQ(nullptr, pan.GetActiveView());
    EXPECT_TRUE(pan.GetVisibleArea().IsRectEmpty());

    // The canvas notices as the frame passes them on: valid shows the view.
    LRESULT result = 0;
    const LPARAM canvasWnd = LPARAM(view->GetSafeHwnd());
    EXPECT_TRUE(pan.HandleCanvasNotice(FOP_WM_VIEW_VALID, 0, canvasWnd, &result));
    EXPECT_EQ(1, result);
    ASSERT_EQ(static_cast<CFOPCanvasCore*>(view), pan.GetActiveView());
    const CRect area = pan.GetPageArea();
    const CRect visible = pan.GetVisibleArea();
    ASSERT_FALSE(visible.IsRectEmpty());
    EXPECT_EQ(area.TopLeft(), visible.TopLeft());
    EXPECT_LT(visible.Width(), area.Width());
    EXPECT_LT(visible.Height(), area.Height());
    EXPECT_NEAR(double(area.Width()) / area.Height(), 2400.0 / 1800.0, 0.02);
    EXPECT_FALSE(pan.HandleCanvasNotice(WM_USER + 7, 0, 0));

    // Dragging the rectangle scrolls the view by the page's scale.
    const CPoint from = visible.CenterPoint();
    const CPoint to(from.x + 40, from.y + 30);
    auto mouse = [&](QEvent::Type type, CPoint pt, Qt::MouseButtons buttons)
    {
        QWidget* w = pan.GetClientWidget();
        QMouseEvent e(type, QPointF(pt.x, pt.y), w->mapToGlobal(QPointF(pt.x, pt.y)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    const double scale = 2400.0 / area.Width();
    const CPoint scroll = view->GetDeviceScrollPosition();
    EXPECT_NEAR(40 * scale, scroll.x, scale + 1);
    EXPECT_NEAR(30 * scale, scroll.y, scale + 1);
    EXPECT_NEAR(visible.left + 40, pan.GetVisibleArea().left, 1);
    EXPECT_NEAR(visible.top + 30, pan.GetVisibleArea().top, 1);

    // The view scrolled on its own: the rectangle follows (zoom notice 200).
    view->ScrollToDevicePosition(CPoint(0, 0));
    EXPECT_TRUE(pan.HandleCanvasNotice(FOP_WM_VIEW_UPDATE, FOP_VIEW_UPDATE_ZOOM, canvasWnd));
    EXPECT_EQ(area.TopLeft(), pan.GetVisibleArea().TopLeft());
    view->SetZoomScale(0.5);
    EXPECT_TRUE(pan.HandleCanvasNotice(FOP_WM_VIEW_UPDATE, FOP_VIEW_UPDATE_ZOOM, canvasWnd));
    EXPECT_GT(pan.GetVisibleArea().Width(), visible.Width());
    view->SetZoomScale(1.0);
    pan.UpdateWnd(TRUE);

    // The pan window over the screen, saved for a person to look at.
    m_pMain->ShowWindow(SW_SHOW);
    view->ScrollToDevicePosition(CPoint(300, 200));
    pan.UpdateWnd(TRUE);
    Pump(100);
    const QImage shot = m_pMain->GetWidget()->grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(QYR_PANBAR_PNG)));
    const QImage panShot = pan.GetWidget()->grab().toImage();
    const CRect now = pan.GetVisibleArea();
    EXPECT_EQ(qRgb(220, 0, 0), panShot.pixel(now.left, now.CenterPoint().y)) << "the visible part's frame";

    // Invalid for another view changes nothing; for the shown one the pan window lets go.
    EXPECT_TRUE(pan.HandleCanvasNotice(FOP_WM_VIEW_INVALID, 0, LPARAM(m_pMain->GetSafeHwnd())));
    EXPECT_NE(nullptr, pan.GetActiveView());
    EXPECT_TRUE(pan.HandleCanvasNotice(FOP_WM_VIEW_INVALID, 0, canvasWnd));
    EXPECT_EQ(nullptr, pan.GetActiveView());

    // A view that goes away while shown is let go of too.
    pan.SetActiveView(view);
    m_app.CloseAllDocuments(TRUE);
    AfxPumpMessages();
    EXPECT_EQ(nullptr, pan.GetActiveView());
    pan.UpdateWnd(TRUE);
    pan.DestroyWindow();
}

// A right click on the toolbox offers its page commands and the view styles; its Open on a damaged
// page file says so once and opens nothing, and the index stays as it was.
TEST_F(ToolBoxPages, TheRightClickMenuRunsThePageCommandsAndADamagedFileOpensNothing)
{
    {
        std::ofstream bad(File("Broken.trs"), std::ios::binary);
        bad << "not a toolbox page";
    }
    Command(ID_TOOLBOX_NEW_PAGE);
    const std::vector<CString> indexBefore = IndexLines(m_folder);
    const int pages = m_box.GetPageCount();
    std::vector<UINT> ids;
    std::vector<UINT> checked;
    auto menu = [&](UINT choose)
    {
        return [&, choose](const AfxModalRequest& r)
        {
            EXPECT_EQ(r.kind, AfxModalKind::PopupMenu);
            ids.clear();
            checked.clear();
            for (int i = 0; i < ::GetMenuItemCount(r.hMenu); ++i)
                if (UINT id = ::GetMenuItemID(r.hMenu, i); id && id != UINT(-1))
                {
                    ids.push_back(id);
                    if (::GetMenuState(r.hMenu, id, MF_BYCOMMAND) & MF_CHECKED)
                        checked.push_back(id);
                }
            return int(choose);
        };
    };
    auto rightClick = [&]
    { m_box.SendMessage(WM_CONTEXTMENU, WPARAM(m_box.GetSafeHwnd()), MAKELPARAM(-1, -1)); };

    // New from the menu adds a page.
    {
        CAnswers answers({menu(ID_TOOLBOX_NEW_PAGE)});
        rightClick();
        EXPECT_EQ((std::vector<UINT>{ID_TOOLBOX_NEW_PAGE, ID_TOOLBOX_OPEN_PAGE, ID_TOOLBOX_SAVE_PAGE,
                                     ID_TOOLBOX_CLOSE_PAGE, 32838, 32839, 32840}),
                  ids);
        EXPECT_EQ(std::vector<UINT>{32838}, checked) << "the view style in force";
        EXPECT_EQ(pages + 1, m_box.GetPageCount());
    }
    // Open on the damaged file: one message, no page, no index line.
    {
        CAnswers answers({menu(ID_TOOLBOX_OPEN_PAGE),
                          [&](const AfxModalRequest& r)
                          {
                              auto* dlg = dynamic_cast<CNewOpenPageDlg*>(r.pDialog);
                              CListBox* list = dlg ? dlg->GetList() : nullptr;
                              if (!list)
                                  return int(IDCANCEL);
                              list->SelectString(-1, L"Broken");
                              return int(IDOK);
                          },
                          Reply(IDOK)});
        rightClick();
        ASSERT_EQ(1u, answers.messages.size());
        EXPECT_NE(-1, answers.messages[0].Find(L"Broken.trs")) << answers.messages[0].ToUtf8();
        EXPECT_EQ(pages + 1, m_box.GetPageCount());
        EXPECT_EQ(indexBefore, IndexLines(m_folder));
    }
    // Close from the menu takes the new page away again.
    {
        CAnswers answers({menu(ID_TOOLBOX_CLOSE_PAGE)});
        rightClick();
        EXPECT_EQ(pages, m_box.GetPageCount());
    }
}

// Every tile is its shape drawn small, made once when its page is shown; the full name is the
// tooltip of the tile under the mouse; a page whose tiles do not fit scrolls by its bar and the wheel.
TEST_F(ToolBoxPages, TilesAreTheirShapesDrawnSmallWithTheirNameInATooltipAndALongPageScrolls)
{
    AfxRegisterInstrumentControls();
    ASSERT_TRUE(WriteDefaultToolBoxPages(m_folder));
    ASSERT_EQ(GetDefaultToolBoxPageCount(), m_box.OpenIndexedPages());
    m_box.ShowWindow(SW_SHOW);
    CFOToolBoxPageWnd* pageWnd = m_box.GetToolBoxWnd();
    QWidget* tiles = pageWnd->GetClientWidget();
    // The shapes the pages stand for, with the option menu button and the pipe among them.
    std::map<UINT, CString> offered;
    int instruments = -1;
    for (int p = 0; p < m_box.GetPageCount(); ++p)
    {
        const CPoint caption = m_box.GetCaptionRect(p).CenterPoint();
        LeftClick(m_box.GetClientWidget(), QPointF(caption.x, caption.y));
        AfxPumpMessages();
        ASSERT_EQ(p, m_box.GetActiveIndex());
        CFOToolBoxPage* page = m_box.GetCurrentPage();
        if (page->GetObjectCaption() == L"Instruments")
            instruments = p;
        const int made = pageWnd->GetImageCount();
        std::vector<QImage> seen;
        for (int i = 0; i < page->GetItemCount(); ++i)
        {
            const CFOToolBoxItem& item = *page->GetItem(i);
            offered[item.GetType()] = page->GetObjectCaption();
            SCOPED_TRACE(item.GetCaption().ToUtf8());
            const QImage& image = pageWnd->GetItemImage(item, 40);
            ASSERT_FALSE(image.isNull());
            int inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    inked += qAlpha(image.pixel(x, y)) > 0;
            EXPECT_GT(inked, 20) << "the shape drew itself";
            if (std::find(seen.begin(), seen.end(), image) == seen.end())
                seen.push_back(image);
        }
        // Drawn when the page was shown, and not again.
        EXPECT_EQ(made, pageWnd->GetImageCount()) << page->GetObjectCaption().ToUtf8();
        EXPECT_GE(seen.size() * 2, size_t(page->GetItemCount())) << "the tiles differ as their shapes do";

        // The tooltip names the tile under the mouse in full.
        const CPoint at = pageWnd->GetItemRect(0).CenterPoint();
        QMouseEvent move(QEvent::MouseMove, QPointF(at.x, at.y), tiles->mapToGlobal(QPointF(at.x, at.y)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tiles, &move);
        EXPECT_EQ(QString::fromStdWString(page->GetItem(0)->GetCaption().GetString()), tiles->toolTip());
    }
    EXPECT_EQ(CString(L"Controls"), offered[FO_COMP_MENUBUTTON]);
    EXPECT_EQ(CString(L"Symbols"), offered[697]);

    // The Instruments page: 63 tiles, more rows than show; the bar and the wheel scroll it.
    ASSERT_GE(instruments, 0);
    const CPoint caption = m_box.GetCaptionRect(instruments).CenterPoint();
    LeftClick(m_box.GetClientWidget(), QPointF(caption.x, caption.y));
    AfxPumpMessages();
    EXPECT_EQ(63, m_box.GetCurrentPage()->GetItemCount());
    ASSERT_GT(pageWnd->GetRowCount(), pageWnd->GetVisibleRowCount());
    QScrollBar* bar = nullptr;
    for (QScrollBar* b : pageWnd->GetWidget()->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical)
            bar = b;
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisibleTo(pageWnd->GetWidget()));
    EXPECT_EQ(pageWnd->GetRowCount() - pageWnd->GetVisibleRowCount(), bar->maximum());
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    AfxPumpMessages();
    EXPECT_EQ(1, pageWnd->GetTopRow());
    const QPointF middle(tiles->width() / 2.0, tiles->height() / 2.0);
    QWheelEvent wheel(middle, tiles->mapToGlobal(middle), QPoint(), QPoint(0, -240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tiles, &wheel);
    AfxPumpMessages();
    EXPECT_EQ(3, pageWnd->GetTopRow());
    EXPECT_EQ(3, bar->value());
    // The last tile can be reached: scrolled to the end, it shows.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    AfxPumpMessages();
    const CRect last = pageWnd->GetItemRect(62);
    EXPECT_LE(last.bottom, tiles->height());
    EXPECT_GE(last.top, 0);
    bar->setValue(4);
    AfxPumpMessages();
    EXPECT_TRUE(m_box.GetWidget()->grab().toImage().save(QStringLiteral(QYR_TOOLBOX_TILES_PNG)));
}
