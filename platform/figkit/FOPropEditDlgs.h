// The library's property dialogs over shape property ids: the property manager with every common
// property of a shape, and the text, line, fill and bullet dialogs with a part of them. Each control
// of these dialogs has the id of the property it edits: a colour is a colour button that opens the
// colour dialog, an enumerated value a drop-down list of named choices, the font a button that
// shows the font and opens the font chooser. The dialog shows the values of one shape (the first of
// a selection), checks every value against its type on OK (a bad one is named in a message and the
// dialog stays open), and makes one property action with the values that changed, for all the
// shapes it is for. The position, page, layer and components dialogs edit what has no
// property id: a shape's rectangle, the page, the drawing order and the selection.
#pragma once

#include "figkit/FoValue.h"
#include "figkit/FOPropHelpLine.h"
#include "figkit/FOShapeSet.h"
#include "mfc/Dialog.h"

#include <map>
#include <set>
#include <memory>
#include <vector>

class FOPDropDownColorPickerButton;
class CFODataModel;
class CFODrawShape;
class CFOPropAction;

// What a row of a property dialog holds, and so how it is read and checked.
enum FOPropRowKind
{
    FO_ROW_TEXT,   // any text
    FO_ROW_NAME,   // a text that may not be empty
    FO_ROW_INT,    // a whole number between the row's limits
    FO_ROW_BOOL,   // a check box
    FO_ROW_COLOR,  // a colour button
    FO_ROW_CHOICE, // a drop-down list of named choices (ChoicesOf)
    FO_ROW_FONT,   // the face name: a button that shows it and opens the font chooser
};

// A named value of an enumerated property.
struct FOPropChoice
{
    int nValue;
    CString strName;
};

struct FOPropRow
{
    int nPropId;
    FOPropRowKind nKind;
    int nMin = 0;
    int nMax = 0;
    // A property of the shape's own (a described custom property, or a field of some kinds of shape
    // such as the arrow heads): only shapes that hold it take it.
    bool bShapeOwn = false;
};

class CFOPropEditDlg : public CDialog
{
public:
    CFOPropEditDlg(LPCWSTR lpszTemplate, std::vector<FOPropRow> rows, CWnd* pParent = nullptr);

    // Takes the values of the shape (missing properties read as 0 or empty). A dialog that shows the
    // shape's own properties adds a row for each of them that has a description.
    void LoadFrom(const CFODrawShape* pShape);
    // The value of a property as the dialog holds it (after OK: as entered).
    const FO_VALUE* GetValue(int nPropId) const;
    // Whether any value differs from what was loaded.
    BOOL IsModified() const;
    // An action with one entry per changed value, on all the shapes; null when nothing changed.
    CFOPropAction* MakeAction(CFODataModel* pModel, const FOPContainer& shapes) const;

    ~CFOPropEditDlg() override;

    // The named choices of an enumerated property, in list order: those a program set for it, else
    // the library's own.
    static std::vector<FOPropChoice> ChoicesOf(int nPropId);
    // Sets the choices a program gives an enumerated property the library does not name itself (the
    // event type, the cursor); an empty list removes them.
    static void SetChoices(int nPropId, std::vector<FOPropChoice> choices);
    // The face a shape with no face name draws with.
    static CString DefaultFaceName();
    // A program's rule on a shape's keys 1 to 3, run on OK when one of them was edited: it may put
    // them in the form they are kept in; FALSE keeps the dialog open (the rule told the user why).
    using KeyCheck = BOOL (*)(CString& strKey1, CString& strKey2, CString& strKey3);
    static void SetKeyCheck(KeyCheck check);

    // The colour button of a colour row while the dialog is open, else null.
    FOPDropDownColorPickerButton* GetColorButton(int nPropId) const;
    // Opens the font chooser on the font rows' values and puts its choice into their controls, as
    // a click on the font button does. FALSE when it was cancelled.
    BOOL ChooseFont();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Reads and checks one row's control; FALSE (with the message text) when it does not fit.
    BOOL ReadRow(const FOPropRow& row, FO_VALUE& value, CString& strError) const;
    // The program's key rule on edited keys; FALSE when it refused them.
    BOOL CheckKeys(std::vector<FO_VALUE>& values);
    // Shows a face on the font button, in that face.
    void ShowFace(const CString& strFace);

    // The rows of the shape's own properties get their controls under the template's, and the
    // dialog its help line.
    void AddShapeRowControls();

    std::vector<FOPropRow> m_rows;
    std::vector<FO_VALUE> m_first;
    std::vector<FO_VALUE> m_values;
    BOOL m_bShapeProperties = FALSE;
    std::vector<std::unique_ptr<CWnd>> m_shapeRowControls;
    CFOPropHelpLine m_helpLine;
    std::map<int, std::unique_ptr<FOPDropDownColorPickerButton>> m_colorButtons;
    // The face the font button shows (empty: the default face).
    CString m_strFace;
    // The shape's own rows the loaded shape does not hold (a rectangle's arrow heads): greyed, kept.
    std::set<int> m_absent;
};

// The font chooser: a face of this system, its size in points, weight, italic and underline. A
// face that is not one of the list, or a size outside 1 to 1000, is refused with a message on OK.
class CFOFontDlg : public CDialog
{
public:
    explicit CFOFontDlg(CWnd* pParent = nullptr);
    enum
    {
        IDC_FONT_FACE = 1201,
        IDC_FONT_SIZE = 1202,
        IDC_FONT_WEIGHT = 1203,
        IDC_FONT_ITALIC = 1204,
        IDC_FONT_UNDERLINE = 1205,
        IDC_FONT_SAMPLE = 1206,
    };
    CString m_strFace;
    int m_nPointSize = 10;
    int m_nWeight = 400;
    BOOL m_bItalic = FALSE;
    BOOL m_bUnderline = FALSE;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The sample text in the face, size, weight and slant the controls hold.
    void UpdateSample();
};

// Every common property: name, keys, text and alignment, font, line, fill, visibility condition,
// event, cursor and tooltip; and the shape's own properties that have a description, which the
// help line shows.
class CFOPropManagerDlg : public CFOPropEditDlg
{
public:
    explicit CFOPropManagerDlg(CWnd* pParent = nullptr);
};

// The text, its font and alignment.
class CFOTextPropDlg : public CFOPropEditDlg
{
public:
    explicit CFOTextPropDlg(CWnd* pParent = nullptr);
};

// Line width, colour, style and the no-line switch; and the arrow heads of a shape with line ends.
class CFOLinePropDlg : public CFOPropEditDlg
{
public:
    explicit CFOLinePropDlg(CWnd* pParent = nullptr);
};

// Fill colour and fill type.
class CFOFillPropDlg : public CFOPropEditDlg
{
public:
    explicit CFOFillPropDlg(CWnd* pParent = nullptr);
};

// The bullet of a text: its type and colour.
class CFOTextBulletDlg : public CFOPropEditDlg
{
public:
    explicit CFOTextBulletDlg(CWnd* pParent = nullptr);
};

// A shape's position and size within the page.
class CFOPositionDlg : public CDialog
{
public:
    explicit CFOPositionDlg(CWnd* pParent = nullptr);
    enum
    {
        IDC_LEFT = 1101,
        IDC_TOP = 1102,
        IDC_WIDTH = 1103,
        IDC_HEIGHT = 1104,
    };
    // In: the shape's place; out: the place chosen. A value left as it was is kept as it is; a
    // typed one must lie on the canvas (0 to FO_CANVAS_EXTENT).
    CRect m_rcShape;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// The page: its size, colours and border.
class CFOPageSetupDlg : public CDialog
{
public:
    explicit CFOPageSetupDlg(CWnd* pParent = nullptr);
    enum
    {
        IDC_PAGE_WIDTH = 1111,
        IDC_PAGE_HEIGHT = 1112,
        IDC_BACK_COLOR = 1113,
        IDC_PAGE_COLOR = 1114,
        IDC_BORDER = 1115,
    };
    ~CFOPageSetupDlg() override;
    CSize m_sizePage;
    COLORREF m_crBack = 0xFFFFFF;
    COLORREF m_crPage = 0xFFFFFF;
    BOOL m_bBorder = TRUE;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    std::map<int, std::unique_ptr<FOPDropDownColorPickerButton>> m_colorButtons;
};

// Where the selection lies in the drawing order: 0 to front, 1 to back, 2 forward, 3 backward.
class CFOLayerDlg : public CDialog
{
public:
    explicit CFOLayerDlg(CWnd* pParent = nullptr);
    enum
    {
        IDC_TO_FRONT = 1121,
        IDC_TO_BACK = 1122,
        IDC_FORWARD = 1123,
        IDC_BACKWARD = 1124,
    };
    int m_nOrder = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// The shapes of the page by name and kind; the chosen ones become the selection.
class CFOComponentsDlg : public CDialog
{
public:
    explicit CFOComponentsDlg(CWnd* pParent = nullptr);
    enum
    {
        IDC_SHAPE_LIST = 1131,
    };
    // The shapes listed, and after OK the indexes chosen.
    std::vector<CFODrawShape*> m_shapes;
    std::vector<int> m_chosen;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
