// The list bars beside the editor's documents: CExtListBar beside a screen lists the screen's shapes
// by name with their three keys, caption and tool tip, and selects the shape of the row clicked in
// the active design view; CMethodListBar beside the script lists the entries of "methods.dat" and
// inserts a call for the entry double-clicked into the active script view. Each bar holds a report
// list (control 2093) that fills it. The shape list hears the model it lists: a shape added, removed
// or reordered lists the model again (once, after the change), a shape renamed or given other keys
// updates its own row.
#pragma once

#include "figkit/FODataModelObserver.h"
#include "figkit/FODrawShape.h"
#include "figkit/FOPControlBar.h"
#include "figkit/FOShapePtr.h"
#include "mfc/Controls.h"
#include "mfc/Dc.h"
#include "mfc/ImageList.h"
#include "editor/ExtListCtrl.h"
#include "mfc/Notify.h"

#include <memory>
#include <unordered_map>
#include <vector>

class CFODataModel;
class CFODrawShape;
class QObject;

#ifndef LVN_ITEMCHANGED
#define LVN_FIRST (0U - 100U)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#endif

#define IDC_LISTBAR_LIST 2093
// Posted by the shape list bar to itself: list the model again.
#define WM_SHAPE_LIST_REFRESH (WM_APP + 21)

// The list of a bar: single selection; a click selects the row under it and tells the bar
// (LVN_ITEMCHANGED), a double click tells it NM_DBLCLK.
class CBarListCtrl : public CExtListCtrl
{
public:
    CBarListCtrl();
    ~CBarListCtrl() override;
    using CExtListCtrl::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The row at a client point, or -1.
    int HitTestRow(CPoint pt) const;
    int GetSelectedCount() const;
    int GetNextSelected(int nAfter) const;
    void SelectRow(int nRow);

private:
    std::unique_ptr<QObject> m_pFilter;
};

// A docking bar of a document's child frame, holding a list that fills it. The engineer drags it by
// its title to another side of the frame or out as a floating window, and widens it at its edge.
class CListBarBase : public CFOPControlBar
{
    DECLARE_DYNAMIC(CListBarBase)
public:
    // The bar's window with the caption, and its list filling it.
    virtual BOOL CreateBar(CWnd* pParentWnd, LPCWSTR lpszCaption, DWORD dwStyle, UINT nID);
    void OnSize(UINT nType, int cx, int cy) override;
    CBarListCtrl& GetList() { return m_wndList; }

protected:
    // The columns of the bar's list.
    virtual void AddColumns() = 0;
    // The bars' common look: colours of columns and cells, row and header heights, font size.
    void SetListLook();
    // Before the list, which draws from it while it lives.
    CImageList m_images;
    CBarListCtrl m_wndList;
};

class CExtListBar : public CListBarBase, public IFODataModelObserver
{
    DECLARE_DYNAMIC(CExtListBar)
public:
    ~CExtListBar() override;
    // Remembers the model, listens to it, and lists its shapes in order (nothing for a null model).
    void UpdateShapeList(CFODataModel* pModel);
    CFODataModel* GetModel() const { return m_pModel; }
    // The shape of a row (the row holds a reference to it).
    CFODrawShape* GetRowShape(int nRow) const;

    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnRefreshList(WPARAM wParam, LPARAM lParam);
    void OnDestroy() override;

    // What the listed model says.
    void OnModelInvalidateRect(CFODataModel*, const CRect&) override {}
    void OnModelShapeChanged(CFODataModel* pModel, CFODrawShape* pShape, const CRect& rcDirty) override;
    void OnModelReset(CFODataModel* pModel) override;
    void OnModelUpdate(CFODataModel* pModel, LPARAM lHint, CObject* pHint) override;
    void OnModelDestroyed(CFODataModel* pModel) override;

protected:
    void AddColumns() override;
    void WatchModel(CFODataModel* pModel);
    // Asks for one listing after the changes under way (a paste adds many shapes).
    void ScheduleRefresh();
    // Writes the shape's texts into its row, only those that differ.
    void FillRow(int nRow, CFODrawShape* pShape);
    CFODataModel* m_pModel = nullptr;
    std::vector<CFOShapePtr<CFODrawShape>> m_rowShapes;
    std::unordered_map<const CFODrawShape*, int> m_rowOf;
    bool m_bRefreshPending = false;
    DECLARE_MESSAGE_MAP()
};

class CMethodListBar : public CListBarBase
{
    DECLARE_DYNAMIC(CMethodListBar)
public:
    BOOL CreateBar(CWnd* pParentWnd, LPCWSTR lpszCaption, DWORD dwStyle, UINT nID) override;
    // Lists the lines of "methods.dat" in the program's folder (nothing when it cannot be read).
    void LoadMethods();
    // The text that a double click on an entry inserts.
    static CString CallTextOf(const CString& strEntry);

    afx_msg void OnDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    // The one column is as wide as the list, up to its 600 pixels, so that the centred names show
    // in a bar narrower than that.
    void OnSize(UINT nType, int cx, int cy) override;

protected:
    void AddColumns() override;
    CFont m_font;
    DECLARE_MESSAGE_MAP()
};
