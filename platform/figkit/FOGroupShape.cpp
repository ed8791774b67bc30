/*
 * Marks a composite shape as a group; copying and saving go through the composite base, with one
 * version number of its own appended.
 */
#include "figkit/FOGroupShape.h"

#include "figkit/FOArchiveHelper.h"

IMPLEMENT_SERIAL(CFOGroupShape, CFOCompositeShape, 0)

namespace
{
const int kGroupShapeVersion = 1;
}

CFOGroupShape::CFOGroupShape()
{
    SetType(FO_COMP_GROUP);
}

CFOGroupShape::CFOGroupShape(const CFOGroupShape& src) : CFOCompositeShape(src) {}
CFOGroupShape::~CFOGroupShape() = default;

CFOGroupShape& CFOGroupShape::operator=(const CFOGroupShape& src)
{
    CFOCompositeShape::operator=(src);
    return *this;
}

CFODrawShape* CFOGroupShape::Copy() const
{
    return new CFOGroupShape(*this);
}

void CFOGroupShape::Serialize(CArchive& ar)
{
    CFOCompositeShape::Serialize(ar);
    // Written after the base's data, so a load reads the composite's fields first.
    FOSerializeVersion(ar, kGroupShapeVersion);
}
