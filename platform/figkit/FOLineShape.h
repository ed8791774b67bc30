// A polyline with optional arrow heads at its start and end; the heads grow with the line's width
// and the line stops at their base.
#pragma once

#include "figkit/FODrawShape.h"

#include <vector>

class CFOLineShape : public CFODrawShape
{
    DECLARE_SERIAL(CFOLineShape)
public:
    // Arrow kinds.
    enum
    {
        FO_ARROW_NONE = 0,
        FO_ARROW_TRIANGLE = 1,
        // The standard arrow of imported drawings: a longer, narrower head.
        FO_ARROW_STANDARD = 3,
    };

    CFOLineShape();
    CFOLineShape(const CFOLineShape& src);
    ~CFOLineShape() override;
    CFOLineShape& operator=(const CFOLineShape& src);
    CFODrawShape* Copy() const override;

    // From a rectangle: a line from its top-left to its bottom-right corner.
    void Create(CRect& rcPos, CString strCaption = CString()) override;
    // From points on the canvas.
    virtual void Create(const POINT* points, int nCount);
    virtual void Create(const CArray<CPoint, CPoint>* pPoints);
    // Version (1), start and end arrow kinds, arrow size.
    void Serialize(CArchive& ar) override;

    // Arrow heads: a kind at each end and one size, the head's length on a line one pixel wide.
    // A wider line draws its heads larger (ArrowDrawSize), so that they stay wider than the line.
    int GetStartArrow() const { return m_nStartArrow; }
    void SetStartArrow(int nKind);
    int GetEndArrow() const { return m_nEndArrow; }
    void SetEndArrow(int nKind);
    void SetStartArrowType2(int nKind) override { SetStartArrow(nKind); }
    void SetEndArrowType2(int nKind) override { SetEndArrow(nKind); }
    int GetArrowSize() const { return m_nArrowSize; }
    void SetArrowSize(int nSize);
    // The size the heads draw with at the line's width.
    int GetArrowDrawSize() const;
    // The head at one end (own coordinates: tip, then the two corners of its base), empty when
    // that end has none.
    std::vector<CPoint> GetArrowHead(BOOL bStart) const;

    // How wide the drawn stroke is across the line (the pen's width; a pipe's walls are wider): a
    // click within half of it and a few pixels more is on the line.
    virtual int GetStrokeWidth() const { return GetLineWidth(); }
    BOOL PtInShape(CPoint point) const override;
    // The line's, and its arrow heads, which reach past its points by up to their width.
    CRect GetMaxRect() const override;
    void GetPathSimplePolygon(FOPSimpleCompositePolygon& polygon) const override;
    void OnDrawFlat(CDC* pDC) override;
    void OnDraw3d(CDC* pDC) override { OnDrawFlat(pDC); }
    // A line is its stroke and arrow heads, both in the line colour.
    BOOL DrawsFill() const override { return FALSE; }
    void OnDrawShadow(CDC*) override {}
    void OnDrawTrackCustom(CDC* pDC) override;

protected:
    // The arrow fields answer to FO_PROP_START_ARROW, FO_PROP_END_ARROW and FO_PROP_ARROW_SIZE.
    BOOL GetFieldValue(FO_VALUE& value, int nPropId) const override;
    BOOL PutFieldValue(int nPropId, const FO_VALUE& value) override;
    // The points the stroke draws through: the line's, stopped at the base of each head, so that
    // a wide line's end stays under its head. Empty when the heads leave no line between them.
    std::vector<CPoint> GetStrokePoints() const;
    static std::vector<CPoint> ArrowHead(const CPoint& tip, const CPoint& from, int nSize,
                                         int nKind = FO_ARROW_TRIANGLE);

    int m_nStartArrow = FO_ARROW_NONE;
    int m_nEndArrow = FO_ARROW_NONE;
    int m_nArrowSize = 8;
};
