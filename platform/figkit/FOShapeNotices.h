// Gathering shape change notices: while a hold stands on a model, what its shapes tell it of their
// changes is gathered into one rectangle, told once, as the change of the held shape, when the
// outermost hold ends. A composite that moves its parts holds its model, so the canvas gets one
// rectangle, not one a part. UI thread only.
#pragma once

class CFODrawShape;
class IFOShapeOwner;

class FOShapeNoticeHold
{
public:
    // pOwner may be null or an owner that is no data model: then nothing is held.
    FOShapeNoticeHold(IFOShapeOwner* pOwner, CFODrawShape* pShape);
    ~FOShapeNoticeHold();
    FOShapeNoticeHold(const FOShapeNoticeHold&) = delete;
    FOShapeNoticeHold& operator=(const FOShapeNoticeHold&) = delete;

private:
    class CFODataModel* m_pModel = nullptr;
    CFODrawShape* m_pShape;
};
