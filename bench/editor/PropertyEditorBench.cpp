// The property editor opened on a selection of 500 shapes: the values read from the first, the
// dialog made with its colour buttons and named choices, shown and closed (goal: under 100 ms).
#include "figkit/FODataModel.h"
#include "figkit/FOPCanvasCore.h"
#include "figkit/FOPropEditDlgs.h"
#include "figkit/FORectShape.h"
#include "mfc/ModalHook.h"
#include "mfc/Wnd.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_OpenPropertyEditorOn500Shapes(benchmark::State& state)
{
    AfxEnsureApplication();
    CFODataModel model;
    model.SetCanvasSize(CSize(2000, 2000));
    CFOPDrawWnd canvas;
    canvas.CreateCanvas(nullptr, CRect(0, 0, 800, 600));
    canvas.SetCurrentModel(&model);
    CFOTypedShapeObList shapes;
    for (int i = 0; i < 500; ++i)
    {
        auto* shape = new CFORectShape;
        CRect rc(CPoint((i % 25) * 70, (i / 25) * 60), CSize(60, 40));
        shape->Create(rc, L"");
        model.InsertShape(shape);
        shapes.AddTail(shape);
    }
    canvas.SelectShapes(shapes);
    int opened = 0;
    AfxModalHookFn old = AfxSetModalHook(
        [&](const AfxModalRequest& r)
        {
            opened += r.kind == AfxModalKind::Dialog;
            return int(IDCANCEL);
        });
    for (auto _ : state)
    {
        CFOPropManagerDlg dlg(&canvas);
        canvas.RunPropEditDlg(dlg, canvas.GetSelectShapes());
    }
    AfxSetModalHook(old);
    if (opened != int(state.iterations()))
        state.SkipWithError("the property editor did not open");
    canvas.SetCurrentModel(nullptr);
}
BENCHMARK(BM_OpenPropertyEditorOn500Shapes)->Unit(benchmark::kMillisecond);
} // namespace
