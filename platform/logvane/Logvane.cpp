/*
 * A logger for the whole process, configured from an XML file and kept in one shared state under a
 * mutex. Logvane_Init reads the configuration and opens the log file, and Logvane_Term closes it.
 * Every line passes through WriteLine. WriteLine first keeps the line in a capture buffer, then
 * writes it with a timestamp to the file, to stderr, or to both, depending on its level. Errors
 * still reach stderr when no log file is open.
 */
#include "logvane/Logvane.h"

#include "mfc/CString.h"
#include "win32/Utf.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>
#include <sys/time.h>

namespace
{

// Holds the set level, the console switch, the configured file path, the open file, and the last
// captured lines, oldest first.
struct LogvaneState
{
    std::mutex lock;
    LogvaneLevel level = LOGVANE_LEVEL_OFF;
    bool console = false;
    std::wstring filePath;
    FILE* file = nullptr;
    std::deque<std::wstring> captured;
};

// Never destroyed, so that code running at exit can still log.
LogvaneState& State()
{
    static LogvaneState* state = new LogvaneState;
    return *state;
}

std::string Attribute(xmlNodePtr node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return std::string();
    std::string s(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return s;
}

// Only the all-lower and all-upper spellings are accepted. An unknown text returns false and
// leaves level unchanged.
bool ParseLevel(const std::string& text, LogvaneLevel& level)
{
    if (text == "info" || text == "INFO")
        level = LOGVANE_LEVEL_INFO;
    else if (text == "error" || text == "ERROR")
        level = LOGVANE_LEVEL_ERROR;
    else if (text == "off" || text == "OFF")
        level = LOGVANE_LEVEL_OFF;
    else
        return false;
    return true;
}

struct LogvaneConfig
{
    LogvaneLevel level = LOGVANE_LEVEL_OFF;
    bool console = false;
    std::filesystem::path file;
};

// Reads the first output element under a logvane root. Its level defaults to info when the
// attribute is absent, and console is on only for exactly "true". Any failure resets config to the
// defaults, which leave logging off.
bool ReadConfig(const std::filesystem::path& configPath, LogvaneConfig& config)
{
    xmlDocPtr doc =
        xmlReadFile(configPath.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return false;
    bool ok = false;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    if (root && xmlStrcmp(root->name, reinterpret_cast<const xmlChar*>("logvane")) == 0)
    {
        ok = true;
        for (xmlNodePtr node = root->children; node; node = node->next)
        {
            if (node->type != XML_ELEMENT_NODE ||
                xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>("output")) != 0)
                continue;
            LogvaneLevel level = LOGVANE_LEVEL_INFO;
            const std::string levelText = Attribute(node, "level");
            if (!levelText.empty() && !ParseLevel(levelText, level))
            {
                ok = false;
                break;
            }
            std::string file = Attribute(node, "file");
            // Backslashes become slashes, and a relative file is taken from the configuration's
            // folder. For example, file="logs\a.log" next to /etc/app/log.xml gives
            // /etc/app/logs/a.log.
            for (char& c : file)
                if (c == '\\')
                    c = '/';
            config.level = level;
            config.console = Attribute(node, "console") == "true";
            if (!file.empty())
            {
                std::filesystem::path p(file);
                config.file = p.is_absolute() ? p : configPath.parent_path() / p;
            }
            break;
        }
    }
    xmlFreeDoc(doc);
    if (!ok)
        config = LogvaneConfig();
    return ok;
}

// Returns local time to the second plus milliseconds; a tv_usec of 123456 gives ".123".
std::string TimeStamp()
{
    timeval tv{};
    gettimeofday(&tv, nullptr);
    tm local{};
    const time_t secs = tv.tv_sec;
    localtime_r(&secs, &local);
    char buf[64];
    const size_t n = strftime(buf, sizeof(buf), "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(buf + n, sizeof(buf) - n, ".%03d", int(tv.tv_usec / 1000));
    return buf;
}

void CloseFile(LogvaneState& state)
{
    if (state.file)
    {
        std::fclose(state.file);
        state.file = nullptr;
    }
}

void WriteLine(LogvaneLevel level, LPCWSTR text, bool bErrorOutput);

void WriteFormatted(LogvaneLevel level, LPCWSTR format, va_list args, bool bErrorOutput = true)
{
    WriteLine(level, AfxFormatV(format, args).c_str(), bErrorOutput);
}

// bErrorOutput: an error that no log file takes may go to the error output.
void WriteLine(LogvaneLevel level, LPCWSTR text, bool bErrorOutput)
{
    // Trailing line breaks are stripped so that every written line ends with exactly one newline:
    // "done\r\n" becomes "done".
    std::wstring message(text ? text : L"");
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r'))
        message.pop_back();

    LogvaneState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Capture happens before any level check, so filtered lines are captured too. Only the last
    // LOGVANE_CAPTURE_LINES are kept.
    state.captured.push_back(message);
    while (state.captured.size() > LOGVANE_CAPTURE_LINES)
        state.captured.pop_front();

    // An error that no log file takes goes to the error output, as a program without a log set-up
    // is expected to tell its errors; the callers say each error once, not once per attempt.
    const bool written = level != LOGVANE_LEVEL_OFF && level <= state.level;
    // A line goes to the file only when a file is open and the line's level is not OFF and does
    // not exceed the set level.
    const bool toFile = written && state.file;
    const bool toConsole =
        (written && state.console) || (bErrorOutput && level == LOGVANE_LEVEL_ERROR && !state.file);
    if (!toFile && !toConsole)
        return;
    const std::string line =
        TimeStamp() + (level == LOGVANE_LEVEL_ERROR ? " ERROR " : " INFO  ") + WideToUtf8(message) + "\n";
    if (toFile)
    {
        std::fputs(line.c_str(), state.file);
        std::fflush(state.file);
    }
    if (toConsole)
        std::fputs(line.c_str(), stderr);
}

} // namespace

// A null or empty path leaves the defaults, so logging is off and the result is FALSE. The
// previous file is always closed first. The file is opened for appending only when the level is
// not off. When that open fails the result is FALSE, but the level and console setting still
// apply.
BOOL Logvane_Init(LPCWSTR configPath)
{
    LogvaneConfig config;
    bool ok = false;
    if (configPath && *configPath)
    {
        std::wstring path(configPath);
        for (wchar_t& c : path)
            if (c == L'\\')
                c = L'/';
        ok = ReadConfig(std::filesystem::path(WideToUtf8(path)), config);
    }
    LogvaneState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    CloseFile(state);
    state.level = config.level;
    state.console = config.console;
    state.filePath = config.file.empty() ? std::wstring() : Utf8ToWide(config.file.string());
    if (!config.file.empty() && config.level != LOGVANE_LEVEL_OFF)
    {
        state.file = std::fopen(config.file.c_str(), "a");
        if (!state.file)
            ok = false;
    }
    return ok ? TRUE : FALSE;
}

// The file path and the captured lines are kept.
void Logvane_Term()
{
    LogvaneState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    CloseFile(state);
    state.level = LOGVANE_LEVEL_OFF;
    state.console = false;
}

void Logvane_Write(LogvaneLevel level, LPCWSTR text)
{
    WriteLine(level, text, true);
}

void Logvane_Info(LPCWSTR format, ...)
{
    va_list args;
    va_start(args, format);
    WriteFormatted(LOGVANE_LEVEL_INFO, format, args);
    va_end(args);
}

void Logvane_Error(LPCWSTR format, ...)
{
    va_list args;
    va_start(args, format);
    WriteFormatted(LOGVANE_LEVEL_ERROR, format, args);
    va_end(args);
}

// Like Logvane_Error, except it never falls back to stderr when no file is open. It is used for
// repeats of an error already told.
void Logvane_ErrorAgain(LPCWSTR format, ...)
{
    va_list args;
    va_start(args, format);
    WriteFormatted(LOGVANE_LEVEL_ERROR, format, args, false);
    va_end(args);
}

LogvaneLevel Logvane_GetLevel()
{
    LogvaneState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.level;
}

std::wstring Logvane_GetFilePath()
{
    LogvaneState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.filePath;
}

// Returns a copy of the captured lines, oldest first.
std::vector<std::wstring> Logvane_GetCapturedLines()
{
    LogvaneState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return std::vector<std::wstring>(state.captured.begin(), state.captured.end());
}

void Logvane_ClearCaptured()
{
    LogvaneState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.captured.clear();
}
