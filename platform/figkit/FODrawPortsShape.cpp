/*
 * A shape type that adds nothing to the base shape but its type code and a record version of its
 * own. Copying, creation and drawing are all the base shape's. Its record is the base record
 * followed by that version.
 */
#include "figkit/FODrawPortsShape.h"

#include "figkit/FOArchiveHelper.h"
#include "mfc/Archive.h"

IMPLEMENT_SERIAL(CFODrawPortsShape, CFODrawShape, 0)

namespace
{
const int kDrawPortsShapeVersion = 1;
}

CFODrawPortsShape::CFODrawPortsShape()
{
    SetType(FO_COMP_PORTSSHAPE);
}

CFODrawPortsShape::CFODrawPortsShape(const CFODrawPortsShape& src) : CFODrawShape(src) {}

CFODrawPortsShape::~CFODrawPortsShape() = default;

CFODrawPortsShape& CFODrawPortsShape::operator=(const CFODrawPortsShape& src)
{
    CFODrawShape::operator=(src);
    return *this;
}

CFODrawShape* CFODrawPortsShape::Copy() const
{
    return new CFODrawPortsShape(*this);
}

void CFODrawPortsShape::Create(CRect& rcPos, CString strCaption)
{
    CFODrawShape::Create(rcPos, strCaption);
}

void CFODrawPortsShape::Serialize(CArchive& ar)
{
    CFODrawShape::Serialize(ar);
    FOSerializeVersion(ar, kDrawPortsShapeVersion);
}
