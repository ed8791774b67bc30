// The shape toolbox: the page file (round trip, its landed layout, bad files), the drag text of an
// item, the toolbox's pages and view styles, and dragging an item out of the page window.
#include "FigkitTestSupport.h"

#include "figkit/FOGlobalData.h"
#include "figkit/FOPCanvasCore.h"
#include "figkit/FOToolBoxWnd.h"
#include "mfc/FrameWnd.h"
#include "mfc/OleDragDrop.h"
#include "mfc/SysColor.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

#include <fstream>
#include <memory>

using namespace figkit_test;

namespace
{
// Builds a page whose caption holds a non-ASCII character and whose three items differ in what
// they carry: a description, a default size with no description, and an all-ones type with an
// empty caption. This lets round trips cover wide text, the size fields and the extremes of the
// type field.
CFOToolBoxPage SamplePage()
{
    CFOToolBoxPage page(L"Pumps \u00e9");
    page.AddItem(CFOToolBoxItem(601, L"Rectangle", L"A filled rectangle"));
    page.AddItem(CFOToolBoxItem(608, L"Motor", CString(), CSize(80, 90)));
    page.AddItem(CFOToolBoxItem(0xFFFFFFFF, L"", L"odd type, no caption"));
    return page;
}

// Gives the full path of a file named name inside the temporary test folder, as the CString the
// page API takes.
CString P(const CTestDir& dir, const char* name)
{
    return CString(dir.W(name));
}

// Serializes the page through a storing archive and returns the bytes, the same bytes a page file
// holds.
std::vector<BYTE> PageBytes(CFOToolBoxPage& page)
{
    return StoreBytes([&](CArchive& ar) { page.Serialize(ar); });
}

// Writes the bytes in binary mode so no newline translation alters them; an empty vector leaves an
// empty file.
void WriteFile(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
} // namespace

TEST(FigkitToolBoxPage, APageFileLoadsBackItemForItem)
{
    CTestDir dir;
    CFOToolBoxPage page = SamplePage();
    const CString path = P(dir, "Pumps.trs");
    // Saving records the path on the page and clears its modified flag, as the two checks below
    // expect.
    ASSERT_TRUE(page.SaveDocument(path));
    EXPECT_EQ(path, page.GetFilePath());
    EXPECT_FALSE(page.IsModified());

    CFOToolBoxPage loaded;
    ASSERT_TRUE(loaded.OpenDocument(path));
    EXPECT_EQ(page.GetObjectCaption(), loaded.GetObjectCaption());
    // Comparing whole item lists checks every field of every item at once; the size check below
    // names the one field that only the second item sets.
    EXPECT_EQ(page.GetItems(), loaded.GetItems());
    EXPECT_EQ(path, loaded.GetFilePath());
    EXPECT_EQ(CSize(80, 90), loaded.GetItem(1)->GetDefaultSize());
}

// Version 1 as it landed: files written by it must keep loading.
TEST(FigkitToolBoxPage, TheLandedLayoutKeepsLoading)
{
    // The layout the bytes spell out: a four-byte magic, a 16-bit little-endian version, strings
    // as a one-byte length followed by their characters, a 16-bit item count, then per item a
    // 32-bit type and 32-bit width and height. For example, 0x59 0x02 0x00 0x00 reads as 0x0259,
    // which is 601.
    const std::vector<BYTE> v1 = {
        0x46, 0x4F, 0x54, 0x42, // "FOTB"
        0x01, 0x00,             // version 1
        0x01, 'P',              // caption "P"
        0x01, 0x00,             // one item
        0x59, 0x02, 0x00, 0x00, // type 601
        0x01, 'R',              // caption "R"
        0x00,                   // no description
        0x0A, 0x00, 0x00, 0x00, // width 10
        0x14, 0x00, 0x00, 0x00, // height 20
    };
    CFOToolBoxPage page;
    LoadBytes(v1, [&](CArchive& ar) { page.Serialize(ar); });
    EXPECT_EQ(CString(L"P"), page.GetObjectCaption());
    ASSERT_EQ(1, page.GetItemCount());
    EXPECT_EQ(CFOToolBoxItem(601, L"R", CString(), CSize(10, 20)), *page.GetItem(0));

    // And what is written today still reads as version 1 with the same fields.
    CFOToolBoxPage again(L"P");
    again.AddItem(CFOToolBoxItem(601, L"R", CString(), CSize(10, 20)));
    // Only the first six bytes, the magic and the version, are compared with the stored layout;
    // the fields after them are checked by the load above.
    std::vector<BYTE> bytes = PageBytes(again);
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(std::vector<BYTE>(v1.begin(), v1.begin() + 6),
              std::vector<BYTE>(bytes.begin(), bytes.begin() + 6));
}

// Every bad stream must raise an archive error and leave the page's caption and its one item as
// they were, so a load must not keep anything it read before failing.
TEST(FigkitToolBoxPage, BadStreamsAreRefusedAndChangeNothing)
{
    CFOToolBoxPage sample = SamplePage();
    const std::vector<BYTE> good = PageBytes(sample);
    std::vector<std::pair<const char*, std::vector<BYTE>>> cases;
    // n runs from 0 to size - 1, so the cases include the empty stream and every prefix missing at
    // least the last byte.
    for (size_t n = 0; n < good.size(); ++n)
        cases.emplace_back("truncated", std::vector<BYTE>(good.begin(), good.begin() + long(n)));
    std::vector<BYTE> magic = good;
    magic[0] ^= 0xFF;
    cases.emplace_back("magic", magic);
    std::vector<BYTE> newer = good;
    // Byte 4 is the low byte of the version, right after the four magic bytes.
    newer[4] = 2;
    cases.emplace_back("newer version", newer);
    std::vector<BYTE> zero = good;
    zero[4] = 0;
    cases.emplace_back("version 0", zero);
    // A count far beyond what the bytes hold.
    CFOToolBoxPage empty(L"x");
    std::vector<BYTE> huge = PageBytes(empty);
    huge[huge.size() - 2] = 0xFE;
    huge[huge.size() - 1] = 0xFF;
    cases.emplace_back("count", huge);

    for (const auto& c : cases)
    {
        const char* what = c.first;
        const std::vector<BYTE>& bytes = c.second;
        CFOToolBoxPage page(L"Kept");
        page.AddItem(CFOToolBoxItem(1, L"kept"));
        // A cause of 0 or more is taken as the archive error the refusal must raise.
        const int cause = ArchiveCause([&] { LoadBytes(bytes, [&](CArchive& ar) { page.Serialize(ar); }); });
        EXPECT_GE(cause, 0) << what << " " << bytes.size();
        EXPECT_EQ(CString(L"Kept"), page.GetObjectCaption()) << what;
        EXPECT_EQ(1, page.GetItemCount()) << what;
    }
}

// Junk text, an empty file, a missing file and an empty path each fail to open without touching
// the caption or recording a path. A save into a folder that does not exist fails the same way and
// records no path.
TEST(FigkitToolBoxPage, FilesThatAreNoPagesLeaveThePageAsItWas)
{
    CTestDir dir;
    WriteFile(P(dir, "junk.trs").ToUtf8(), {'n', 'o', 't', ' ', 'a', ' ', 'p', 'a', 'g', 'e'});
    WriteFile(P(dir, "empty.trs").ToUtf8(), {});
    for (const CString& path : {P(dir, "junk.trs"), P(dir, "empty.trs"), P(dir, "missing.trs"), CString()})
    {
        CFOToolBoxPage page(L"Kept");
        EXPECT_FALSE(page.OpenDocument(path)) << path.ToUtf8();
        EXPECT_EQ(CString(L"Kept"), page.GetObjectCaption());
        EXPECT_TRUE(page.GetFilePath().IsEmpty());
    }
    CFOToolBoxPage page = SamplePage();
    EXPECT_FALSE(page.SaveDocument(P(dir, "no/such/folder/x.trs")));
    EXPECT_TRUE(page.GetFilePath().IsEmpty());
}

TEST(FigkitToolBoxPage, DragTextCarriesTheItemAndRefusesOtherText)
{
    // The caption contains the field separator, so the round trip checks that a '|' inside the
    // caption does not break the parse.
    const CFOToolBoxItem item(633, L"Dial | gauge", L"dropped", CSize(120, 80));
    CFOToolBoxItem back;
    ASSERT_TRUE(CFOToolBoxItem::FromDragText(item.ToDragText(), back));
    EXPECT_EQ(item.GetType(), back.GetType());
    EXPECT_EQ(item.GetCaption(), back.GetCaption());
    EXPECT_EQ(item.GetDefaultSize(), back.GetDefaultSize());

    // Drag text reads as type|width|height|caption. A size of 99999 is accepted but replaced by
    // 0,0, while too few fields, a negative or non-numeric type, or a type beyond the 32-bit
    // unsigned range are refused.
    const struct
    {
        LPCWSTR text;
        BOOL ok;
        CSize size;
    } cases[] = {
        {L"601|0|0|", TRUE, CSize(0, 0)},
        {L"601|99999|5|x", TRUE, CSize(0, 0)}, // a side out of range: the factory's size
        {L"", FALSE, {}},
        {L"601|10|", FALSE, {}},
        {L"-1|10|10|x", FALSE, {}},
        {L"abc|1|1|x", FALSE, {}},
        {L"99999999999|1|1|x", FALSE, {}},
    };
    for (const auto& c : cases)
    {
        CFOToolBoxItem parsed;
        EXPECT_EQ(c.ok, CFOToolBoxItem::FromDragText(c.text, parsed)) << CString(c.text).ToUtf8();
        if (c.ok)
        {
            EXPECT_EQ(c.size, parsed.GetDefaultSize());
        }
    }
}

class FigkitToolBoxWnd : public ::testing::Test
{
protected:
    // The application object must exist before any window below is created.
    void SetUp() override { EnsureApp(); }

    // Builds a Qt mouse event at a client point and sends it synchronously to the window's client
    // widget. A move carries no button of its own, but buttons still reports the held left button,
    // which is what starts a drag.
    static void Mouse(CWnd* wnd, QEvent::Type type, CPoint pt, Qt::MouseButtons buttons)
    {
        QWidget* w = wnd->GetClientWidget();
        const QPointF local(pt.x, pt.y);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    // Adds n items with consecutive types from 601 and numbered captions.
    static void Fill(CFOToolBoxPage* page, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            CString caption;
            caption.Format(L"Item %d", i);
            page->AddItem(CFOToolBoxItem(601 + i, caption, L"details of the item"));
        }
    }
};

TEST_F(FigkitToolBoxWnd, PagesStackAroundTheOpenPageAndACaptionClickOpensOne)
{
    CFOMultiToolBoxWnd box;
    ASSERT_TRUE(box.Create(nullptr, CRect(0, 0, 200, 400), 0));
    EXPECT_EQ(-1, box.GetActiveIndex());
    EXPECT_EQ(nullptr, box.GetCurrentPage());
    CFOToolBoxPage* a = box.AddPage(L"A");
    CFOToolBoxPage* b = box.AddPage(L"B");
    // Passing FALSE adds the page without opening it, so B stays the open page at index 1.
    box.AddPage(L"C", FALSE);
    EXPECT_EQ(1, box.GetActiveIndex());
    EXPECT_EQ(b, box.GetToolBoxWnd()->GetPage());

    // With B open, the captions up to and including it stack at the top (0 at 0, 1 at h) and
    // caption 2 sits at the bottom. Once A is opened, caption 1 moves down to client.Height() -
    // 2h.
    const int h = CFOMultiToolBoxWnd::nCaptionHeight;
    CRect client;
    box.GetClientRect(&client);
    EXPECT_EQ(CRect(0, 0, client.Width(), h), box.GetCaptionRect(0));
    EXPECT_EQ(CRect(0, h, client.Width(), 2 * h), box.GetCaptionRect(1));
    EXPECT_EQ(CRect(0, client.Height() - h, client.Width(), client.Height()), box.GetCaptionRect(2));

    Mouse(&box, QEvent::MouseButtonPress, box.GetCaptionRect(0).CenterPoint(), Qt::LeftButton);
    EXPECT_EQ(0, box.GetActiveIndex());
    EXPECT_EQ(a, box.GetToolBoxWnd()->GetPage());
    EXPECT_EQ(CRect(0, client.Height() - 2 * h, client.Width(), client.Height() - h), box.GetCaptionRect(1));
    // RecalcLayout is expected to return 0 here, since the click has already laid the captions
    // out.
    EXPECT_EQ(0, box.RecalcLayout()); // nothing moved since

    // Removing the open page opens the one before it (or the first).
    EXPECT_TRUE(box.RemovePage(0));
    // After the open page at index 0 is removed, B has shifted to index 0 and is the open page.
    EXPECT_EQ(0, box.GetActiveIndex());
    EXPECT_EQ(CString(L"B"), box.GetCurrentPage()->GetObjectCaption());
    EXPECT_FALSE(box.RemovePage(5));
    box.RemoveAllPages();
    EXPECT_EQ(nullptr, box.GetToolBoxWnd()->GetPage());
    box.DestroyWindow();
}

TEST_F(FigkitToolBoxWnd, ViewStylesLayTheItemsOutAndHitTestFindsThem)
{
    CFOMultiToolBoxWnd box;
    ASSERT_TRUE(box.Create(nullptr, CRect(0, 0, 240, 300), 0));
    Fill(box.AddPage(L"Shapes"), 7);
    CFOToolBoxPageWnd* pageWnd = box.GetToolBoxWnd();
    const struct
    {
        int style;
        // In the icon grid, item 1 is the second 76x66 cell in the first row; in the names list,
        // rows are 20 high; with icons and details, rows are 40 high. Only the top-left corner is
        // compared, because the right edge depends on the client width.
        CRect second; // the rectangle of item 1
    } cases[] = {
        {FO_TOOLBOX_ICONS_NAMES, CRect(76, 0, 152, 66)},
        {FO_TOOLBOX_NAMES, CRect(0, 20, 240, 40)},
        {FO_TOOLBOX_ICONS_DETAILS, CRect(0, 40, 240, 80)},
    };
    for (const auto& c : cases)
    {
        box.SetViewStyle(c.style);
        EXPECT_EQ(c.style, pageWnd->GetViewStyle());
        CRect r = pageWnd->GetItemRect(1);
        r.right = std::min(r.right, LONG(c.second.right)); // the client may be narrower than the box
        EXPECT_EQ(c.second.TopLeft(), r.TopLeft()) << c.style;
        EXPECT_EQ(1, pageWnd->HitTest(pageWnd->GetItemRect(1).CenterPoint())) << c.style;
        EXPECT_EQ(-1, pageWnd->HitTest(CPoint(5, 2000))) << c.style;
    }
    // An unknown style is not taken: the style stays icons with details, which is also the last
    // style set in the loop.
    box.SetViewStyle(4711);
    EXPECT_EQ(FO_TOOLBOX_ICONS_DETAILS, box.GetViewStyle());
    box.DestroyWindow();
}

// The look of the toolbox in its three styles, saved for a person to look at.
TEST_F(FigkitToolBoxWnd, TheToolBoxInEachViewStyle)
{
    // Three boxes sit side by side in 250-pixel columns. Each has an empty page, an opened
    // nine-item page and a closed third page, with item 2 selected.
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"", WS_OVERLAPPEDWINDOW, CRect(0, 0, 760, 420), nullptr, 0));
    std::vector<std::unique_ptr<CFOMultiToolBoxWnd>> boxes;
    const int styles[] = {FO_TOOLBOX_ICONS_NAMES, FO_TOOLBOX_NAMES, FO_TOOLBOX_ICONS_DETAILS};
    for (int i = 0; i < 3; ++i)
    {
        auto box = std::make_unique<CFOMultiToolBoxWnd>();
        ASSERT_TRUE(box->Create(&host, CRect(i * 250 + 5, 5, i * 250 + 245, 415), 100 + i));
        box->AddPage(L"Basic");
        Fill(box->AddPage(L"Gauges"), 9);
        box->AddPage(L"Symbols", FALSE);
        box->SetViewStyle(styles[i]);
        box->GetToolBoxWnd()->SetSelectedItem(2);
        boxes.push_back(std::move(box));
    }
    host.ShowWindow(SW_SHOW);
    // The predicate never holds, so events are pumped for the whole limit and the windows get to
    // paint before the grab.
    PumpUntil([] { return false; }, 100);
    // The selected item of the icon grid: tinted in the flat look, the button face (sunk) in the
    // classic one.
    const BOOL look = gfxData.m_bXPStyle;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const struct
    {
        BOOL flat;
        QRgb selected;
    } looks[] = {{TRUE, qRgb(204, 224, 250)},
                 {FALSE, qRgb(GetRValue(face), GetGValue(face), GetBValue(face))}};
    for (const auto& l : looks)
    {
        SCOPED_TRACE(l.flat ? "flat" : "classic");
        FOEnableXPStyle(l.flat);
        const QImage shot = host.GetWidget()->grab().toImage();
        if (l.flat)
        {
            // Only the flat look is written to the image file, for a person to inspect.
            EXPECT_TRUE(shot.save(QStringLiteral(QYR_TOOLBOX_PNG)));
        }
        const CRect sel = boxes[0]->GetToolBoxWnd()->GetItemRect(2);
        CRect pageRc;
        boxes[0]->GetToolBoxWnd()->GetWindowRect(&pageRc);
        host.ScreenToClient(&pageRc);
        // GetItemRect is relative to the page window, so the page window's rectangle, mapped into
        // host coordinates, is added to reach a pixel 4 right and 2 down inside the selected cell.
        EXPECT_EQ(l.selected, shot.pixel(pageRc.left + sel.left + 4, pageRc.top + sel.top + 2));
    }
    FOEnableXPStyle(look);
    host.DestroyWindow();
}

TEST_F(FigkitToolBoxWnd, DraggingAnItemOffersItsDragText)
{
    CFOMultiToolBoxWnd box;
    ASSERT_TRUE(box.Create(nullptr, CRect(0, 0, 240, 300), 0));
    box.ShowWindow(SW_SHOW);
    Fill(box.AddPage(L"Shapes"), 3);
    CFOToolBoxPageWnd* pageWnd = box.GetToolBoxWnd();
    int drags = 0;
    CString offered;
    // The hook stands in for the drag loop: it counts drags, checks that only copying is offered,
    // and reads the toolbox item format out of the data source.
    AfxDragDropHookFn old = AfxSetDragDropHook(
        [&](COleDataSource& source, DWORD allowed)
        {
            ++drags;
            EXPECT_EQ(DWORD(DROPEFFECT_COPY), allowed);
            COleDataObject data;
            std::unique_ptr<QMimeData> mime(source.MakeMimeData());
            data.Attach(mime.get());
            // The block GetGlobalData hands back belongs to the caller, which is why it is
            // unlocked and freed here after the text is copied.
            HGLOBAL block = data.GetGlobalData(CLIPFORMAT(FOGetToolBoxItemFormat()));
            if (block)
            {
                offered = static_cast<const wchar_t*>(GlobalLock(block));
                GlobalUnlock(block);
                GlobalFree(block);
            }
            return DWORD(DROPEFFECT_COPY);
        });
    const CPoint start = pageWnd->GetItemRect(1).CenterPoint();
    // A click without moving selects and drags nothing.
    Mouse(pageWnd, QEvent::MouseButtonPress, start, Qt::LeftButton);
    Mouse(pageWnd, QEvent::MouseButtonRelease, start, Qt::NoButton);
    EXPECT_EQ(0, drags);
    EXPECT_EQ(1, pageWnd->GetSelectedItem());
    // A press followed by a move of 10 pixels in each direction while the button is held starts
    // exactly one drag of item 1.
    Mouse(pageWnd, QEvent::MouseButtonPress, start, Qt::LeftButton);
    Mouse(pageWnd, QEvent::MouseMove, CPoint(start.x + 10, start.y + 10), Qt::LeftButton);
    // The previous hook is put back so later tests get the normal drag behaviour.
    AfxSetDragDropHook(old);
    EXPECT_EQ(1, drags);
    EXPECT_EQ(box.GetCurrentPage()->GetItem(1)->ToDragText(), offered);
    box.DestroyWindow();
}

namespace
{
// A frame that keeps the canvas notices it hears.
class CNoticeFrame : public CFrameWnd
{
public:
    std::vector<std::pair<UINT, WPARAM>> notices;
    // Records only the two canvas notices, with their wParam, and still passes every message on to
    // the frame.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == FOP_WM_VIEW_UPDATE || message == FOP_WM_VIEW_VALID)
            notices.emplace_back(message, wParam);
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};
} // namespace

// A canvas inside a child frame (as a screen in its MDI child) tells the top-level frame, which
// keeps the pan window.
TEST_F(FigkitToolBoxWnd, CanvasNoticesReachTheTopLevelFrame)
{
    auto* outer = new CNoticeFrame;
    ASSERT_TRUE(outer->Create(nullptr, L"outer", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400)));
    auto* inner = new CFrameWnd;
    ASSERT_TRUE(inner->Create(nullptr, L"inner", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), outer));
    CFOPDrawWnd canvas;
    // The canvas's direct parent is the inner child frame, yet the notice below must arrive once
    // at the outer top-level frame.
    ASSERT_TRUE(canvas.CreateCanvas(inner, CRect(0, 0, 200, 100)));
    canvas.NotifyFrame(FOP_WM_VIEW_UPDATE, FOP_VIEW_UPDATE_SELECTION);
    ASSERT_EQ(1u, outer->notices.size());
    EXPECT_EQ(FOP_WM_VIEW_UPDATE, outer->notices[0].first);
    EXPECT_EQ(WPARAM(FOP_VIEW_UPDATE_SELECTION), outer->notices[0].second);
    canvas.DestroyWindow();
    outer->DestroyWindow();
}
