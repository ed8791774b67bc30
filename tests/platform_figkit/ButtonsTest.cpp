/*
 * Exercises the figkit buttons: an image button, a drop-down colour picker, the shared GUI font
 * and the menu button shape with its factory entry. Each fixture test first sets the resource
 * handle to the "ButtonsTestRes" module and opens a visible CNoteParent. MakeAndSubclass then
 * creates a plain child push button and hands its window to the object under test, so the parent's
 * notes record every (id, code) pair the button sends. Modal dialogs are replaced through
 * AfxSetModalHook, which gives scripted answers. TearDown destroys the parent, pumps the queued
 * messages and clears the resource handle.
 */
#include "FigkitTestSupport.h"

#include "figkit/FODataModel.h"
#include "figkit/FOGlobalData.h"
#include "figkit/FOImageButton.h"
#include "figkit/FOMenuButtonShape.h"
#include "figkit/FOPDropDownColorPickerButton.h"
#include "mfc/ModalHook.h"
#include "mfc/ResourceModule.h"
#include "mfc/SysColor.h"
#include "support/ColourPicker.h"
#include "support/Ink.h"

#include <QApplication>
#include <QImage>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

using namespace figkit_test;

namespace
{
// A picture resource expected in the test resource module; SetImage with 9999 is the contrasting
// id that loads nothing.
const UINT IDB_BUTTON_PICTURE = 901;

// A top-level window that notes the WM_COMMAND notifications of its children.
class CNoteParent : public CWnd
{
public:
    // One entry per WM_COMMAND, in arrival order, so back() is the latest notification.
    std::vector<std::pair<UINT, UINT>> notes; // (id, code)
    // Records the notification first, then passes it to the base class so normal command handling
    // still runs.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        notes.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
};

class FigkitButtons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureApp();
        // Set before any button loads a picture, so SetImage looks in the test module rather than
        // the program's.
        AfxSetResourceHandle(AfxGetModuleByName("ButtonsTestRes"));
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, L"Buttons", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 120,
                                      nullptr, nullptr));
    }
    void TearDown() override
    {
        // The parent goes first and the pump follows, so messages queued for its children are
        // handled before the resource handle is cleared.
        m_parent.DestroyWindow();
        AfxPumpMessages();
        AfxSetResourceHandle(nullptr);
    }

    // A plain template-like push button, then taken over by the object, as DDX_Control does.
    template <class T> void MakeAndSubclass(T& button, UINT nID, LPCWSTR caption, const CRect& rc)
    {
        // The plain button lives on the heap and exists only to create the window; once
        // subclassed, its m_hWnd must be null so deleting it leaves the window to the object under
        // test.
        CButton* plain = new CButton;
        ASSERT_TRUE(plain->Create(caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rc, &m_parent, nID));
        ASSERT_TRUE(button.SubclassWindow(plain->m_hWnd));
        EXPECT_EQ(nullptr, plain->m_hWnd);
        delete plain;
    }

    static QImage Grab(CWnd& wnd)
    {
        // Converted to RGB32 so every pixel() read has one format, whatever format the grab
        // returns.
        return wnd.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    static bool HasColour(const QImage& image, QRgb rgb)
    {
        // The alpha byte is masked off on both sides, so only the red, green and blue values
        // decide a match.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF))
                    return true;
        return false;
    }

    CNoteParent m_parent;
};
} // namespace

TEST_F(FigkitButtons, ImageButtonDrawsItsPictureAndCaptionInItsOwnFontAndColour)
{
    CFOImageButton button;
    MakeAndSubclass(button, 1028, L"&Up", CRect(10, 10, 130, 50));
    // FromHandle must give back the subclassing object itself, not a temporary wrapper.
    EXPECT_EQ(&button, CWnd::FromHandle(button.m_hWnd));

    button.SetImage(9999);
    EXPECT_FALSE(button.HasImage());
    button.SetImage(IDB_BUTTON_PICTURE);
    EXPECT_TRUE(button.HasImage());
    // Cursor resources are not loaded here: the hand stands in for them.
    button.SetHandCursor(28354);
    EXPECT_EQ(LoadCursor(nullptr, IDC_HAND), button.GetHandCursor());
    EXPECT_EQ(Qt::PointingHandCursor, button.GetWidget()->cursor().shape());
    // Only the weight, 700, is checked through the LOGFONT.
    button.SetCaptionFont(12, 700);
    LOGFONT lf;
    ASSERT_NE(button.GetCaptionFont(), nullptr);
    ASSERT_TRUE(button.GetCaptionFont()->GetLogFont(&lf));
    EXPECT_EQ(700, lf.lfWeight);
    button.SetCaptionColor(0xFF0000);
    EXPECT_EQ(COLORREF(0xFF0000), button.GetCaptionColor());

    const QImage shot = Grab(button);
    shot.save(QStringLiteral(QYR_SHOT_DIR "/image-button.png"));
    // The picture's first pixel sits 4 pixels in, centred down; the caption is blue (COLORREF
    // 0xFF0000 is blue).
    const QImage picture(QStringLiteral(QYR_TEST_RES_DIR "/logo.png"));
    ASSERT_FALSE(picture.isNull());
    // The button is 120 by 40 pixels, so the sample point is x 4, y (40 - 2) / 2 = 19, compared
    // with the image file's top-left pixel.
    EXPECT_EQ(picture.pixel(0, 0) & 0xFFFFFF, shot.pixel(4, (40 - 2) / 2) & 0xFFFFFF);
    // The caption is antialiased text: judged by its mostly-blue pixels on the button's face.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // InkCount weighs pure blue against the button face taken as paper; three counted pixels are
    // enough to show a blue caption.
    EXPECT_GE(
        InkCount(shot, shot.rect(), qRgb(0, 0, 255), qRgb(GetRValue(face), GetGValue(face), GetBValue(face))),
        3);

    // A click still reaches the parent.
    button.Click();
    // The notification is looked for only after pumping messages, and the latest note must be this
    // button's id with BN_CLICKED.
    AfxPumpMessages();
    ASSERT_FALSE(m_parent.notes.empty());
    EXPECT_EQ((std::pair<UINT, UINT>(1028, BN_CLICKED)), m_parent.notes.back());
}

TEST_F(FigkitButtons, ColourPickerDropsAPaletteAndTellsTheParentWhatWasPicked)
{
    FOPDropDownColorPickerButton picker;
    MakeAndSubclass(picker, 1056, L"Color", CRect(10, 10, 90, 40));
    // A new picker starts white.
    EXPECT_EQ(RGB(255, 255, 255), picker.GetColor());
    picker.SetColor(RGB(0, 128, 0));
    EXPECT_EQ(RGB(0, 128, 0), picker.GetColor());
    EXPECT_TRUE(HasColour(Grab(picker), qRgb(0, 128, 0)));

    picker.Click();
    AfxPumpMessages();
    // The click opens the palette as a separate widget that must already be visible after one
    // pump.
    QWidget* palette = picker.GetPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->isVisible());
    int count = 0;
    const COLORREF* colours = FOPDropDownColorPickerButton::GetPaletteColors(&count);
    // Guards the index 9 read below.
    ASSERT_GT(count, 9);
    // The cells are found by object name, so "colour9" is the tenth palette entry, expected to be
    // pure red.
    auto* cell = palette->findChild<QToolButton*>(QStringLiteral("colour9"));
    ASSERT_NE(cell, nullptr);
    // Cleared so that only notes sent by picking a cell are judged.
    m_parent.notes.clear();
    cell->click();
    AfxPumpMessages();
    EXPECT_EQ(colours[9], picker.GetColor());
    EXPECT_EQ(RGB(255, 0, 0), picker.GetColor());
    // The palette may close after the pick rather than during it, so the test pumps until
    // GetPalette returns null.
    EXPECT_TRUE(PumpUntil([&] { return picker.GetPalette() == nullptr; }));
    ASSERT_FALSE(m_parent.notes.empty());
    EXPECT_EQ((std::pair<UINT, UINT>(1056, CPN_SELENDOK)), m_parent.notes.back());
    const QImage shot = Grab(picker);
    shot.save(QStringLiteral(QYR_SHOT_DIR "/colour-picker.png"));
    EXPECT_TRUE(HasColour(shot, qRgb(255, 0, 0)));
}

TEST_F(FigkitButtons, MoreColorsOpensTheColourDialogOnThePickersColour)
{
    FOPDropDownColorPickerButton picker;
    MakeAndSubclass(picker, 1097, L"Back", CRect(10, 10, 90, 40));
    picker.SetColor(RGB(0, 128, 0));
    // The cases run in order on one picker, so each case's expected colour rests on the case
    // before it: the cancel and the refused value both leave the 12, 34, 56 that the first case
    // set.
    struct Case
    {
        int answer;
        COLORREF chosen;
        COLORREF after;
        bool notified;
    } cases[] = {
        {IDOK, RGB(12, 34, 56), RGB(12, 34, 56), true},
        {IDCANCEL, RGB(99, 99, 99), RGB(12, 34, 56), false},
        // A value that is no colour is refused by the dialog: the picker keeps its colour.
        {IDOK, 0x7F000000, RGB(12, 34, 56), false},
    };
    for (const Case& c : cases)
    {
        std::vector<COLORREF> starts;
        int messages = 0;
        // Message boxes are counted and answered IDOK; any other request must be the colour
        // dialog, whose starting colour is recorded and whose chosen colour is written back before
        // the case's answer is returned.
        const AfxModalHookFn old = AfxSetModalHook(
            [&](const AfxModalRequest& r)
            {
                if (r.kind == AfxModalKind::MessageBox)
                {
                    ++messages;
                    return IDOK;
                }
                EXPECT_EQ(r.kind, AfxModalKind::ColorDialog);
                starts.push_back(r.crColor);
                r.crColor = c.chosen;
                return c.answer;
            });
        const COLORREF before = picker.GetColor();
        m_parent.notes.clear();
        EXPECT_TRUE(ChooseMoreColors(picker));
        // The previous hook is restored as soon as the call returns, so no later case or test
        // meets this case's answers.
        AfxSetModalHook(old);
        EXPECT_TRUE(PumpUntil([&] { return picker.GetPalette() == nullptr; }));
        // Each call opens the colour dialog exactly once, starting on the colour the picker had
        // before.
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0], before);
        EXPECT_EQ(picker.GetColor(), c.after);
        // Only the refused value brings up a message box.
        EXPECT_EQ(messages, c.chosen == 0x7F000000 ? 1 : 0);
        // The click itself tells BN_CLICKED; a picked colour tells CPN_SELENDOK after it.
        const auto picked = std::count(m_parent.notes.begin(), m_parent.notes.end(),
                                       std::pair<UINT, UINT>(1097, CPN_SELENDOK));
        EXPECT_EQ(picked, c.notified ? 1 : 0);
    }
}

TEST_F(FigkitButtons, SharedGuiFontIsOneLastingFont)
{
    CFont* font = FO_GLOBAL::GetGUIFont();
    ASSERT_NE(font, nullptr);
    // Two calls must return the same pointer.
    EXPECT_EQ(font, FO_GLOBAL::GetGUIFont());
    LOGFONT lf;
    EXPECT_TRUE(font->GetLogFont(&lf));
    EXPECT_NE(0, lf.lfHeight);
}

TEST(FigkitMenuButton, EntriesComeFromTheStateStringAndTheFactoryMakesIt)
{
    EnsureApp();
    CFOMenuButtonShape* shape = new CFOMenuButtonShape;
    // The test holds its own reference, given up by the Release after drawing.
    shape->AddRef();
    EXPECT_EQ(UINT(FO_COMP_MENUBUTTON), shape->GetType());
    // Entries are split at '@' and each reads id$type#event, with spaces kept. "Start$3#  run.js"
    // gives id Start, type 3 and event "  run.js", while "Bare" has neither part and gives type 0
    // and an empty event. Index 3 and index -1 lie outside the three entries and fail.
    shape->SetStateString(L"Start$3#  run.js@Stop$0#None@Bare");
    struct Case
    {
        int index;
        BOOL ok;
        LPCWSTR id;
        UINT type;
        LPCWSTR event;
    } cases[] = {
        {0, TRUE, L"Start", 3, L"  run.js"},
        {1, TRUE, L"Stop", 0, L"None"},
        {2, TRUE, L"Bare", 0, L""},
        {3, FALSE, L"", 0, L""},
        {-1, FALSE, L"", 0, L""},
    };
    EXPECT_EQ(3, shape->GetMenuEntryCount());
    for (const Case& c : cases)
    {
        CString id, event;
        // Preset to 99 so that the 0 expected for "Bare" shows the value was written; it is
        // checked only when the call succeeds.
        UINT type = 99;
        EXPECT_EQ(c.ok, shape->GetMenuEntry(c.index, id, type, event)) << c.index;
        if (c.ok)
        {
            EXPECT_EQ(CString(c.id), id);
            EXPECT_EQ(c.type, type);
            EXPECT_EQ(CString(c.event), event);
        }
    }
    // The copy gets its own reference, must keep the same state string and must stay a menu button
    // shape.
    CFODrawShape* copy = shape->Copy();
    copy->AddRef();
    EXPECT_EQ(shape->GetStateString(), copy->GetStateString());
    EXPECT_NE(nullptr, dynamic_cast<CFOMenuButtonShape*>(copy));
    copy->Release();

    // Drawn as a button: the face colour, a caption and the drop mark.
    CRect place(10, 10, 130, 40);
    shape->Create(place, L"Menu");
    shape->SetObjectCaption(L"Menu");
    QImage image(140, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CImageDC dc(image);
        shape->OnDraw3d(&dc);
    }
    image.save(QStringLiteral(QYR_SHOT_DIR "/menu-button-shape.png"));
    // (30, 14) lies inside the 10..130 by 10..40 placement, away from the caption and the drop
    // mark, so it must show the system button face.
    EXPECT_EQ(AfxColorFromRef(GetSysColor(COLOR_BTNFACE)).rgb() & 0xFFFFFF, image.pixel(30, 14) & 0xFFFFFF);
    shape->Release();

    CFODataModel model;
    CRect rc(0, 0, 80, 24);
    // With an empty name, the factory names the shape itself; the first menu button in a new model
    // is "MenuButton1".
    CFODrawShape* made = model.DoCreateShapeByType(FO_COMP_MENUBUTTON, rc, CString());
    ASSERT_NE(made, nullptr);
    EXPECT_NE(nullptr, dynamic_cast<CFOMenuButtonShape*>(made));
    EXPECT_EQ(CString(L"MenuButton1"), made->GetObjectName());
    made->Release();
}
