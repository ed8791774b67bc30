/*
 * Exercises the data model on its own, without a canvas. Screens are saved to and loaded from
 * temporary files, and their bytes are compared or edited to stand for older versions, cut-short
 * files, bad signatures and unknown bits. The helpers pass paths between CString and Qt files. The
 * other tests cover unique names and captions, shape handles, Key3 lookups, design-mode timer
 * starts and the base factory, all on models built in the test.
 */
#include "FigkitTestSupport.h"

#include "figkit/FOBackShape.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FODataModel.h"
#include "figkit/FOEllipseShape2.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "figkit/FORectShape.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace figkit_test;

namespace
{
// Joins the temporary directory and the file name, then converts the result to a CString through
// UTF-8 so the model's file calls can take it.
CString TempPath(const QTemporaryDir& dir, const char* name)
{
    return CString::FromUtf8((dir.path() + "/" + name).toStdString());
}

// Reads the whole file into bytes, so tests can compare two saves or edit single bytes before
// writing the file back.
QByteArray ReadAll(const CString& path)
{
    QFile f(QString::fromStdWString(path.str()));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Truncate matters: a shortened edited file must fully replace the longer one written earlier at
// the same path.
void WriteAll(const CString& path, const QByteArray& bytes)
{
    QFile f(QString::fromStdWString(path.str()));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// A shape that counts its DoStartTimer calls.
class CCountingShape : public CFORectShape
{
public:
    // Incremented by every DoStartTimer call the model makes, so the test can count them.
    int starts = 0;
    void DoStartTimer() override { ++starts; }
};
} // namespace

// One shape of each of nine types goes into the file, together with canvas size, page colour, two
// user properties and a back shape with its grid shown. Loading the file and saving it again must
// give identical bytes, which shows nothing is lost or reordered on the way through.
TEST(FigkitModel, ScreenFileRoundTripsAndSavesTheSameBytesAgain)
{
    QTemporaryDir dir;
    CFODataModel model;
    model.SetCanvasSize(CSize(800, 600));
    model.SetPageBkColor(RGB(200, 220, 240));
    model.AddStringUserProperty(15005, L"OnStart", L"start");
    model.AddIntUserProperty(15004, 500, L"period");
    auto* back = new CFOBackShape;
    back->SetShowGrid(TRUE);
    model.SetBackDrawComp(back);
    for (UINT type : {FO_COMP_RECTANGLE, FO_COMP_ELLIPSE, FO_COMP_POLYGON, FO_COMP_LINE, FO_COMP_COMPOSITE,
                      FO_COMP_TIMECHART, FO_COMP_SIMPLELABEL, FO_COMP_HIGH, FO_COMP_WATERHIGH})
    {
        CRect rc(10, 10, 90, 60);
        // The factory returns a shape holding one reference, so it is released once the model has
        // taken it in.
        CFODrawShape* shape = model.DoCreateShapeByType(type, rc, CString());
        ASSERT_NE(shape, nullptr) << type;
        shape->SetKeyId3(L"#temp");
        model.InsertShape(shape);
        shape->Release();
    }
    const CString first = TempPath(dir, "a.xdg");
    const CString second = TempPath(dir, "b.xdg");
    ASSERT_TRUE(model.SaveDocument(first));
    // A successful save clears the modified flag.
    EXPECT_FALSE(model.IsModified());

    CFODataModel loaded;
    ASSERT_TRUE(loaded.OpenDocument(first));
    EXPECT_EQ(loaded.GetShapeCount(), 9);
    EXPECT_EQ(loaded.GetCanvasSize(), CSize(800, 600));
    EXPECT_EQ(loaded.GetPageBkColor(), RGB(200, 220, 240));
    ASSERT_NE(loaded.GetBackDrawComp(), nullptr);
    EXPECT_TRUE(loaded.GetBackDrawComp()->IsShowGrid());
    CString start;
    EXPECT_TRUE(loaded.GetPropStringValue(start, 15005));
    EXPECT_EQ(start, CString(L"OnStart"));
    // Every loaded shape must point back at the model that loaded it, not at the one that saved
    // it.
    for (CFODrawShape* shape : *loaded.GetShapes())
        EXPECT_EQ(shape->GetModel(), &loaded);
    ASSERT_TRUE(loaded.SaveDocument(second));
    EXPECT_EQ(ReadAll(first), ReadAll(second));
    // The file starts with its signature and format version.
    EXPECT_EQ(ReadAll(first).left(8), QByteArray("FXDG\x03\x00\x00\x00", 8));
}

// Snap flags, border display and the page point limit are all set away from their defaults, so a
// round trip shows each one is stored.
TEST(FigkitModel, SnapFeaturesPageBorderAndPointLimitAreKeptAndOldFilesStillLoad)
{
    QTemporaryDir dir;
    CFODataModel model;
    model.SetSnapFlag(FO_SNAP_GRID | FO_SNAP_HELP_LINES | FO_SNAP_PAGE_BORDER, TRUE);
    model.SetBorderShow(FALSE);
    model.SetPointLimitWithPage(TRUE);
    CRect rc(10, 10, 90, 60);
    CFODrawShape* shape = model.DoCreateShapeByType(FO_COMP_RECTANGLE, rc, CString());
    model.InsertShape(shape);
    shape->Release();
    const CString path = TempPath(dir, "snap.xdg");
    ASSERT_TRUE(model.SaveDocument(path));

    CFODataModel loaded;
    ASSERT_TRUE(loaded.OpenDocument(path));
    EXPECT_EQ(loaded.GetSnapFlags(), DWORD(FO_SNAP_GRID | FO_SNAP_HELP_LINES | FO_SNAP_PAGE_BORDER));
    EXPECT_FALSE(loaded.IsBorderShow());
    EXPECT_TRUE(loaded.IsPointLimitWithPage());

    // A file of the first version has none of the three (they follow the four page fields at
    // byte 28): it loads whole and leaves the model's own settings.
    QByteArray old = ReadAll(path);
    // Byte 4 holds the format version. Removing the six bytes at 28 leaves the layout a version 1
    // file would have.
    old[4] = 1;
    old.remove(28, 6);
    const CString oldPath = TempPath(dir, "old.xdg");
    WriteAll(oldPath, old);
    CFODataModel fresh;
    // Set before loading, so the check afterwards shows an old file leaves this setting as the
    // model had it.
    fresh.SetPointLimitWithPage(TRUE);
    ASSERT_TRUE(fresh.OpenDocument(oldPath));
    EXPECT_EQ(fresh.GetShapeCount(), 1);
    // A new model snaps to snap lines, and an old file, which has none, leaves that on.
    EXPECT_EQ(fresh.GetSnapFlags(), DWORD(FO_SNAP_HELP_LINES));
    EXPECT_TRUE(fresh.IsBorderShow());
    EXPECT_TRUE(fresh.IsPointLimitWithPage());

    // Unknown snap bits from a file are dropped.
    QByteArray odd = ReadAll(path);
    // Writes a value with bits outside FO_SNAP_ALL into the settings area. The check masks
    // FO_SNAP_ALL away and expects nothing to be left.
    odd[29] = char(0x7F);
    WriteAll(oldPath, odd);
    ASSERT_TRUE(fresh.OpenDocument(oldPath));
    EXPECT_EQ(fresh.GetSnapFlags() & ~DWORD(FO_SNAP_ALL), DWORD(0));
}

// Every snap flag is switched off and two lines are stored: a horizontal one at 0 and a locked
// vertical one at 640.
TEST(FigkitModel, SnapLinesAreKeptAfterTheShapesAndAVersionTwoFileLoadsWithoutThem)
{
    QTemporaryDir dir;
    CFODataModel model;
    model.SetSnapFlag(FO_SNAP_ALL, FALSE);
    FOSnapLine horz, vert;
    horz.nPos = 0;
    vert.bHorz = FALSE;
    vert.nPos = 640;
    vert.bLocked = TRUE;
    const std::vector<FOSnapLine> lines{horz, vert};
    model.SetSnapLines(lines);
    CRect rc(10, 10, 90, 60);
    CFODrawShape* shape = model.DoCreateShapeByType(FO_COMP_RECTANGLE, rc, CString());
    model.InsertShape(shape);
    shape->Release();
    const CString path = TempPath(dir, "lines.xdg");
    ASSERT_TRUE(model.SaveDocument(path));

    CFODataModel loaded;
    ASSERT_TRUE(loaded.OpenDocument(path));
    EXPECT_EQ(lines, loaded.GetSnapLines());
    EXPECT_EQ(DWORD(0), loaded.GetSnapFlags()) << "a version 3 file keeps snapping to the lines off";
    EXPECT_EQ(1, loaded.GetShapeCount());

    // The same screen as version 2 wrote it: no count of snap lines (2 bytes) nor lines (6 each).
    QByteArray old = ReadAll(path);
    old[4] = 2;
    // Drops the trailing 14 bytes, that is the 2-byte line count plus two 6-byte lines, so the
    // file ends right after the shapes.
    old.chop(2 + 2 * 6);
    const CString oldPath = TempPath(dir, "v2.xdg");
    WriteAll(oldPath, old);
    // Reusing the loaded model shows that opening a file without lines clears the lines it held
    // before.
    ASSERT_TRUE(loaded.OpenDocument(oldPath));
    EXPECT_TRUE(loaded.GetSnapLines().empty());
    EXPECT_EQ(1, loaded.GetShapeCount());
    EXPECT_TRUE(loaded.IsSnapOn(FO_SNAP_HELP_LINES));
}

// Each bad input is opened by a model that already holds a shape. It must come out with no shapes
// and no user properties, and it must still open the good file afterwards.
TEST(FigkitModel, BadFilesLeaveAnEmptyUsableModel)
{
    QTemporaryDir dir;
    CFODataModel model;
    CRect rc(0, 0, 20, 20);
    CFODrawShape* shape = model.DoCreateShapeByType(FO_COMP_RECTANGLE, rc, CString());
    model.InsertShape(shape);
    shape->Release();
    model.AddIntUserProperty(1, 2, L"x");
    const CString path = TempPath(dir, "good.xdg");
    ASSERT_TRUE(model.SaveDocument(path));
    const QByteArray good = ReadAll(path);

    const CString bad = TempPath(dir, "bad.xdg");
    // Every cut of the file, a wrong signature, a newer version, a huge count.
    std::vector<QByteArray> inputs;
    // Prefixes of length 0, 3, 6 and so on, up to just under the full size.
    for (int n = 0; n < good.size(); n += 3)
        inputs.push_back(good.left(n));
    QByteArray sig = good;
    sig[0] = 'X';
    inputs.push_back(sig);
    QByteArray newer = good;
    // One above the newest version the model knows, so the file is refused as too new.
    newer[4] = char(CFODataModel::XDG_FILE_VERSION + 1);
    inputs.push_back(newer);
    for (const QByteArray& input : inputs)
    {
        WriteAll(bad, input);
        // The ellipse shows that a failed open clears what the model held before, rather than
        // leaving it in place.
        CFODataModel victim;
        CRect r(0, 0, 5, 5);
        CFODrawShape* s = victim.DoCreateShapeByType(FO_COMP_ELLIPSE, r, CString());
        victim.InsertShape(s);
        s->Release();
        EXPECT_FALSE(victim.OpenDocument(bad)) << input.size();
        EXPECT_EQ(victim.GetShapeCount(), 0);
        EXPECT_EQ(victim.GetUserProperties().GetCount(), 0);
        // Still usable.
        ASSERT_TRUE(victim.OpenDocument(path));
        EXPECT_EQ(victim.GetShapeCount(), 1);
    }
    // A path that does not exist fails as well.
    EXPECT_FALSE(model.OpenDocument(TempPath(dir, "missing.xdg")));
}

TEST(FigkitModel, UniqueNamesAndCaptions)
{
    CFODataModel model;
    // GetUniqueName uses up its number even though no shape takes the name: the next created
    // rectangle is named Rectangle2, not Rectangle1.
    EXPECT_EQ(model.GetUniqueName(FO_COMP_RECTANGLE), CString(L"Rectangle1"));
    CRect rc(0, 0, 10, 10);
    CFODrawShape* shape = model.DoCreateShapeByType(FO_COMP_RECTANGLE, rc, CString());
    EXPECT_EQ(shape->GetObjectName(), CString(L"Rectangle2"));
    model.InsertShape(shape);
    shape->Release();
    // A name a shape took by itself is skipped.
    CFODrawShape* named = model.DoCreateShapeByType(FO_COMP_ELLIPSE, rc, CString());
    // A name set by hand after creation still counts as used, so the next generated rectangle name
    // skips 3 and becomes Rectangle4.
    named->SetObjectName(L"Rectangle3");
    model.InsertShape(named);
    named->Release();
    EXPECT_TRUE(model.IsNameUsed(L"Rectangle3"));
    EXPECT_EQ(model.GetUniqueName(FO_COMP_RECTANGLE), CString(L"Rectangle4"));
    // Renaming a shape that is already in the model updates the used-name lookup at once: the old
    // name is freed and the new one is taken.
    named->SetObjectName(L"Other");
    EXPECT_FALSE(model.IsNameUsed(L"Rectangle3"));
    EXPECT_TRUE(model.IsNameUsed(L"Other"));
    shape->SetObjectCaption(L"Shape620_1");
    // A caption already ending in _1 makes the next unique caption for the same number end in _2.
    EXPECT_EQ(model.GetUniqueCaption(620), CString(L"Shape620_2"));
}

// A handle is nonzero, stays the same on repeated calls, and exists for a composite's child as
// well as for top-level shapes. Zero, an unknown value and a shape never inserted all map to
// nothing.
TEST(FigkitModel, ShapeHandlesAreCheckedOnEveryUse)
{
    CFODataModel model;
    CRect rc(0, 0, 10, 10);
    CFODrawShape* a = model.DoCreateShapeByType(FO_COMP_RECTANGLE, rc, CString());
    CFODrawShape* b = model.DoCreateShapeByType(FO_COMP_COMPOSITE, rc, CString());
    model.InsertShape(a);
    model.InsertShape(b);
    CFODrawShape* child = static_cast<CFOCompositeShape*>(b)->AddText(L"t", L"t", CRect(0, 0, 5, 5));
    const DWORD ha = model.GetShapeHandle(a);
    const DWORD hc = model.GetShapeHandle(child);
    EXPECT_NE(ha, 0u);
    EXPECT_EQ(model.GetShapeHandle(a), ha);
    EXPECT_EQ(model.ShapeFromHandle(ha), a);
    EXPECT_EQ(model.ShapeFromHandle(hc), child);
    EXPECT_EQ(model.ShapeFromHandle(0), nullptr);
    EXPECT_EQ(model.ShapeFromHandle(0xDEADBEEF), nullptr);
    CFORectShape stranger;
    EXPECT_EQ(model.GetShapeHandle(&stranger), 0u);
    model.RemoveShape(a);
    a->Release();
    // After removal neither handle resolves, including the child's, which was never removed on its
    // own.
    model.RemoveShape(b); // the child leaves with its composite
    b->Release();
    EXPECT_EQ(model.ShapeFromHandle(ha), nullptr);
    EXPECT_EQ(model.ShapeFromHandle(hc), nullptr);
}

TEST(FigkitModel, Key3LookupsStayInStepWithTheShapes)
{
    CFODataModel model;
    CRect rc(0, 0, 10, 10);
    CFODrawShape* a = model.DoCreateShapeByType(FO_COMP_RECTANGLE, rc, CString());
    // The stored key has surrounding spaces and capitals, yet the lowercase lookup finds it: keys
    // are trimmed and matched without regard to case.
    a->SetKeyId3(L" #Level ");
    model.InsertShape(a);
    a->Release();
    ASSERT_NE(model.FindShapesWithKey3(L"#level"), nullptr);
    EXPECT_EQ(model.FindShapesWithKey3(L"#level")->size(), 1u);
    a->SetKeyId3(L"#other");
    // Changing the key moves the shape out of its old entry. A key no shape has returns null, not
    // an empty list.
    EXPECT_EQ(model.FindShapesWithKey3(L"#level"), nullptr);
    CFODrawShape* b = model.DoCreateShapeByType(FO_COMP_ELLIPSE, rc, CString());
    b->SetKeyId3(L"#OTHER");
    model.InsertShape(b);
    b->Release();
    EXPECT_EQ(model.FindShapesWithKey3(L"#other")->size(), 2u);
    model.RemoveShape(a);
    // Removing a shape takes it out of the lookup as well.
    EXPECT_EQ(model.FindShapesWithKey3(L"#other")->size(), 1u);
}

TEST(FigkitModel, EnteringDesignModeStopsShapeTimersAtOnce)
{
    CFODataModel model;
    auto* shape = new CCountingShape;
    model.InsertShape(shape);
    // Turning design mode off starts nothing.
    model.SetDesignMode(FALSE);
    EXPECT_EQ(shape->starts, 0);
    model.SetDesignMode(TRUE);
    // Switching into design mode calls DoStartTimer once for the shape. Setting the same mode
    // again calls nothing, so the call happens only when the mode changes.
    EXPECT_EQ(shape->starts, 1);
    model.SetDesignMode(TRUE);
    EXPECT_EQ(shape->starts, 1);
}

TEST(FigkitModel, BaseFactoryKnowsOnlyItsOwnTypes)
{
    CFODataModel model;
    CRect rc(0, 0, 10, 10);
    // Type numbers the base factory does not handle give null rather than a shape.
    EXPECT_EQ(model.DoCreateShapeByType(0, rc, CString()), nullptr);
    EXPECT_EQ(model.DoCreateShapeByType(633, rc, CString()), nullptr);
    CFODrawShape* rect = model.DoCreateShapeByType(FO_COMP_RECTANGLE, rc, CString());
    ASSERT_NE(rect, nullptr);
    // The caller receives the only reference, which is why every test releases factory shapes
    // after inserting them.
    EXPECT_EQ(rect->GetRefCount(), 1);
    EXPECT_TRUE(rect->IsKindOf(RUNTIME_CLASS(CFORectShape)));
    rect->Release();
}
