// The property dialogs of the design view: text typed on the canvas, the property manager on a
// selection as one undo step, the Properties submenu, layer, page and components, text bullets,
// and values that do not fit their type.
#include "EditorTestSupport.h"
#include "../behaviour/DialogScript.h"

#include "figkit/FOAction.h"
#include "figkit/FODataModel.h"
#include "figkit/FOLineShape.h"
#include "figkit/FOPDropDownColorPickerButton.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "figkit/FOPropEditDlgs.h"
#include "figkit/FORectShape.h"
#include "figkit/FOShapePtr.h"
#include "figkit/FOStaticShape.h"
#include "mfc/ButtonCtl.h"
#include "mfc/CmdUI.h"
#include "mfc/ComboBoxCtl.h"
#include "mfc/Dc.h"
#include "mfc/ListBoxCtl.h"
#include "mfc/Menu.h"
#include "support/LeftClick.h"

#include <QComboBox>
#include <QImage>
#include <QKeyEvent>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

using namespace editortest;
using behaviourtest::CDialogScript;

namespace
{
// Where the screenshots of the dialogs go (beside the build's other pictures).
QString ShotPath(const char* name)
{
    // The file name is joined under the shots folder that SetUp creates, so each test's saved
    // screenshots land beside one another.
    return QStringLiteral(QYR_PROPERTY_SHOTS) + "/" + name;
}

CString Text(CDialog& d, int nID)
{
    // The control's text is read into a fresh string, so the caller gets a plain value to compare
    // against the dialog's current contents.
    CString s;
    d.GetDlgItemText(nID, s);
    return s;
}

void TypeKeys(QWidget* w, const QString& text)
{
    // Each character is sent as its own KeyPress with key code 0 and the character as the event
    // text, so the widget inserts it as typed. No KeyRelease is sent, and sendEvent delivers each
    // event before it returns.
    for (const QChar c : text)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

void PressKey(QWidget* w, int key)
{
    // A key code is sent with no text, for keys that act rather than insert, such as End, Return
    // and Escape in the tests below.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

CFODrawShape* AddRect(CFODataModel* model, const CRect& rc, const CString& name)
{
    // The rectangle is given a name so that later steps, including those after a save and reopen,
    // can find it again with FindCompWithName.
    auto* shape = new CFORectShape;
    CRect pos = rc;
    shape->Create(pos, L"");
    shape->SetObjectName(name);
    model->InsertShape(shape);
    return shape;
}
// A click on a dialog's button as a person makes it (a colour button opens the colour dialog).
void ClickButton(CDialog& d, int nID)
{
    // ASSERT_NE returns only from this helper when the id names no control, so the click is
    // skipped and the test goes on marked failed.
    CWnd* button = d.GetDlgItem(nID);
    ASSERT_NE(button, nullptr) << nID;
    LeftClick(button->GetWidget());
    // Pumping after the click lets whatever the button opens, such as the colour dialog answered
    // from the script's colour queue, run and finish before the caller checks the result.
    AfxPumpMessages();
}

// The colour a colour button of a dialog shows.
COLORREF ButtonColour(CDialog& d, int nID)
{
    // The dynamic_cast yields null for a control that is not a colour picker. That case returns
    // 0xFFFFFFFF, which has its high byte set, so it never equals the 0xRRGGBB colours the tests
    // compare it with.
    auto* button = dynamic_cast<FOPDropDownColorPickerButton*>(d.GetDlgItem(nID));
    return button ? button->GetColor() : COLORREF(0xFFFFFFFF);
}

// The text of a drop-down's chosen entry.
CString Chosen(CDialog& d, int nID)
{
    // This assumes the control is a combo box. With nothing chosen GetCurSel is negative, so the
    // empty string comes back.
    auto* combo = static_cast<CComboBox*>(d.GetDlgItem(nID));
    CString s;
    if (combo && combo->GetCurSel() >= 0)
        combo->GetLBText(combo->GetCurSel(), s);
    return s;
}

// Chooses the entry of a drop-down by its text, as a pick from its list does.
bool Choose(CDialog& d, int nID, const CString& text)
{
    auto* combo = static_cast<CComboBox*>(d.GetDlgItem(nID));
    // FindStringExact from -1 searches the whole list from its start. A missing control or a
    // missing entry both give -1, and the caller then gets false.
    const int index = combo ? combo->FindStringExact(-1, text) : -1;
    if (index < 0)
        return false;
    combo->SetCurSel(index);
    // SetCurSel does not notify the owner by itself, so CBN_SELCHANGE is sent by hand. The
    // dialog's handlers then react as they would to a pick from the list.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE), LPARAM(combo->GetSafeHwnd()));
    return true;
}

// A drop-down's row taken as a person takes it: the list opened, the row chosen, the list closed.
bool PickRow(CDialog& d, int nID, const QString& text)
{
    CWnd* control = d.GetDlgItem(nID);
    // This works on the Qt widget rather than the control wrapper, so the selection goes through
    // the widget's own signals as a person's pick does. findText matches the row's text exactly.
    auto* combo = control ? qobject_cast<QComboBox*>(control->GetWidget()) : nullptr;
    const int at = combo ? combo->findText(text) : -1;
    if (at < 0)
        return false;
    combo->showPopup();
    combo->setCurrentIndex(at);
    combo->hidePopup();
    // Pumping lets the dialog handle the change notifications that the index change queued before
    // the caller reads any other row.
    AfxPumpMessages();
    return true;
}

// Text typed over what an edit box holds: all of it selected by its keys, then the new text.
void TypeOver(CDialog& d, int nID, const QString& text)
{
    QWidget* w = d.GetDlgItem(nID)->GetWidget();
    // Focus comes first so the Ctrl+A and the typed keys reach this box. Ctrl+A selects
    // everything, so the typed text replaces the old value instead of being appended to it.
    w->setFocus();
    QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(w, &all);
    TypeKeys(w, text);
    AfxPumpMessages();
}

CFOTypedShapeObList List(std::initializer_list<CFODrawShape*> shapes)
{
    // Shapes are appended in the order given, and that order is the order SelectShapes receives
    // them.
    CFOTypedShapeObList list;
    for (CFODrawShape* shape : shapes)
        list.AddTail(shape);
    return list;
}
} // namespace

class CPropertyDialogsTest : public CDesignTest
{
protected:
    void SetUp() override
    {
        CDesignTest::SetUp();
        // The shots folder is made before any test saves a picture into it. create_directories
        // does nothing when the folder is already there.
        std::filesystem::create_directories(QYR_PROPERTY_SHOTS);
    }
    // A label dropped on the view at a canvas point, selected.
    static CFOPSimpleLabelShape* DropLabel(CQYRDrawView* view, CPoint ptCanvas)
    {
        // The count is taken before the drop so the new shape can be found at index before, the
        // end of the shape list.
        const int before = view->GetCurrentModel()->GetShapeCount();
        view->OnDrop(FO_COMP_SIMPLELABEL, view->CanvasToClient(ptCanvas));
        CFODataModel* model = view->GetCurrentModel();
        // The function returns null if the drop did not add exactly one shape. The dynamic_cast
        // below also gives null if the added shape is not a simple label.
        if (model->GetShapeCount() != before + 1)
            return nullptr;
        return dynamic_cast<CFOPSimpleLabelShape*>(model->GetShapes()->GetObject(before));
    }
};

TEST_F(CPropertyDialogsTest, ALabelsTextIsTypedOnTheCanvasAndInTheTextDialogEachOneUndoStep)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    CFOPSimpleLabelShape* label = DropLabel(view, CPoint(100, 100));
    ASSERT_NE(label, nullptr);
    const CString dropped = label->GetLabelText();
    // The undo count is taken after the drop, so each later expectation counts only the editing
    // steps: plus one for typing in place, plus two after the Text dialog.
    const int undoBefore = model->GetUndoHistory()->GetUndoCount();

    // A double click opens the box with the text; Enter keeps what was typed.
    const CPoint inside = view->CanvasToClient(label->GetSnapRect().CenterPoint());
    Mouse(view, QEvent::MouseButtonDblClick, inside, Qt::LeftButton);
    ASSERT_TRUE(view->IsTextEditing());
    QWidget* box = view->GetTextEditWnd()->GetWidget();
    // End moves the caret past the label's dropped text, so the typed words are appended. That is
    // why the expected text is dropped + "Pump 1".
    PressKey(box, Qt::Key_End);
    TypeKeys(box, QStringLiteral("Pump 1"));
    // The client area is grabbed while the edit box is still open, so the picture shows the typing
    // in place.
    const QImage typing = view->GetClientWidget()->grab().toImage();
    EXPECT_TRUE(typing.save(ShotPath("typing-in-place.png")));
    PressKey(box, Qt::Key_Return);
    AfxPumpMessages();
    EXPECT_FALSE(view->IsTextEditing());
    const CString typed = label->GetLabelText();
    // Return ended the editing and kept the text as exactly one undo step, checked on the next
    // line.
    EXPECT_EQ(dropped + L"Pump 1", typed);
    EXPECT_EQ(undoBefore + 1, model->GetUndoHistory()->GetUndoCount());

    // Escape drops what was typed.
    Mouse(view, QEvent::MouseButtonDblClick, inside, Qt::LeftButton);
    ASSERT_TRUE(view->IsTextEditing());
    TypeKeys(view->GetTextEditWnd()->GetWidget(), QStringLiteral("xyz"));
    PressKey(view->GetTextEditWnd()->GetWidget(), Qt::Key_Escape);
    // After Escape the label still has the text kept by Return, and the typed "xyz" is gone.
    EXPECT_EQ(typed, label->GetLabelText());

    // The Text dialog of the Properties submenu shows and sets the same text.
    view->ClearSelection();
    view->AddToSelection(label);
    // The script's step runs when the dialog opens. It checks the caption row shows the typed
    // text, sets a caption and a size of 14, and returns IDOK as if OK were pressed.
    CDialogScript steps;
    steps.Then(
        [&](CDialog& d)
        {
            EXPECT_EQ(typed, Text(d, FO_PROP_CAPTION));
            d.SetDlgItemText(FO_PROP_CAPTION, L"Feed pump");
            d.SetDlgItemText(FO_PROP_POINT_SIZE, L"14");
            EXPECT_TRUE(d.GetWidget()->grab().toImage().save(ShotPath("text-dialog.png")));
            return IDOK;
        });
    // 32873 is the Properties > Text... command, as the table in the shape-commands test lists it.
    Command(view, 32873);
    ASSERT_EQ(1u, steps.titles.size());
    EXPECT_EQ(CString(L"Text"), steps.titles[0]);
    EXPECT_EQ(CString(L"Feed pump"), label->GetLabelText());
    EXPECT_EQ(14, label->GetPointSize());
    // The caption and the point size, both changed in the dialog, count as a single step on top of
    // the typed one.
    EXPECT_EQ(undoBefore + 2, model->GetUndoHistory()->GetUndoCount());
    // Undo runs newest first: the first undo takes back the dialog's change, and the second takes
    // back the text typed in place.
    Command(view, ID_EDIT_UNDO);
    EXPECT_EQ(typed, label->GetLabelText());
    Command(view, ID_EDIT_UNDO);
    EXPECT_EQ(dropped, label->GetLabelText());
    Command(view, ID_EDIT_REDO);
    Command(view, ID_EDIT_REDO);
    EXPECT_EQ(CString(L"Feed pump"), label->GetLabelText());
    // messages records any message box shown while the script was active. Empty means nothing was
    // refused along the way.
    EXPECT_TRUE(steps.messages.empty());
}

TEST_F(CPropertyDialogsTest, AStaticTextsBoxFollowsItsTypedTextAndItsFont)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    auto* text = new CFOStaticShape;
    // The box starts 30 wide (50 to 80). The check below that its width grows past 30 shows the
    // box followed the longer text.
    CRect pos(50, 50, 80, 70);
    text->Create(pos, L"");
    text->SetObjectCaption(L"A");
    model->InsertShape(text);
    ASSERT_TRUE(view->StartTextEdit(text));
    view->GetTextEditWnd()->SetWindowText(L"A much longer static text");
    // FinishAllBox ends the in-place editing and writes the box's text into the shape's caption.
    view->FinishAllBox();
    EXPECT_EQ(CString(L"A much longer static text"), text->GetObjectCaption());
    const int typedWidth = text->GetSnapRect().Width();
    EXPECT_GT(typedWidth, 30) << "the box widened to the text";

    // Larger font (the format bar) widens it again, in the same undo step: one Undo takes back the
    // font and the wider box together.
    view->ClearSelection();
    view->AddToSelection(text);
    const CRect typedBox = text->GetSnapRect();
    const int undoBefore = model->GetUndoHistory()->GetUndoCount();
    // The test expects 32786 to raise the point size above the default 10, which the undo below
    // restores, and to widen the box in the same single step.
    Command(view, 32786);
    EXPECT_GT(text->GetPointSize(), 10);
    EXPECT_GT(text->GetSnapRect().Width(), typedWidth);
    EXPECT_EQ(undoBefore + 1, model->GetUndoHistory()->GetUndoCount());
    Command(view, ID_EDIT_UNDO);
    EXPECT_EQ(10, text->GetPointSize());
    // Undo brings back the exact box from before the font change, not just its width. This shows
    // the font and the resize were recorded together.
    EXPECT_EQ(typedBox, text->GetSnapRect());
    Command(view, ID_EDIT_REDO);
    EXPECT_GT(text->GetSnapRect().Width(), typedWidth);
}

TEST_F(CPropertyDialogsTest, ThePropertyManagerChangesThreeShapesInOneStepThatSurvivesSaving)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    CFOTypedShapeObList three;
    for (int i = 0; i < 3; ++i)
        three.AddTail(
            AddRect(model, CRect(40 + 80 * i, 40, 100 + 80 * i, 90), L"R" + CString(wchar_t(L'1' + i))));
    // Only the first shape gets a key, so the dialog showing "first" proves it opens on the first
    // selected shape's values.
    three.GetHead()->SetKeyId1(L"first");
    view->SelectShapes(three);
    ASSERT_TRUE(CommandEnabled(view, 32837));
    const int undoBefore = model->GetUndoHistory()->GetUndoCount();

    CDialogScript steps;
    // The colours queue answers the colour dialog that the fill button opens, so the dialog picks
    // green with no person involved.
    steps.colours.push_back(0x00FF00);
    steps.Then(
        [&](CDialog& d)
        {
            // The first shape's values; changed ones go to all three.
            EXPECT_EQ(CString(L"R1"), Text(d, FO_PROP_NAME));
            EXPECT_EQ(CString(L"first"), Text(d, FO_PROP_KEY1));
            d.SetDlgItemText(FO_PROP_KEY2, L"Quendrel.OpcDaServer.1");
            ClickButton(d, FO_PROP_FILL_COLOR);
            EXPECT_EQ(COLORREF(0x00FF00), ButtonColour(d, FO_PROP_FILL_COLOR));
            d.SetDlgItemText(FO_PROP_TOOLTIP, L"Tank level");
            d.CheckDlgButton(FO_PROP_ITALIC, BST_CHECKED);
            // Index 2 is picked for the horizontal alignment, and check() below expects the stored
            // value 2 on every shape.
            static_cast<CComboBox*>(d.GetDlgItem(FO_PROP_TEXT_HALIGN))->SetCurSel(2);
            EXPECT_TRUE(d.GetWidget()->grab().toImage().save(ShotPath("property-manager.png")));
            return IDOK;
        });
    Command(view, 32837);
    ASSERT_EQ(1u, steps.titles.size());
    EXPECT_EQ(CString(L"Property Editor"), steps.titles[0]);
    // colourStarts records the colour each colour dialog opened on. White here is the rectangles'
    // fill before the change.
    EXPECT_EQ((std::vector<COLORREF>{0xFFFFFF}), steps.colourStarts) << "the dialog opens on the fill colour";
    EXPECT_EQ(undoBefore + 1, model->GetUndoHistory()->GetUndoCount());
    const auto check = [&](bool changed)
    {
        for (CFODrawShape* shape : three)
        {
            CString tip;
            shape->GetPropStringValue(tip, FO_PROP_TOOLTIP);
            DWORD align = 0;
            shape->GetPropDWordValue(align, FO_PROP_TEXT_HALIGN);
            // The own server typed without quotes is kept in the quotes the players bind it by.
            EXPECT_EQ(changed ? CString(L"'Quendrel.OpcDaServer.1'") : CString(), shape->GetKeyId2());
            // The mask drops the high byte, so only the red, green and blue parts are compared.
            EXPECT_EQ(changed ? COLORREF(0x00FF00) : COLORREF(0xFFFFFF), shape->GetBkColor() & 0xFFFFFF)
                << shape->GetObjectName().ToUtf8();
            EXPECT_EQ(changed ? CString(L"Tank level") : CString(), tip);
            EXPECT_EQ(changed, bool(shape->GetItalic()));
            EXPECT_EQ(changed ? 2u : 0u, align);
        }
        // The names were not changed, so each keeps its own.
        EXPECT_EQ(CString(L"R2"), three.GetObject(1)->GetObjectName());
    };
    // The change, its undo and its redo are each checked on all three shapes, which shows the one
    // dialog made a single step covering all of them.
    check(true);
    Command(view, ID_EDIT_UNDO);
    check(false);
    Command(view, ID_EDIT_REDO);
    check(true);

    // Saved and reopened, the three keep the change.
    auto* doc = view->GetDocument();
    const CString path = Path("props.xdg");
    // The document is saved, closed and reopened from the file, so the values below come from the
    // saved data and not from memory.
    ASSERT_TRUE(doc->DoSave(path));
    doc->OnCloseDocument();
    AfxPumpMessages();
    CQYRDrawView* again = Open(&path);
    ASSERT_NE(again, nullptr);
    CFODataModel* reopened = again->GetCurrentModel();
    for (const wchar_t* name : {L"R1", L"R2", L"R3"})
    {
        CFODrawShape* shape = reopened->FindCompWithName(name);
        ASSERT_NE(shape, nullptr) << CString(name).ToUtf8();
        CString tip;
        shape->GetPropStringValue(tip, FO_PROP_TOOLTIP);
        EXPECT_EQ(CString(L"Tank level"), tip);
        EXPECT_EQ(CString(L"'Quendrel.OpcDaServer.1'"), shape->GetKeyId2());
        EXPECT_EQ(COLORREF(0x00FF00), shape->GetBkColor() & 0xFFFFFF);
        EXPECT_TRUE(shape->GetItalic());
    }
    // No value in this run was refused.
    EXPECT_TRUE(steps.messages.empty());
}

TEST_F(CPropertyDialogsTest, AValueThatDoesNotFitItsTypeIsRefusedAndTheShapeStaysAsItWas)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    CFODrawShape* shape = AddRect(model, CRect(100, 100, 200, 160), L"Tank");
    view->SelectShapes(List({shape}));
    const CRect rcBefore = shape->GetSnapRect();
    const int undoBefore = model->GetUndoHistory()->GetUndoCount();
    // Each row gives a command, the control to fill, the text to put there and the start of the
    // message it must cause. The commands are those the table in the shape-commands test names:
    // the property editor, Text..., Position and Size and Page Setting.
    const struct
    {
        UINT command;
        int control;
        const wchar_t* text;
        const wchar_t* message; // the start of the message
    } cases[] = {
        {32837, FO_PROP_POINT_SIZE, L"abc", L"Font size: please enter a whole number"},
        {32837, FO_PROP_LINE_WIDTH, L"-3", L"Line width: please enter a whole number"},
        {32837, FO_PROP_NAME, L"", L"Name may not be empty"},
        {32873, FO_PROP_POINT_SIZE, L"0", L"Font size: please enter a whole number"},
        {32877, CFOPositionDlg::IDC_WIDTH, L"-20", L"Width: please enter a whole number"},
        {32877, CFOPositionDlg::IDC_LEFT, L"-10000",
         L"Left: please enter a whole number between 0 and 99999."},
        {32877, CFOPositionDlg::IDC_TOP, L"1e9", L"Top: please enter a whole number between 0 and 99999."},
        {32877, CFOPositionDlg::IDC_HEIGHT, L"100001",
         L"Height: please enter a whole number between 1 and 100000."},
        {32880, CFOPageSetupDlg::IDC_PAGE_WIDTH, L"0", L"Width: please enter a whole number"},
    };
    for (const auto& c : cases)
    {
        CDialogScript steps;
        steps.Then(
            [&](CDialog& d)
            {
                // A good change beside the bad one is not taken either.
                if (d.GetDlgItem(FO_PROP_TOOLTIP))
                    d.SetDlgItemText(FO_PROP_TOOLTIP, L"changed");
                d.SetDlgItemText(c.control, c.text);
                return IDOK;
            });
        Command(view, c.command);
        ASSERT_EQ(1u, steps.messages.size()) << CString(c.text).ToUtf8();
        // Find returning 0 means the message begins with the expected text. Any further text after
        // it, such as a range, is not compared.
        EXPECT_EQ(0, steps.messages[0].Find(c.message)) << steps.messages[0].ToUtf8();
    }

    // A colour picked out of range is refused by the colour dialog; the button keeps its colour.
    const struct
    {
        UINT command;
        int button;
    } colours[] = {{32837, FO_PROP_FILL_COLOR},
                   {32875, FO_PROP_LINE_COLOR},
                   {32873, FO_PROP_FONT_COLOR},
                   {32880, CFOPageSetupDlg::IDC_BACK_COLOR}};
    for (const auto& c : colours)
    {
        CDialogScript steps;
        // This queued answer lies outside the colour range, so the colour dialog must refuse it
        // and show one message, and the button keeps the colour it had.
        steps.colours.push_back(0x01000000);
        steps.Then(
            [&](CDialog& d)
            {
                const COLORREF before = ButtonColour(d, c.button);
                // Each row's command opens the dialog that has this button: the property editor,
                // Line..., Text... and Page Setting.
                ClickButton(d, c.button);
                EXPECT_EQ(before, ButtonColour(d, c.button)) << c.button;
                return IDOK;
            });
        Command(view, c.command);
        ASSERT_EQ(1u, steps.messages.size()) << c.button;
        EXPECT_EQ(0, steps.messages[0].Find(L"0x01000000 is not a colour")) << steps.messages[0].ToUtf8();
    }

    // A font typed that this system does not have, or a size out of range, is refused by the font
    // chooser, which stays open; Cancel then leaves the text dialog as it was.
    {
        // Two steps run here. The first is the Text dialog. The second is the font chooser, which
        // the click on the face button opens inside the first step, so it runs nested within
        // ClickButton.
        CDialogScript steps;
        CString faceBefore;
        steps
            .Then(
                [&](CDialog& d)
                {
                    d.GetDlgItemText(FO_PROP_FACE_NAME, faceBefore);
                    ClickButton(d, FO_PROP_FACE_NAME);
                    CString face;
                    d.GetDlgItemText(FO_PROP_FACE_NAME, face);
                    // The chooser was cancelled, so the face row still shows what it did before
                    // the click.
                    EXPECT_EQ(faceBefore, face);
                    return IDOK;
                })
            .Then(
                [&](CDialog& f)
                {
                    f.SetDlgItemText(CFOFontDlg::IDC_FONT_FACE, L"No Such Face At All");
                    // OK with an unknown face raises one message and leaves the chooser open, so
                    // the same step can go on trying.
                    behaviourtest::Click(f, IDOK);
                    EXPECT_EQ(1u, steps.messages.size());
                    auto* faces = static_cast<CComboBox*>(f.GetDlgItem(CFOFontDlg::IDC_FONT_FACE));
                    EXPECT_GT(faces->GetCount(), 0);
                    // A face from the chooser's own list is taken so that only the size of 5000 is
                    // wrong on the second OK.
                    faces->SetCurSel(0);
                    f.SetDlgItemText(CFOFontDlg::IDC_FONT_SIZE, L"5000");
                    behaviourtest::Click(f, IDOK);
                    EXPECT_EQ(2u, steps.messages.size());
                    return IDCANCEL;
                });
        Command(view, 32873);
        ASSERT_EQ(2u, steps.messages.size());
        EXPECT_EQ(0, steps.messages[0].Find(L"Font: \"No Such Face At All\" is not a font of this system"))
            << steps.messages[0].ToUtf8();
        EXPECT_EQ(0, steps.messages[1].Find(L"Font size: please enter a whole number between 1 and 1000"))
            << steps.messages[1].ToUtf8();
        // The face read before the click shows the button was filled from the shape.
        EXPECT_FALSE(faceBefore.IsEmpty()) << "the font button shows the shape's font";
    }
    // After every refused case and both loops, the shape and the model are exactly as before: no
    // undo step, the same name, box and tooltip, and the page still 1000 by 1000 despite the
    // refused page width.
    EXPECT_EQ(undoBefore, model->GetUndoHistory()->GetUndoCount());
    EXPECT_EQ(CString(L"Tank"), shape->GetObjectName());
    EXPECT_EQ(rcBefore, shape->GetSnapRect());
    CString tip;
    EXPECT_FALSE(shape->GetPropStringValue(tip, FO_PROP_TOOLTIP) && !tip.IsEmpty());
    EXPECT_EQ(CSize(1000, 1000), model->GetCanvasSize());
}

// Position and Size takes every place the editor puts a shape: one the rectangle tool drew beside
// the page (a screen that lets points leave the page) opens with its place, an unchanged OK closes
// with no step and no modified mark, and a new place beside the page is one step, kept on saving.
// A place off the canvas is refused with the range the canvas gives, and the dialog stays open.
TEST_F(CPropertyDialogsTest, PositionAndSizeTakesAPlaceBesideThePageAndAnUnchangedOkCloses)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CDocument* doc = view->GetDocument();
    CFODataModel* model = view->GetCurrentModel();
    // A 640 by 480 page, with points allowed off the page, lets the drawn shape start right of x =
    // 640.
    model->SetCanvasSize(CSize(640, 480));
    model->SetPointLimitWithPage(FALSE);
    view->UpdateScrollBarSize();
    // The test expects 32823 to start the rectangle tool, so the drag from canvas (704, 40) to
    // (784, 100) draws one rectangle.
    Command(view, 32823);
    const CPoint from = view->CanvasToClient(CPoint(704, 40));
    const CPoint to = view->CanvasToClient(CPoint(784, 100));
    Drag(view, from, to);
    ASSERT_EQ(1, model->GetShapeCount());
    CFODrawShape* shape = model->GetShapes()->GetObject(0);
    const CRect drawn = shape->GetSnapRect();
    ASSERT_GT(drawn.left, 640) << "right of the page";
    shape->SetObjectName(L"Beside");
    const CString path = Path("beside.xdg");
    // Saving here clears the modified mark. The first dialog run can then prove that an unchanged
    // OK does not set it again.
    ASSERT_TRUE(doc->DoSave(path));
    ASSERT_FALSE(doc->IsModified());
    const int undo = model->GetUndoHistory()->GetUndoCount();
    ASSERT_TRUE(CommandEnabled(view, 32877));

    {
        CDialogScript steps;
        steps.Then(
            [&](CDialog& d)
            {
                CString left;
                left.Format(L"%d", int(drawn.left));
                EXPECT_EQ(left, Text(d, CFOPositionDlg::IDC_LEFT));
                // OK is clicked on the button itself rather than returned from the step, so the
                // test can check that the dialog actually closed.
                ClickButton(d, IDOK);
                EXPECT_FALSE(d.IsWindowVisible()) << "an unchanged OK closes";
                return IDCANCEL;
            });
        Command(view, 32877);
        EXPECT_TRUE(steps.messages.empty());
        EXPECT_EQ(drawn, shape->GetSnapRect());
        // No undo step and no modified mark: the unchanged place was not written back as an edit.
        EXPECT_EQ(undo, model->GetUndoHistory()->GetUndoCount());
        EXPECT_FALSE(doc->IsModified());
    }
    {
        CDialogScript steps;
        steps.Then(
            [&](CDialog& d)
            {
                // Off the canvas, either way: refused, the dialog stays on it.
                for (const QString& bad : {QStringLiteral("-10000"), QStringLiteral("1e9")})
                {
                    TypeOver(d, CFOPositionDlg::IDC_LEFT, bad);
                    ClickButton(d, IDOK);
                    EXPECT_TRUE(d.IsWindowVisible()) << bad.toStdString();
                }
                TypeOver(d, CFOPositionDlg::IDC_LEFT, QStringLiteral("900"));
                // The width is changed along with the left edge. The expected box is therefore 900
                // to 1020 (900 + 120), with the top and bottom of the drawn box kept.
                TypeOver(d, CFOPositionDlg::IDC_WIDTH, QStringLiteral("120"));
                ClickButton(d, IDOK);
                EXPECT_FALSE(d.IsWindowVisible());
                return IDCANCEL;
            });
        Command(view, 32877);
        // There is exactly one message per refused try and nothing from the good one.
        EXPECT_EQ((std::vector<CString>{L"Left: please enter a whole number between 0 and 99999.",
                                        L"Left: please enter a whole number between 0 and 99999."}),
                  steps.messages);
    }
    const CRect placed(900, drawn.top, 1020, drawn.bottom);
    EXPECT_EQ(placed, shape->GetSnapRect());
    EXPECT_EQ(undo + 1, model->GetUndoHistory()->GetUndoCount());
    EXPECT_TRUE(doc->IsModified());
    // The new place is one undo step, and undo returns the box to where the rectangle tool drew
    // it.
    Command(view, ID_EDIT_UNDO);
    EXPECT_EQ(drawn, shape->GetSnapRect());
    Command(view, ID_EDIT_REDO);
    EXPECT_EQ(placed, shape->GetSnapRect());

    ASSERT_TRUE(doc->DoSave(path));
    doc->OnCloseDocument();
    AfxPumpMessages();
    CQYRDrawView* again = Open(&path);
    ASSERT_NE(again, nullptr);
    // Found by the name set before the first save, the shape still has its place beside the page
    // after the reload.
    CFODrawShape* kept = again->GetCurrentModel()->FindCompWithName(L"Beside");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(placed, kept->GetSnapRect());
}

TEST_F(CPropertyDialogsTest, PositionLayerPageAndComponentsChangeTheScreen)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    CFODrawShape* a = AddRect(model, CRect(10, 10, 50, 50), L"A");
    CFODrawShape* b = AddRect(model, CRect(60, 10, 100, 50), L"B");
    view->SelectShapes(List({a}));
    const CSize page = model->GetCanvasSize();

    CDialogScript steps;
    steps.colours.push_back(0x302010);
    // The four steps answer, in order, the dialogs of the four commands run below: Position and
    // Size, Layer, Page Setting and Components.
    steps
        .Then(
            [](CDialog& d)
            {
                // A is at (10, 10, 50, 50), so the left row shows 10 and the width row 40. After
                // the left is set to 200 and the height to 80, the box is (200, 10, 240, 90).
                EXPECT_EQ(CString(L"10"), Text(d, CFOPositionDlg::IDC_LEFT));
                EXPECT_EQ(CString(L"40"), Text(d, CFOPositionDlg::IDC_WIDTH));
                d.SetDlgItemText(CFOPositionDlg::IDC_LEFT, L"200");
                d.SetDlgItemText(CFOPositionDlg::IDC_HEIGHT, L"80");
                return IDOK;
            })
        .Then(
            [](CDialog& d)
            {
                d.CheckDlgButton(CFOLayerDlg::IDC_TO_FRONT, BST_UNCHECKED);
                d.CheckDlgButton(CFOLayerDlg::IDC_TO_FRONT + 0, BST_CHECKED);
                return IDOK;
            })
        .Then(
            [](CDialog& d)
            {
                d.SetDlgItemText(CFOPageSetupDlg::IDC_PAGE_WIDTH, L"1280");
                d.SetDlgItemText(CFOPageSetupDlg::IDC_PAGE_HEIGHT, L"800");
                // The back colour button takes 0x302010 from the colours queue, and the page's
                // background is checked against it below.
                ClickButton(d, CFOPageSetupDlg::IDC_BACK_COLOR);
                return IDOK;
            })
        .Then(
            [](CDialog& d)
            {
                auto* list = static_cast<CListBox*>(d.GetDlgItem(CFOComponentsDlg::IDC_SHAPE_LIST));
                // The list opens with the current selection, A alone, chosen.
                EXPECT_EQ(1, list->GetSelCount()) << "the selection is chosen";
                // SetSel with -1 clears every row of the multi-select list. Only the row whose
                // text starts with "B (" is then chosen.
                list->SetSel(-1, FALSE);
                for (int i = 0; i < list->GetCount(); ++i)
                {
                    CString line;
                    list->GetText(i, line);
                    if (line.Find(L"B (") == 0)
                        list->SetSel(i, TRUE);
                }
                return IDOK;
            });
    Command(view, 32877);
    EXPECT_EQ(CRect(200, 10, 240, 90), a->GetSnapRect());
    Command(view, 32879);
    // Bringing to front moves A to the last index of the shape list.
    EXPECT_EQ(a, model->GetShapes()->GetObject(model->GetShapeCount() - 1)) << "brought to front";
    Command(view, 32880);
    EXPECT_EQ(CSize(1280, 800), model->GetCanvasSize());
    EXPECT_EQ(COLORREF(0x302010), model->GetBkColor());
    Command(view, 32881);
    ASSERT_EQ(1, view->GetSelectCount());
    // The Components dialog replaced the selection with B alone.
    EXPECT_EQ(b, view->GetFirstSelectShape());
    EXPECT_EQ((std::vector<CString>{L"Position and Size", L"Layer", L"Page Setting", L"Components"}),
              steps.titles);
    // The page, the order and the move are one undo step each.
    Command(view, ID_EDIT_UNDO);
    // The first undo takes back the page setting. The two after it take back the layer order and
    // then the move, which restores A's box.
    EXPECT_EQ(page, model->GetCanvasSize());
    Command(view, ID_EDIT_UNDO);
    Command(view, ID_EDIT_UNDO);
    EXPECT_EQ(CRect(10, 10, 50, 50), a->GetSnapRect());
    EXPECT_TRUE(steps.messages.empty());
}

TEST_F(CPropertyDialogsTest, TextBulletsChangeOneShapeOrTheWholeSelection)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    // With no shapes on the screen, 32785 is disabled.
    EXPECT_FALSE(CommandEnabled(view, 32785)) << "an empty screen";
    CFODrawShape* a = AddRect(model, CRect(10, 10, 50, 50), L"A");
    CFODrawShape* b = AddRect(model, CRect(60, 10, 100, 50), L"B");
    // Nothing selected: there is nothing to set bullets on, so the command is greyed and opens nothing.
    EXPECT_FALSE(CommandEnabled(view, 32785)) << "shapes, none selected";
    const int undoBefore = model->GetUndoHistory()->GetUndoCount();
    CDialogScript steps;
    Command(view, 32785);
    // A disabled command runs no dialog, so the script records no title.
    EXPECT_TRUE(steps.titles.empty());
    // choose builds a step that picks the given bullet type by its text and clicks the colour
    // button. That button takes the next colour in the queue: blue for the first dialog, red for
    // the second.
    const auto choose = [](const wchar_t* type)
    {
        return [type](CDialog& d)
        {
            EXPECT_TRUE(Choose(d, FO_PROP_BULLET_TYPE, type)) << CString(type).ToUtf8();
            ClickButton(d, FO_PROP_BULLET_COLOR);
            return IDOK;
        };
    };
    steps.colours = {0x0000FF, 0xFF0000};
    steps.Then(choose(L"Bullet")).Then(choose(L"Number"));
    view->SelectShapes(List({a}));
    EXPECT_TRUE(CommandEnabled(view, 32785));
    Command(view, 32785);
    DWORD type = 0;
    EXPECT_TRUE(a->GetPropDWordValue(type, FO_PROP_BULLET_TYPE));
    // The "Bullet" entry is stored as 1. B was not selected, so it has no bullet property at all.
    EXPECT_EQ(1u, type);
    EXPECT_FALSE(b->GetPropDWordValue(type, FO_PROP_BULLET_TYPE));
    view->SelectShapes(List({a, b}));
    Command(view, 32785);
    for (CFODrawShape* shape : {a, b})
    {
        COLORREF cr = 0;
        EXPECT_TRUE(shape->GetPropDWordValue(type, FO_PROP_BULLET_TYPE));
        // The second dialog, run on both shapes, set "Number", stored as 4, and red on each of
        // them.
        EXPECT_EQ(4u, type);
        EXPECT_TRUE(shape->GetPropColorValue(cr, FO_PROP_BULLET_COLOR));
        EXPECT_EQ(COLORREF(0xFF0000), cr);
    }
    EXPECT_EQ((std::vector<CString>{L"Text Bullet", L"Text Bullet"}), steps.titles);
    // Each dialog is one undo step, even the one that changed two shapes.
    EXPECT_EQ(undoBefore + 2, model->GetUndoHistory()->GetUndoCount());
}

TEST_F(CPropertyDialogsTest, TheShapeCommandsOpenTheirDialogOrAreDisabledForPlainCompositeAndNoSelection)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    CFODrawShape* plain = AddRect(model, CRect(10, 10, 50, 50), L"Plain");
    view->SelectShapes(List(
        {AddRect(model, CRect(100, 10, 140, 50), L"C1"), AddRect(model, CRect(150, 10, 190, 50), L"C2")}));
    // Grouping C1 and C2 leaves the selection on the new composite. The selection holds one shape,
    // and it is not the plain one.
    view->GroupSelection();
    CFODrawShape* composite = view->GetFirstSelectShape();
    ASSERT_NE(composite, plain);
    ASSERT_EQ(1, view->GetSelectCount());

    // What opens for a plain shape, a composite and no selection; "-" is a disabled command.
    const struct
    {
        UINT command;
        const wchar_t* name;
        // These three are the dialog titles expected for a plain shape, for the composite and with
        // nothing selected, in that order.
        const wchar_t* opens[3];
    } table[] = {
        {32873, L"Properties > Text...", {L"Text", L"Text", L"-"}},
        {32875, L"Properties > Line...", {L"Line", L"Line", L"-"}},
        {32876, L"Properties > Fill...", {L"Fill", L"Fill", L"-"}},
        {32877, L"Properties > Position and Size", {L"Position and Size", L"Position and Size", L"-"}},
        {32819, L"Properties > State...", {L"-", L"Assign New State", L"-"}},
        {41031, L"Properties > Custom...", {L"Property Editor", L"Property Editor", L"-"}},
        // A group's parts draw their own shadows: the group has none to set.
        {32874, L"Properties > Protection...", {L"Protection", L"Protection", L"-"}},
        {32878, L"Properties > Shadow...", {L"Shadow", L"-", L"-"}},
        {41137, L"Event Link...", {L"Event Setting", L"Event Setting", L"-"}},
        {32879, L"Layer...", {L"Layer", L"Layer", L"-"}},
        {32880, L"Page Setting...", {L"Page Setting", L"Page Setting", L"Page Setting"}},
        {32881, L"Components...", {L"Components", L"Components", L"Components"}},
        {32837, L"Property Editor...", {L"Property Editor", L"Property Editor", L"-"}},
        {32831, L"Multiple States Building Tool...", {L"-", L"Multiple State Building Tool", L"-"}},
    };
    // The entries match opens column by column. A null entry means nothing is selected.
    CFODrawShape* const selections[3] = {plain, composite, nullptr};

    // The context menu of a right click on each: its items greyed as the table says (the property
    // editor is not on it).
    for (int i = 0; i < 3; ++i)
    {
        view->ClearSelection();
        if (selections[i])
            view->AddToSelection(selections[i]);
        // A point inside the chosen shape is right-clicked, or canvas (600, 500) when nothing is
        // selected.
        const CPoint at = selections[i] ? view->CanvasToClient(selections[i]->GetSnapRect().CenterPoint())
                                        : view->CanvasToClient(CPoint(600, 500));
        std::map<UINT, bool> offered;
        // read walks the menu and its submenus recursively and records, for each command id,
        // whether the item is enabled. Submenus are tested first; an id of 0 is skipped.
        std::function<void(HMENU)> read = [&](HMENU hMenu)
        {
            for (int pos = 0; pos < ::GetMenuItemCount(hMenu); ++pos)
                if (HMENU sub = ::GetSubMenu(hMenu, pos))
                    read(sub);
                else if (UINT id = ::GetMenuItemID(hMenu, pos); id != 0)
                    offered[id] = !(::GetMenuState(hMenu, UINT(pos), MF_BYPOSITION) & MF_GRAYED);
        };
        {
            // The hook sees the popup menu as it opens and reads it. The block ends the hook right
            // after the right click.
            CModalHookScope menu(
                [&](const AfxModalRequest& r)
                {
                    if (r.kind == AfxModalKind::PopupMenu)
                        read(r.hMenu);
                    return 0;
                });
            Mouse(view, QEvent::MouseButtonPress, at, Qt::RightButton);
        }
        ASSERT_FALSE(offered.empty()) << i;
        // Only commands that appear on the menu are compared with the table. A disabled command is
        // one whose cell is "-".
        for (const auto& row : table)
            if (offered.count(row.command))
            {
                EXPECT_EQ(CString(row.opens[i]) != L"-", offered[row.command])
                    << CString(row.name).ToUtf8() << " " << i;
            }
        // The property editor's command is not on the context menu in any of the three cases.
        EXPECT_EQ(0u, offered.count(32837));
    }
    // The table of outcomes is printed as the test runs, one row per command.
    std::printf("%-36s | %-20s | %-28s | %s\n", "command", "plain shape", "composite", "no selection");
    for (const auto& row : table)
    {
        CString cells[3];
        for (int i = 0; i < 3; ++i)
        {
            view->ClearSelection();
            if (selections[i])
                view->AddToSelection(selections[i]);
            CString opened = L"-";
            // The command is run only when enabled. If it is enabled but opens no dialog, the cell
            // is "(nothing)", which matches no entry in the table.
            if (CommandEnabled(view, row.command))
            {
                CDialogScript steps;
                Command(view, row.command);
                opened = steps.titles.empty() ? CString(L"(nothing)") : steps.titles[0];
            }
            cells[i] = opened;
            EXPECT_EQ(CString(row.opens[i]), opened) << CString(row.name).ToUtf8() << " " << i;
        }
        std::printf("%-36s | %-20s | %-28s | %s\n", CString(row.name).ToUtf8().c_str(),
                    cells[0].ToUtf8().c_str(), cells[1].ToUtf8().c_str(), cells[2].ToUtf8().c_str());
    }
}

TEST_F(CPropertyDialogsTest,
       CustomOnSeveralShapesShowsColourButtonsNamedChoicesAndTheFontAndSetsThemInOneStep)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    auto* text = new CFOStaticShape;
    CRect pos(50, 50, 80, 70);
    text->Create(pos, L"");
    text->SetObjectCaption(L"Feed pump running");
    text->SetObjectName(L"T1");
    // A weight of 700, event type 5 and cursor 2 are expected to show as "Bold", "Open page..."
    // and "CROSS" in the dialog.
    text->SetWeight(700);
    text->SetBkColor(0x336699);
    text->SetEventType(5);
    text->PutPropIntValue(FO_PROP_CURSOR_TYPE, 2);
    model->InsertShape(text);
    CFODrawShape* rect = AddRect(model, CRect(200, 50, 260, 100), L"R1");
    // The static text comes first in the selection, so the dialog shows its values rather than the
    // rectangle's.
    view->SelectShapes(List({text, rect}));
    ASSERT_TRUE(CommandEnabled(view, 41031)) << "Custom... serves a selection of several shapes";
    const int undoBefore = model->GetUndoHistory()->GetUndoCount();
    const CRect textBefore = text->GetSnapRect();

    struct Look
    {
        int brush;
        COLORREF fill;
        int event;
        int cursor;
        CString face;
        int size;
        int weight;
        BOOL italic;
    };
    // lookOf takes a snapshot of the values the dialog can change, so the shapes can be compared
    // before and after.
    const auto lookOf = [](CFODrawShape* shape)
    {
        Look l{shape->GetBrushType(), shape->GetBkColor(), 0, 0, shape->GetFaceName(), shape->GetPointSize(),
               shape->GetWeight(),    shape->GetItalic()};
        shape->GetPropIntValue(l.event, FO_PROP_EVENT_TYPE);
        shape->GetPropIntValue(l.cursor, FO_PROP_CURSOR_TYPE);
        return l;
    };
    // The shapes' values are kept before the dialog runs, for the check after undo.
    std::vector<Look> before;
    for (CFODrawShape* shape : {static_cast<CFODrawShape*>(text), rect})
        before.push_back(lookOf(shape));
    CDialogScript steps;
    steps.colours.push_back(0x00A000);
    CString chosenFace;
    steps
        .Then(
            [&](CDialog& d)
            {
                // The first shape's values, by name.
                EXPECT_EQ(COLORREF(0x336699), ButtonColour(d, FO_PROP_FILL_COLOR));
                EXPECT_EQ(CString(L"Bold"), Chosen(d, FO_PROP_WEIGHT));
                EXPECT_EQ(CString(L"Open page..."), Chosen(d, FO_PROP_EVENT_TYPE));
                EXPECT_EQ(CString(L"CROSS"), Chosen(d, FO_PROP_CURSOR_TYPE));
                EXPECT_EQ(CString(L"Left"), Chosen(d, FO_PROP_TEXT_HALIGN)) << "a label's text starts left";
                EXPECT_EQ(CString(L"Top"), Chosen(d, FO_PROP_TEXT_VALIGN));
                // The face row shows the default face name.
                EXPECT_EQ(CFOPropEditDlg::DefaultFaceName(), Text(d, FO_PROP_FACE_NAME));
                EXPECT_TRUE(d.GetWidget()->grab().toImage().save(ShotPath("property-editor-choices.png")));
                EXPECT_TRUE(Choose(d, FO_PROP_BRUSH_TYPE, L"Solid"));
                EXPECT_TRUE(Choose(d, FO_PROP_EVENT_TYPE, L"Exit Application."));
                EXPECT_TRUE(Choose(d, FO_PROP_CURSOR_TYPE, L"ROUND"));
                ClickButton(d, FO_PROP_FILL_COLOR);
                EXPECT_EQ(COLORREF(0x00A000), ButtonColour(d, FO_PROP_FILL_COLOR));
                // The font chooser fills the font, size, weight and italic rows.
                ClickButton(d, FO_PROP_FACE_NAME);
                EXPECT_EQ(chosenFace, Text(d, FO_PROP_FACE_NAME));
                EXPECT_EQ(CString(L"28"), Text(d, FO_PROP_POINT_SIZE));
                EXPECT_EQ(CString(L"Light"), Chosen(d, FO_PROP_WEIGHT));
                EXPECT_EQ(UINT(BST_CHECKED), d.IsDlgButtonChecked(FO_PROP_ITALIC));
                EXPECT_TRUE(d.GetWidget()->grab().toImage().save(ShotPath("property-editor-font.png")));
                return IDOK;
            })
        .Then(
            [&](CDialog& f)
            {
                // The chooser opens on the first shape's font: the default face, size 10 and
                // weight Bold.
                EXPECT_EQ(CFOPropEditDlg::DefaultFaceName(), Text(f, CFOFontDlg::IDC_FONT_FACE));
                EXPECT_EQ(CString(L"10"), Text(f, CFOFontDlg::IDC_FONT_SIZE));
                EXPECT_EQ(CString(L"Bold"), Chosen(f, CFOFontDlg::IDC_FONT_WEIGHT));
                auto* faces = static_cast<CComboBox*>(f.GetDlgItem(CFOFontDlg::IDC_FONT_FACE));
                EXPECT_GT(faces->GetCount(), 0);
                // Another face of this system than the default, whichever it is.
                int pick = 0;
                CString face;
                faces->GetLBText(0, face);
                // The first face in the list is taken unless it is the default and there is
                // another. This way the chosen face differs from the default whenever the system
                // has two faces.
                if (face == CFOPropEditDlg::DefaultFaceName() && faces->GetCount() > 1)
                    pick = 1;
                faces->SetCurSel(pick);
                faces->GetLBText(pick, chosenFace);
                f.SetDlgItemText(CFOFontDlg::IDC_FONT_SIZE, L"28");
                EXPECT_TRUE(Choose(f, CFOFontDlg::IDC_FONT_WEIGHT, L"Light"));
                f.CheckDlgButton(CFOFontDlg::IDC_FONT_ITALIC, BST_CHECKED);
                EXPECT_TRUE(f.GetWidget()->grab().toImage().save(ShotPath("font-chooser.png")));
                return IDOK;
            });
    Command(view, 41031);
    // The Property Editor title comes first, then Font, in the order the two dialogs opened.
    EXPECT_EQ((std::vector<CString>{L"Property Editor", L"Font"}), steps.titles);
    EXPECT_TRUE(steps.messages.empty());
    const auto check = [&](bool changed)
    {
        int i = 0;
        for (CFODrawShape* shape : {static_cast<CFODrawShape*>(text), rect})
        {
            SCOPED_TRACE(shape->GetObjectName().ToUtf8());
            const Look now = lookOf(shape);
            const Look& want =
                changed ? Look{1, 0x00A000, 19, 4, chosenFace, 28, 300, TRUE} : before[size_t(i)];
            EXPECT_EQ(want.brush, now.brush);
            EXPECT_EQ(want.fill, now.fill);
            EXPECT_EQ(want.event, now.event);
            EXPECT_EQ(want.cursor, now.cursor);
            EXPECT_EQ(want.face, now.face);
            EXPECT_EQ(want.size, now.size);
            EXPECT_EQ(want.weight, now.weight);
            EXPECT_EQ(want.italic, now.italic);
            ++i;
        }
    };
    check(true);
    EXPECT_GT(text->GetSnapRect().Width(), textBefore.Width()) << "the larger font widened the label's box";
    EXPECT_EQ(undoBefore + 1, model->GetUndoHistory()->GetUndoCount());
    // One Undo takes the font and the wider box back together.
    Command(view, ID_EDIT_UNDO);
    // One undo brings back both the box and every value, so the font change and the widening were
    // a single step.
    EXPECT_EQ(textBefore, text->GetSnapRect());
    check(false);
}

TEST_F(CPropertyDialogsTest, TextAlignmentsDrawWhereTheyAreSet)
{
    // The dark pixels of a shape's caption, drawn alone on white.
    const auto inkBox = [](CFODrawShape* shape)
    {
        // The image is the same 200 by 100 as the shape's box. Ink near an edge therefore shows
        // the caption was placed against that edge.
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The device context is scoped so that drawing ends before the pixels are read.
            CImageDC dc(image);
            shape->OnDraw(&dc);
        }
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        return ink;
    };
    auto* shape = new CFORectShape;
    CFOShapePtr<CFODrawShape> keep(shape);
    CRect rc(0, 0, 200, 100);
    shape->Create(rc, L"");
    shape->SetObjectCaption(L"Ab");
    shape->SetNullPen(TRUE);
    // The pen is off and the brush type is 0, so the checks below can take the dark box to be the
    // caption alone.
    shape->SetBrushType(0);
    shape->SetPointSize(12);
    const QRect centred = inkBox(shape);
    ASSERT_FALSE(centred.isEmpty());
    EXPECT_GT(centred.left(), 50) << "unset, a caption is centred";
    EXPECT_GT(centred.top(), 20);
    // Left and Top as the property editor and the format bar set them (unsigned values).
    const struct
    {
        DWORD h, v;
        bool left, top, right, bottom;
    } cases[] = {
        {0, 0, true, true, false, false}, {2, 2, false, false, true, true}, {0, 2, true, false, false, true}};
    for (const auto& c : cases)
    {
        shape->PutPropDWordValue(FO_PROP_TEXT_HALIGN, c.h);
        shape->PutPropDWordValue(FO_PROP_TEXT_VALIGN, c.v);
        const QRect ink = inkBox(shape);
        SCOPED_TRACE(testing::Message() << c.h << "," << c.v);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_EQ(c.left, ink.left() < 20);
        EXPECT_EQ(c.top, ink.top() < 20);
        EXPECT_EQ(c.right, ink.right() > 180);
        EXPECT_EQ(c.bottom, ink.bottom() > 80);
    }

    // On a screen, the format bar's alignment buttons show what the text draws and set it.
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODrawShape* plain = AddRect(view->GetCurrentModel(), CRect(10, 10, 210, 110), L"Plain");
    plain->SetObjectCaption(L"Ab");
    view->SelectShapes(List({plain}));
    const auto checked = [&](UINT nID)
    {
        // The probe records what the update handler sets the check to. It stays at -1 when
        // SetCheck is never called, and the lambda returns true only for a check of 1.
        struct CProbeUI : CCmdUI
        {
            int check = -1;
            void SetCheck(int n) override { check = n; }
        } probe;
        probe.m_nID = nID;
        // DoUpdate runs the view's update handler for this id, as the format bar's button state is
        // refreshed.
        probe.DoUpdate(view, TRUE);
        return probe.check == 1;
    };
    constexpr UINT kLeft = 32782, kCentre = 32783, kTop = 32820, kMiddle = 32822;
    EXPECT_FALSE(checked(kLeft));
    // A plain rectangle starts centred across and in the middle down, so Left is not checked.
    EXPECT_TRUE(checked(kCentre));
    EXPECT_TRUE(checked(kMiddle));
    Command(view, kLeft);
    Command(view, kTop);
    EXPECT_TRUE(checked(kLeft));
    EXPECT_TRUE(checked(kTop));
    EXPECT_FALSE(checked(kCentre));
    // After the Left and Top commands, the caption drawn by the shape sits near the top-left
    // corner.
    const QRect ink = inkBox(plain);
    EXPECT_LT(ink.left(), 30);
    EXPECT_LT(ink.top(), 30);
}

TEST_F(CPropertyDialogsTest, CustomIsDisabledWhereItWouldDoNothing)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    CFODrawShape* a = AddRect(model, CRect(10, 10, 50, 50), L"A");
    CFODrawShape* b = AddRect(model, CRect(60, 10, 100, 50), L"B");
    CRect rc(200, 200, 400, 300);
    // This creates the shape of type 615. The test table names it a chart, and the Custom command
    // treats it apart from plain shapes.
    CFODrawShape* chart = model->DoCreateShapeByType(615, rc, CString());
    ASSERT_NE(chart, nullptr);
    model->InsertShape(chart);
    chart->Release();
    const struct
    {
        const char* what;
        std::vector<CFODrawShape*> selection;
        bool design;
        bool enabled;
    } cases[] = {
        {"nothing selected", {}, true, false},
        {"one shape", {a}, true, true},
        {"two shapes", {a, b}, true, true},
        {"a chart", {chart}, true, true},
        {"one shape in test mode", {a}, false, false},
        {"two shapes in test mode", {a, b}, false, false},
        // The chart's line dialog serves in test mode too.
        {"a chart in test mode", {chart}, false, true},
    };
    for (const auto& c : cases)
    {
        // Design mode is switched for each case. Off means the test mode, in which Custom stays
        // available only for the chart.
        model->SetDesignMode(c.design ? TRUE : FALSE);
        view->ClearSelection();
        for (CFODrawShape* shape : c.selection)
            view->AddToSelection(shape);
        EXPECT_EQ(c.enabled, bool(CommandEnabled(view, 41031))) << c.what;
    }
    // Design mode is switched back on, so the screen is left as the other tests expect to find it.
    model->SetDesignMode(TRUE);
}

TEST_F(CPropertyDialogsTest, TheLineDialogSetsTheArrowHeadsInOneStepThatSurvivesSaving)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetCurrentModel();
    auto* line = new CFOLineShape;
    const POINT pts[2] = {{100, 200}, {300, 200}};
    line->Create(pts, 2);
    line->SetObjectName(L"Feed");
    model->InsertShape(line);
    CFODrawShape* rect = AddRect(model, CRect(400, 100, 480, 160), L"Tank");
    // Only the line is selected, so the Line dialog opens on its values and its arrow rows are
    // enabled.
    view->SelectShapes(List({line}));
    const int undoBefore = model->GetUndoHistory()->GetUndoCount();

    CDialogScript steps;
    steps.Then(
        [&](CDialog& d)
        {
            for (const int id : {FO_PROP_START_ARROW, FO_PROP_END_ARROW, FO_PROP_ARROW_SIZE})
                EXPECT_TRUE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
            EXPECT_EQ(CString(L"None"), Chosen(d, FO_PROP_START_ARROW));
            EXPECT_EQ(CString(L"None"), Chosen(d, FO_PROP_END_ARROW));
            // A new line has no heads and a head size of 8, with a line width of 1, as the plain
            // vector below records.
            EXPECT_EQ(CString(L"8"), Text(d, FO_PROP_ARROW_SIZE));
            EXPECT_TRUE(PickRow(d, FO_PROP_START_ARROW, QStringLiteral("Triangle")));
            EXPECT_TRUE(PickRow(d, FO_PROP_END_ARROW, QStringLiteral("Long arrow")));
            TypeOver(d, FO_PROP_LINE_WIDTH, QStringLiteral("8"));
            // A size out of range is refused and the dialog stays open on it.
            TypeOver(d, FO_PROP_ARROW_SIZE, QStringLiteral("0"));
            ClickButton(d, IDOK);
            EXPECT_TRUE(::IsWindow(d.m_hWnd));
            TypeOver(d, FO_PROP_ARROW_SIZE, QStringLiteral("12"));
            EXPECT_TRUE(d.GetWidget()->grab().toImage().save(ShotPath("line-arrows.png")));
            // The dialog's one OK applied the heads, the size of 12 and the width of 8 together as
            // one undo step.
            return IDOK;
        });
    Command(view, 32875);
    ASSERT_EQ(1u, steps.titles.size());
    EXPECT_EQ((std::vector<CString>{L"Arrow size: please enter a whole number between 1 and 200."}),
              steps.messages);
    EXPECT_EQ(undoBefore + 1, model->GetUndoHistory()->GetUndoCount());
    const auto arrows = [](const CFOLineShape* l) {
        return std::vector<int>{l->GetStartArrow(), l->GetEndArrow(), l->GetArrowSize(), l->GetLineWidth()};
    };
    // The row picked as "Long arrow" is stored as FO_ARROW_STANDARD.
    const std::vector<int> set = {CFOLineShape::FO_ARROW_TRIANGLE, CFOLineShape::FO_ARROW_STANDARD, 12, 8};
    const std::vector<int> plain = {CFOLineShape::FO_ARROW_NONE, CFOLineShape::FO_ARROW_NONE, 8, 1};
    EXPECT_EQ(set, arrows(line));
    Command(view, ID_EDIT_UNDO);
    EXPECT_EQ(plain, arrows(line));
    Command(view, ID_EDIT_REDO);
    EXPECT_EQ(set, arrows(line));
    // The heads' size follows the width: a line 8 wide draws them larger than their size.
    EXPECT_GT(line->GetArrowDrawSize(), 12 + 8);

    // A rectangle has no line ends: its arrow rows are greyed and it is given none.
    view->SelectShapes(List({rect}));
    CDialogScript rectSteps;
    rectSteps.Then(
        [&](CDialog& d)
        {
            // For a rectangle the arrow rows are disabled and the size row is blank.
            for (const int id : {FO_PROP_START_ARROW, FO_PROP_END_ARROW, FO_PROP_ARROW_SIZE})
                EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
            EXPECT_EQ(CString(), Text(d, FO_PROP_ARROW_SIZE));
            TypeOver(d, FO_PROP_LINE_WIDTH, QStringLiteral("3"));
            return IDOK;
        });
    Command(view, 32875);
    EXPECT_EQ(3, rect->GetLineWidth());
    FO_VALUE none;
    // Changing the rectangle's width gave it none of the three arrow properties.
    for (const int id : {FO_PROP_START_ARROW, FO_PROP_END_ARROW, FO_PROP_ARROW_SIZE})
        EXPECT_FALSE(rect->GetPropValue(none, id)) << id;
    EXPECT_TRUE(rectSteps.messages.empty());

    // Saved and opened again, the line keeps its heads.
    auto* doc = view->GetDocument();
    const CString path = Path("arrows.xdg");
    ASSERT_TRUE(doc->DoSave(path));
    doc->OnCloseDocument();
    AfxPumpMessages();
    CQYRDrawView* again = Open(&path);
    ASSERT_NE(again, nullptr);
    auto* reopened = dynamic_cast<CFOLineShape*>(again->GetCurrentModel()->FindCompWithName(L"Feed"));
    ASSERT_NE(reopened, nullptr);
    // After the save and reopen, the line found by its name still has the heads, the size and the
    // width that were set.
    EXPECT_EQ(set, arrows(reopened));
}
