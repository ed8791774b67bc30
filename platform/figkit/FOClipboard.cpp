/*
 * Moves shapes between the editor and the system clipboard in a registered private format.
 * FOWriteShapesBlock copies the shapes and archives a signature, a version and the copies through
 * a scratch data model into a byte block. FOReadShapesBlock checks that header and loads the
 * shapes back, leaving the output empty on any failure. The clipboard functions put that block
 * into global memory and take it back out.
 */
#include "figkit/FOClipboard.h"

#include "figkit/FODataModel.h"
#include "figkit/FODrawShape.h"
#include "mfc/Archive.h"
#include "mfc/Clipboard.h"
#include "mfc/Exceptions.h"
#include "mfc/File.h"
#include "mfc/Wnd.h"

#include <cstring>

namespace
{
// "FSHP"
constexpr DWORD kSignature = 0x50485346;
constexpr int kClipboardVersion = 1;
} // namespace

UINT FOGetShapeClipboardFormat()
{
    // The function-local static registers the format once; registering the same name returns the
    // same id, so separate instances of the editor can exchange shapes.
    static const UINT format = RegisterClipboardFormatW(L"Figkit Shapes");
    return format;
}

std::vector<BYTE> FOWriteShapesBlock(const FOPContainer& shapes)
{
    CFODrawShapeSet copies;
    for (CFODrawShape* shape : shapes)
        if (shape)
            copies.AddTail(CFOShapePtr<CFODrawShape>(shape->Copy()));
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << kSignature << kClipboardVersion;
        CFODataModel scratch;
        int flag = 0;
        scratch.SerializeXdgShapes(ar, copies, flag);
        ar.Close();
    }
    const size_t size = size_t(file.GetLength());
    std::vector<BYTE> bytes(size);
    file.SeekToBegin();
    if (size)
        file.Read(bytes.data(), UINT(size));
    return bytes;
}

BOOL FOReadShapesBlock(const BYTE* pData, size_t nSize, CFODrawShapeSet& shapes)
{
    shapes.RemoveAll();
    // Eight bytes is the header alone: a four-byte signature followed by a four-byte int version.
    if (!pData || nSize < 8)
        return FALSE;
    // The memory file is given a private buffer, so the caller's const data, which may be locked
    // clipboard memory, is never touched.
    std::vector<BYTE> copy(pData, pData + nSize);
    CMemFile file(copy.data(), UINT(copy.size()));
    CFODrawShapeSet loaded;
    try
    {
        CArchive ar(&file, CArchive::load);
        DWORD signature = 0;
        int version = 0;
        ar >> signature >> version;
        if (signature != kSignature || version < 1 || version > kClipboardVersion)
            return FALSE;
        CFODataModel scratch;
        int flag = 0;
        scratch.SerializeXdgShapes(ar, loaded, flag);
        ar.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        return FALSE;
    }
    catch (...)
    {
        return FALSE;
    }
    // Shapes are handed over only after the whole load succeeds.
    shapes = std::move(loaded);
    return TRUE;
}

BOOL FOCopyShapesToClipboard(const FOPContainer& shapes, CWnd* pOwner)
{
    if (shapes.IsEmpty())
        return FALSE;
    const std::vector<BYTE> bytes = FOWriteShapesBlock(shapes);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!block)
        return FALSE;
    if (void* p = GlobalLock(block))
    {
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    if (!OpenClipboard(pOwner ? pOwner->GetSafeHwnd() : nullptr))
    {
        GlobalFree(block);
        return FALSE;
    }
    // EmptyClipboard drops every format already on the clipboard and gives ownership to the window
    // that opened it.
    EmptyClipboard();
    // Once SetClipboardData succeeds, the clipboard owns the block, so it is freed here only on
    // failure.
    const BOOL ok = SetClipboardData(FOGetShapeClipboardFormat(), block) != nullptr;
    if (!ok)
        GlobalFree(block);
    CloseClipboard();
    return ok;
}

BOOL FOReadShapesFromClipboard(CFODrawShapeSet& shapes, CWnd* pOwner)
{
    shapes.RemoveAll();
    if (!OpenClipboard(pOwner ? pOwner->GetSafeHwnd() : nullptr))
        return FALSE;
    BOOL ok = FALSE;
    if (HANDLE block = GetClipboardData(FOGetShapeClipboardFormat()))
    {
        // GlobalSize can be rounded up past the bytes written; the reader reads only the header
        // and shapes from the front.
        const size_t size = GlobalSize(block);
        if (const void* p = GlobalLock(block))
        {
            ok = FOReadShapesBlock(static_cast<const BYTE*>(p), size, shapes);
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return ok;
}

BOOL FOCanPasteShapes()
{
    // Unlike reading, this check needs no open clipboard.
    return IsClipboardFormatAvailable(FOGetShapeClipboardFormat());
}
