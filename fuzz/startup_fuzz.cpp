// Takes an arbitrary buffer as the program folder's "main.dat" and reads its project line as start-up
// does, then takes the same bytes (as UTF-8) as a command line. A crash, a sanitizer report, a
// project line that is only blanks or keeps NUL bytes round it, a project taken from a line with a
// control character, a message that quotes a long line whole, ASCII text that reads otherwise as
// UTF-16 of either byte order (with or without its mark), or more paths than bytes is a finding.
// Seeds in corpus/startup/ are "main.dat" files of the forms the programs write and meet.
#include "foundation/CmdLineParser.h"
#include "foundation/ProjectArgument.h"
#include "mfc/ModalHook.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_startup: %s\n", what);
    std::abort();
}

// One file per process, rewritten for each input.
const std::string& MainDatPath()
{
    static const std::string path = []
    {
        char dir[] = "/tmp/fuzz_startup_XXXXXX";
        const char* made = mkdtemp(dir);
        return std::string(made ? made : "/tmp") + "/main.dat";
    }();
    return path;
}
} // namespace

namespace
{
void WriteFile(const std::string& path, const std::string& bytes)
{
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// The same text as UTF-16 of either byte order, with or without its mark.
std::string Utf16(const std::string& ascii, bool bigEndian, bool mark)
{
    std::string out;
    if (mark)
        out = bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
    for (char c : ascii)
    {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

CProjectArgument::LastLineState ReadBack(const std::string& path, const std::string& bytes, CString& line)
{
    WriteFile(path, bytes);
    return CProjectArgument::ReadLastProjectLineState(CString::FromUtf8(path), line, TRUE, nullptr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool hooked = []
    {
        // "Invalid argument = %s" is answered as a user would.
        AfxSetModalHook([](const AfxModalRequest&) { return IDOK; });
        return true;
    }();
    (void)hooked;
    const std::string& path = MainDatPath();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CString line;
    const CProjectArgument::LastLineState state = ReadBack(path, bytes, line);
    if (state == CProjectArgument::lastLineMissing)
        Fail("a file that is there is missing");
    if ((state == CProjectArgument::lastLineFound) != !line.IsEmpty())
        Fail("a project line that does not match the state");
    if (state == CProjectArgument::lastLineFound)
    {
        CString trimmed = line;
        trimmed.Trim();
        if (trimmed.IsEmpty())
            Fail("a line of blanks names a project");
        if (line[0] == L'\0' || line[line.GetLength() - 1] == L'\0')
            Fail("a project line that keeps the NUL bytes around it");
        CString folder, file;
        if (CProjectArgument::Parse(line, L"/opt/quendrel/User/", folder, file))
        {
            if (folder.IsEmpty() || folder.Right(1) != L"/" || file.IsEmpty())
                Fail("a project without folder or file");
            for (int i = 0; i < line.GetLength(); ++i)
                if (line[i] < 0x20)
                    Fail("a project line with a control character is taken");
        }
        const CString shown = CProjectArgument::Printable(line);
        if (shown.GetLength() > 203)
            Fail("a message quotes a long line whole");
        for (int i = 0; i < shown.GetLength(); ++i)
            if (shown[i] < 0x20)
                Fail("a message shows a control character");
    }

    // Text of the ASCII range reads the same in every form the tools write: UTF-16 of either byte
    // order, with or without its mark.
    bool ascii = true;
    for (char c : bytes)
        ascii = ascii && c > 0 && c < 0x7F;
    if (ascii && !bytes.empty())
    {
        for (const bool bigEndian : {false, true})
            for (const bool mark : {false, true})
            {
                CString again;
                if (ReadBack(path, Utf16(bytes, bigEndian, mark), again) != state || again != line)
                    Fail("UTF-16 text reads otherwise than the same text in bytes");
            }
    }

    const CString text = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const CCmdLineParser parser(static_cast<LPCWSTR>(text));
    if (parser.GetPathCount() > int(size))
        Fail("more paths than bytes");
    return 0;
}
