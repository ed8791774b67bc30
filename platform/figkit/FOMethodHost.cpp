/*
 * A script host that reaches its model and canvas only through handles, resolving them on each
 * call, and gives ports handles of its own. Two maps tie port addresses and handles together; each
 * handle records the model and shape handles it was issued under, so a lookup checks that the
 * shape still exists and still lists that port before returning it.
 */
#include "figkit/FOMethodHost.h"

#include "figkit/FODataModel.h"
#include "figkit/FOPCanvasCore.h"
#include "figkit/FOPortShape.h"

IMPLEMENT_DYNCREATE(CFOMethodHost, CCmdTarget)

BEGIN_MESSAGE_MAP(CFOMethodHost, CCmdTarget)
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CFOMethodHost, CCmdTargetDispatch)
DISP_FUNCTION(CFOMethodHost, "test", Test, VT_EMPTY, VTS_BSTR)
END_DISPATCH_MAP()

CFOMethodHost::CFOMethodHost() = default;

CFOMethodHost::~CFOMethodHost() = default;

void CFOMethodHost::OnFinalRelease()
{
    CCmdTargetDispatch::OnFinalRelease();
}

void CFOMethodHost::Test(LPCWSTR) {}

CFODataModel* CFOMethodHost::GetCurModel() const
{
    // A model of its own wins; otherwise the canvas's current model, or null without a canvas.
    if (m_dwCurModel)
        return CFODataModel::FromModelHandle(m_dwCurModel);
    CFOPCanvasCore* canvas = GetCanvas();
    return canvas ? canvas->GetCurrentModel() : nullptr;
}

void CFOMethodHost::SetCurModel(CFODataModel* pModel)
{
    m_dwCurModel = pModel ? pModel->GetModelHandle() : 0;
}

CFOPCanvasCore* CFOMethodHost::GetCanvas() const
{
    return CFOPCanvasCore::FromCanvasHandle(m_dwCanvas);
}

void CFOMethodHost::SetCanvas(CFOPCanvasCore* pCanvas)
{
    m_dwCanvas = pCanvas ? pCanvas->GetCanvasHandle() : 0;
}

namespace
{
// Whether the port still belongs to the shape (compared by address only: a port that went is
// never read).
bool ShapeHasPort(const CFODrawShape* pShape, const CFOPortShape* pPort)
{
    for (int i = 0; i < pShape->GetPortCount(); ++i)
    {
        if (pShape->GetPort(i) == pPort)
            return true;
    }
    return false;
}
} // namespace

DWORD CFOMethodHost::GetPortHandle(CFOPortShape* pPort)
{
    CFODataModel* model = GetCurModel();
    if (!pPort || !model)
        return 0;
    CFODrawShape* owner = pPort->GetOwner();
    const DWORD shape = owner ? model->GetShapeHandle(owner) : 0;
    // A port whose owner is not in the current model, or no longer lists it, gets no handle.
    if (!shape || !ShapeHasPort(owner, pPort))
        return 0;
    auto known = m_portHandles.find(pPort);
    if (known != m_portHandles.end())
    {
        const PortRef& ref = m_ports[known->second];
        if (ref.dwModel == model->GetModelHandle() && ref.dwShape == shape)
            return known->second;
        // A new port where an old one was: it gets a handle of its own.
        m_ports.erase(known->second);
        m_portHandles.erase(known);
    }
    // Handles count up from 1; when the counter wraps to 0 that value is skipped, since 0 means no
    // port.
    DWORD handle = m_dwNextPort++;
    if (handle == 0)
        handle = m_dwNextPort++;
    m_ports[handle] = PortRef{model->GetModelHandle(), shape, pPort};
    m_portHandles[pPort] = handle;
    return handle;
}

CFOPortShape* CFOMethodHost::PortFromHandle(DWORD dwHandle) const
{
    auto it = m_ports.find(dwHandle);
    CFODataModel* model = GetCurModel();
    if (it == m_ports.end() || !model || it->second.dwModel != model->GetModelHandle())
        return nullptr;
    CFODrawShape* shape = model->ShapeFromHandle(it->second.dwShape);
    if (!shape)
        return nullptr;
    for (int i = 0; i < shape->GetPortCount(); ++i)
    {
        CFOPortShape* port = shape->GetPort(i);
        // The stored address is only compared with the shape's live ports, never read, so a port
        // that has gone finds nothing.
        if (port == it->second.pPort)
            return port;
    }
    return nullptr;
}
