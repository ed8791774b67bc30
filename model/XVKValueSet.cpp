/*
 * Turns a chart shape into one round of named values. Either a CXVKValueSet held as item data
 * supplies new arrays, which are freed after feed returns, or the shape's GetKeyId3 name and
 * current value go as one entry.
 */
#include "model/XVKValueSet.h"

#include "figkit/FODrawShape.h"

#include <memory>

IMPLEMENT_DYNAMIC(CXVKValueSet, CObject)

bool XVKFeedChart(const CFODrawShape* pShape,
                  const std::function<void(int nCount, const wchar_t* const* names, double* values)>& feed)
{
    auto* data = static_cast<CObject*>(pShape->GetItemData());
    if (data && data->IsKindOf(RUNTIME_CLASS(CXVKValueSet)))
    {
        double* values = nullptr;
        const wchar_t** names = nullptr;
        const int count = static_cast<CXVKValueSet*>(data)->FetchValues(values, names);
        // A set with no values still counts as fed, so the tag fallback is not tried.
        if (count > 0)
        {
            const std::unique_ptr<double[]> ownValues(values);
            const std::unique_ptr<const wchar_t*[]> ownNames(names);
            feed(count, names, values);
        }
        return true;
    }
    if (pShape->GetKeyId3().IsEmpty())
        return false;
    double value = pShape->GetCurrentValue();
    const wchar_t* name = pShape->GetKeyId3().GetString();
    feed(1, &name, &value);
    return true;
}
