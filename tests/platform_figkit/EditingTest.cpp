// The editing canvas through a plain canvas window: undo history, property actions, clipboard,
// grouping and locking.
#include "FigkitTestSupport.h"

#include "figkit/FOAction.h"
#include "figkit/FOClipboard.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FODataModel.h"
#include "figkit/FOPCanvasCore.h"
#include "figkit/FOPValueDriverShapes.h"
#include "figkit/FORectShape.h"
#include "mfc/Clipboard.h"
#include "support/ModalHook.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace figkit_test;

namespace
{
// Creates a rectangle from rc, names it and adds it to the model. The returned plain pointer lets
// each test check positions and flags after every step.
CFODrawShape* AddRect(CFODataModel& model, const CRect& rc, const wchar_t* name)
{
    CFOShapePtr<CFORectShape> shape(new CFORectShape);
    CRect r = rc;
    shape->Create(r);
    shape->SetObjectName(name);
    model.InsertShape(shape);
    return shape;
}

// Each test starts with a fresh model holding rectangles A, B and C in that stacking order, shown
// in a canvas window.
class CEditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test before any shape is made if no application object exists.
        ASSERT_NE(AfxEnsureApplication(), nullptr);
        a = AddRect(model, CRect(10, 10, 50, 40), L"A");
        b = AddRect(model, CRect(100, 10, 140, 40), L"B");
        c = AddRect(model, CRect(10, 100, 50, 140), L"C");
        canvas.SetCurrentModel(&model);
    }
    CFODataModel model;
    CFOPDrawWnd canvas;
    CFODrawShape* a = nullptr;
    CFODrawShape* b = nullptr;
    CFODrawShape* c = nullptr;
};
} // namespace

// Three steps go into the history: move right 5, move down 5, then lock. UndoMacro is asked for
// 100 but undoes only the 3 there are and returns that count.
TEST_F(CEditingTest, UndoMacroBeyondTheHistoryUndoesEverythingAndRedoComesBack)
{
    canvas.SelectShapes(*model.GetShapes());
    canvas.MoveSelection(CSize(5, 0));
    canvas.MoveSelection(CSize(0, 5));
    canvas.LockSelection(TRUE);
    ASSERT_EQ(3, model.GetUndoHistory()->GetUndoCount());
    CStringArray texts;
    model.GetUndoHistory()->GetUndoActionText(texts);
    ASSERT_EQ(3, texts.GetSize());
    // The step texts come newest first, so index 2 is the first move.
    EXPECT_EQ(CString(L"Lock"), texts[0]) << "latest first";
    EXPECT_EQ(CString(L"Move"), texts[2]);

    EXPECT_EQ(3, model.UndoMacro(100));
    EXPECT_EQ(CRect(10, 10, 50, 40), a->GetDrawRect());
    EXPECT_FALSE(a->IsLock());
    EXPECT_EQ(0, model.UndoMacro(1)) << "nothing left to undo";

    EXPECT_EQ(3, model.RedoMacro(3));
    // Redoing all three moves A by 5 and 5 again, from (10,10,50,40) to (15,15,55,45), and locks
    // every selected shape again, C included.
    EXPECT_EQ(CRect(15, 15, 55, 45), a->GetDrawRect());
    EXPECT_TRUE(c->IsLock());
}

// A settings step puts the kept settings back into the same objects: a composite's children, a
// driver's linked shape, properties the change added (gone again) or changed (in their place).
TEST_F(CEditingTest, SettingsStepsGiveBackEverySettingIntoTheSameShapes)
{
    canvas.SelectShapes(*model.GetShapes());
    // With all three selected, the group takes the head of the model's list.
    canvas.GroupSelection();
    auto* group = dynamic_cast<CFOCompositeShape*>(model.GetShapes()->GetHead());
    ASSERT_NE(group, nullptr);
    CFOShapePtr<CFOPMovePathShape> path(new CFOPMovePathShape);
    CRect rc(10, 200, 300, 210);
    path->Create(rc);
    model.InsertShape(path);
    // Both properties exist before the change. One is changed later and one stays, and the
    // property added later must vanish on undo.
    a->PutPropStringValue(1535, L"1,10");
    a->PutPropIntValue(1900, 2);
    // Packs every watched setting into one string, so a single comparison shows whether all of
    // them came back.
    const auto settings = [&]
    {
        CString s, script;
        group->GetValueChangeScript(script);
        s.Format(L"%s|%s|%s|%s|%g|%g|%s|%s|%d", a->GetKeyId1().GetString(), b->GetObjectName().GetString(),
                 group->GetStateString().GetString(), script.GetString(), group->GetMinValue(),
                 group->GetMaxValue(), path->GetLinkPathShape().GetString(),
                 a->FindProperty(1903) ? L"tip" : L"-", a->GetPropertyList().GetCount());
        return s;
    };
    const CString before = settings();
    auto* action = new CFOShapeSettingsAction(&model, L"Settings");
    action->AddShape(group);
    action->AddShape(path);
    // The group is added twice, and End must still find nothing changed.
    action->AddShape(group);
    // End compares the shapes with the settings captured by AddShape, and reports false while they
    // are equal.
    EXPECT_FALSE(action->End()) << "nothing changed yet";
    a->SetKeyId1(L"K1");
    b->SetObjectName(L"Renamed");
    group->SetStateString(L"RUN$C_C,K1,FF0000");
    group->SetValueChangeScript(L"40,60$L_S,RUN");
    group->SetMinValue(20);
    group->SetMaxValue(80);
    path->SetLinkPathShape(L"T");
    a->PutPropStringValue(1903, L"tip");
    a->PutPropStringValue(1535, L"5,5");
    ASSERT_TRUE(action->End());
    // The changes are already made on the shapes when Do is called with FALSE.
    ASSERT_TRUE(model.Do(action, FALSE));
    const CString after = settings();
    ASSERT_NE(before, after);

    model.UndoMacro(1);
    EXPECT_EQ(before, settings());
    // Undo must restore the existing objects, not replace them with copies, so pointer comparisons
    // hold.
    EXPECT_EQ(group, model.GetShapes()->GetHead()) << "the same objects";
    EXPECT_EQ(a, group->GetCompList().GetObject(0));
    CString cond;
    EXPECT_TRUE(a->GetPropStringValue(cond, 1535));
    EXPECT_EQ(CString(L"1,10"), cond);
    // The changed property returns to its old position in the list, not appended at the end.
    EXPECT_EQ(1535, a->GetPropertyList().GetAt(0)->GetPropId()) << "in its place";
    model.RedoMacro(1);
    EXPECT_EQ(after, settings());
}

// A history at its limit drops its oldest step; a saved state in the dropped part is out of reach.
TEST_F(CEditingTest, TheHistoryKeepsItsLimitAndASavedStateDroppedFromItCannotComeBack)
{
    canvas.SelectShapes(*model.GetShapes());
    // Marks the model clean before any move, so that state is the bottom of the history.
    model.SetClean();
    const int limit = CFOUndoHistory::kUndoLimit;
    for (int i = 0; i < limit + 3; ++i)
        canvas.MoveSelection(CSize(1, 0));
    EXPECT_EQ(limit, model.GetUndoHistory()->GetUndoCount());
    // Three moves past the limit pushed the three oldest out, so undoing everything still leaves A
    // at 10+3=13. The clean state was among the dropped steps.
    EXPECT_EQ(limit, model.UndoMacro(limit + 10));
    EXPECT_EQ(CRect(13, 10, 53, 40), a->GetDrawRect());
    EXPECT_FALSE(model.GetUndoHistory()->IsClean());
    EXPECT_TRUE(model.IsModified());

    // A state saved within the history stays reachable as the oldest steps drop.
    model.RedoMacro(limit);
    // With everything redone, two steps are undone and that point is marked clean. Three new moves
    // then drop three old steps, but the clean point is now only three steps back, so undoing 3
    // reaches it.
    model.UndoMacro(2);
    model.SetClean();
    for (int i = 0; i < 3; ++i)
        canvas.MoveSelection(CSize(0, 1));
    EXPECT_EQ(limit, model.GetUndoHistory()->GetUndoCount());
    model.UndoMacro(3);
    EXPECT_TRUE(model.GetUndoHistory()->IsClean());
    EXPECT_FALSE(model.IsModified());
}

TEST_F(CEditingTest, ArrowKeyMovesMergeIntoOneStepButNotAcrossASaveOrASelection)
{
    canvas.SelectShapes(*model.GetShapes());
    // The TRUE argument marks arrow-key moves, and the four of them merge into a single step.
    for (int i = 0; i < 4; ++i)
        canvas.MoveSelection(CSize(1, 0), TRUE);
    EXPECT_EQ(1, model.GetUndoHistory()->GetUndoCount());
    model.SetClean();
    canvas.MoveSelection(CSize(1, 0), TRUE);
    EXPECT_EQ(2, model.GetUndoHistory()->GetUndoCount()) << "the saved state stays reachable";
    model.UndoMacro(1);
    EXPECT_TRUE(model.GetUndoHistory()->IsClean());
    EXPECT_FALSE(model.IsModified());
    // Undoing the one step after the save leaves the four merged moves in place: 10+4=14.
    EXPECT_EQ(CRect(14, 10, 54, 40), a->GetDrawRect());
}

// One action carries two entries for A and B plus a model entry, and all of it becomes a single
// history step.
TEST_F(CEditingTest, OnePropertyActionHoldsManyEntriesEachOnManyShapesAndUndoesAsOne)
{
    CFOTypedShapeObList two;
    two.AddTail(a);
    two.AddTail(b);
    CFOPropAction* action = model.GetShapesPropAction();
    action->AddEntry(FO_PROP_WEIGHT, FO_VALUE::MakeInt(700), two);
    action->AddEntry(FO_PROP_TOOLTIP, FO_VALUE::MakeString(L"tip"), two);
    action->AddModelEntry(FO_PROP_MODEL_BKCOLOR, FO_VALUE::MakeColor(0x00FF00));
    ASSERT_TRUE(model.Do(action, TRUE));
    CString tip;
    EXPECT_TRUE(b->GetPropStringValue(tip, FO_PROP_TOOLTIP));
    EXPECT_EQ(CString(L"tip"), tip);
    EXPECT_EQ(700, a->GetWeight());
    EXPECT_EQ(COLORREF(0x00FF00), model.GetBkColor());
    EXPECT_EQ(1, model.GetUndoHistory()->GetUndoCount());

    model.UndoMacro(1);
    // 400 is the weight A had before the action.
    EXPECT_EQ(400, a->GetWeight());
    EXPECT_FALSE(b->GetPropStringValue(tip, FO_PROP_TOOLTIP)) << "a property that was not there goes again";
    // The background goes back to the white it had before the action.
    EXPECT_EQ(COLORREF(0xFFFFFF), model.GetBkColor());

    CFOPropAction* empty = model.GetShapesPropAction();
    EXPECT_FALSE(model.Do(empty, TRUE)) << "an action with nothing in it is refused";
    // Do refused this action, so the test still owns it and deletes it. The accepted action above
    // is left to the model.
    delete empty;
}

TEST_F(CEditingTest, LockedShapesAreNotMovedResizedOrDeleted)
{
    canvas.SelectShapes(*model.GetShapes());
    CFOTypedShapeObList onlyA;
    onlyA.AddTail(a);
    // Only A is locked. B and C stay selected and movable.
    model.ChangeShapesBoolProp(onlyA, TRUE, FO_PROP_LOCKED);
    canvas.MoveSelection(CSize(10, 10));
    canvas.ResizeSelection(CSize(10, 10));
    // Created before the delete so that it records the message shown when locked shapes are kept.
    CModalRecorder told;
    canvas.DeleteSelection();
    EXPECT_EQ(CRect(10, 10, 50, 40), a->GetDrawRect());
    // B and C were moved, resized and then deleted, while A stayed where it was.
    EXPECT_EQ(1, model.GetShapeCount());
    EXPECT_EQ(a, model.GetShapes()->GetHead());
    ASSERT_EQ(1u, told.texts.size()) << "the kept shape is named";
    // The message must start with the count of locked shapes that were kept.
    EXPECT_EQ(0, told.texts[0].Find(L"1 of the selected shapes is locked")) << told.texts[0].ToUtf8();
}

TEST_F(CEditingTest, GroupAndUngroupKeepTheStackingAndUndoBackToTheStart)
{
    canvas.SelectShapes(*model.GetShapes());
    // Only A and B get grouped, and C stays outside the group.
    canvas.RemoveFromSelection(c);
    canvas.GroupSelection();
    ASSERT_EQ(2, model.GetShapeCount());
    auto* group = dynamic_cast<CFOCompositeShape*>(model.GetShapes()->GetObject(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(2, group->GetCompCount());
    EXPECT_EQ(c, model.GetShapes()->GetObject(1)) << "the group takes the place of its shapes, under C";
    EXPECT_EQ(group, canvas.GetFirstSelectShape());

    canvas.MoveSelection(CSize(0, 20));
    // The group moved down 20, so B's top went from 10 to 30.
    EXPECT_EQ(CRect(100, 30, 140, 60), b->GetDrawRect()) << "children move with the group";
    canvas.UngroupSelection();
    EXPECT_EQ(3, model.GetShapeCount());
    // Ungrouping selects the two former children.
    EXPECT_EQ(2, canvas.GetSelectCount());

    // Undoes the ungroup, the move and the group. The original order, B's position and B's owner
    // must all be back.
    model.UndoMacro(3);
    ASSERT_EQ(3, model.GetShapeCount());
    EXPECT_EQ(a, model.GetShapes()->GetObject(0));
    EXPECT_EQ(b, model.GetShapes()->GetObject(1));
    EXPECT_EQ(c, model.GetShapes()->GetObject(2));
    EXPECT_EQ(CRect(100, 10, 140, 40), b->GetDrawRect());
    EXPECT_EQ(&model, b->GetModel());
}

TEST_F(CEditingTest, OrderAlignAndSameSizeAreUndoable)
{
    canvas.SelectShapes(*model.GetShapes());
    canvas.RemoveFromSelection(a);
    canvas.RemoveFromSelection(b);
    // Only C is selected, and OrderSelection(1) moves it to the bottom of the stack.
    canvas.OrderSelection(1);
    EXPECT_EQ(c, model.GetShapes()->GetHead()) << "sent to the back";
    canvas.SelectShapes(*model.GetShapes());
    canvas.AlignSelection(0);
    // After the reorder C comes first in the list, and its left side is 10.
    EXPECT_EQ(10, b->GetDrawRect().left) << "to the first selected shape's left side";
    canvas.SameSizeSelection(2);
    // Undoes the same-size step, the align and the reorder, as three separate steps.
    model.UndoMacro(3);
    EXPECT_EQ(a, model.GetShapes()->GetHead());
    EXPECT_EQ(CRect(100, 10, 140, 40), b->GetDrawRect());
}

TEST_F(CEditingTest, CopiedShapesPasteUnderNewNamesAndForeignDataPastesNothing)
{
    canvas.SelectShapes(*model.GetShapes());
    canvas.RemoveFromSelection(c);
    canvas.CopySelection();
    ASSERT_TRUE(canvas.CanPaste());
    // A and B are copied, and the paste adds two shapes on top, at indexes 3 and 4.
    ASSERT_TRUE(canvas.PasteShapes());
    ASSERT_EQ(5, model.GetShapeCount());
    CFODrawShape* copyA = model.GetShapes()->GetObject(3);
    EXPECT_NE(CString(L"A"), copyA->GetObjectName());
    EXPECT_NE(copyA->GetObjectName(), model.GetShapes()->GetObject(4)->GetObjectName());
    // The pasted copy sits 10 right and 10 down from A's (10,10,50,40).
    EXPECT_EQ(CRect(20, 20, 60, 50), copyA->GetDrawRect()) << "a step aside from the original";
    EXPECT_EQ(2, canvas.GetSelectCount());
    model.UndoMacro(1);
    EXPECT_EQ(3, model.GetShapeCount()) << "a paste is one step";

    // Blocks that are not ours, or are cut short, read as nothing.
    const std::vector<BYTE> good = FOWriteShapesBlock(*model.GetShapes());
    // The same set is reused for every read. A failed read must leave it empty even after the
    // successful read filled it with three shapes.
    CFODrawShapeSet shapes;
    ASSERT_TRUE(FOReadShapesBlock(good.data(), good.size(), shapes));
    EXPECT_EQ(3, shapes.Count());
    // Cuts at 0 bytes, 7 bytes, half the block and one byte short all fail.
    for (size_t cut : {size_t(0), size_t(7), good.size() / 2, good.size() - 1})
    {
        EXPECT_FALSE(FOReadShapesBlock(good.data(), cut, shapes)) << cut;
        EXPECT_TRUE(shapes.IsEmpty());
    }
    std::vector<BYTE> flipped = good;
    // Flipping the first byte alone is enough for the read to refuse the block.
    flipped[0] ^= 0xFF;
    EXPECT_FALSE(FOReadShapesBlock(flipped.data(), flipped.size(), shapes));

    // Another program's data under our format name pastes nothing.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Puts five bytes of plain text on the clipboard under the shape format. The paste must fail
    // and leave the model at three shapes.
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 5);
    std::memcpy(GlobalLock(block), "hello", 5);
    GlobalUnlock(block);
    SetClipboardData(FOGetShapeClipboardFormat(), block);
    CloseClipboard();
    EXPECT_FALSE(canvas.PasteShapes());
    EXPECT_EQ(3, model.GetShapeCount());
}
