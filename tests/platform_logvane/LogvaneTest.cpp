/*
 * Exercises the logging macros from the outside: every message lands in an in-memory capture ring
 * whatever the configuration, while an XML file read by XVKLOG_INIT decides whether a log file, a
 * level and the error output also receive it. The fixture gives each test its own temporary
 * directory for configuration and log files, clears the shared capture before the test and
 * terminates logging after it. That order keeps a configuration or captured line from one test
 * from leaking into the next.
 */
#include "logvane/Logvane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

class LogvaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and test name keep concurrent runs and separate tests from sharing files;
        // removing first discards anything left by an earlier run.
        m_dir = fs::temp_directory_path() / ("logvane-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // The capture ring outlives a single test, so counts such as 6 and 800 below only hold if
        // it starts empty.
        Logvane_ClearCaptured();
    }
    void TearDown() override
    {
        // Terminating before the directory is removed closes any open log file and leaves the next
        // test unconfigured.
        XVKLOG_TERM();
        fs::remove_all(m_dir);
    }
    fs::path WriteConfig(const std::string& text)
    {
        const fs::path p = m_dir / "Logvane.xml";
        // The temporary stream is destroyed at the end of this statement, so the file is complete
        // before XVKLOG_INIT reads it.
        std::ofstream(p) << text;
        return p;
    }
    static std::string ReadAll(const fs::path& p)
    {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path m_dir;
};

} // namespace

TEST_F(LogvaneTest, CapturesFormattedWideTextWithoutConfiguration)
{
    // The second line's trailing "\r\n" is expected to be stripped from the captured text.
    XVKLOG_INFO(L"* Enter %s::OnClose() - waiting ...", L"CXVKFrameWnd");
    XVKLOG_ERROR(L"IOPCItemMgt::AddItems() failed!\r\n");
    XVKLOG_INFO(L"plain");
    const auto lines = Logvane_GetCapturedLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], L"* Enter CXVKFrameWnd::OnClose() - waiting ...");
    EXPECT_EQ(lines[1], L"IOPCItemMgt::AddItems() failed!");
    EXPECT_EQ(lines[2], L"plain");
    Logvane_ClearCaptured();
    EXPECT_TRUE(Logvane_GetCapturedLines().empty());
}

TEST_F(LogvaneTest, LevelsChooseWhatReachesTheFile)
{
    struct Case
    {
        const char* level;
        bool info;
        bool error;
    };
    // At "error", informational lines are dropped and errors kept; at "off", the file gets
    // neither.
    const Case cases[] = {{"info", true, true}, {"error", false, true}, {"off", false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        // Each level writes the same file name, so the previous case's output must go before this
        // one is read.
        fs::remove(m_dir / "out.log");
        const fs::path config = WriteConfig(std::string("<logvane><output file=\"out.log\" level=\"") +
                                            c.level + "\"/></logvane>");
        EXPECT_TRUE(XVKLOG_INIT(config.wstring().c_str()));
        XVKLOG_INFO(L"info %d", 1);
        XVKLOG_ERROR(L"error %s", L"Wärme");
        // The file is read only after terminating, when everything written has been closed out.
        XVKLOG_TERM();
        const std::string text = ReadAll(m_dir / "out.log");
        EXPECT_EQ(text.find("INFO  info 1\n") != std::string::npos, c.info) << text;
        EXPECT_EQ(text.find("ERROR error Wärme\n") != std::string::npos, c.error) << text;
    }
    // Captured whatever the level.
    EXPECT_EQ(Logvane_GetCapturedLines().size(), 6u);
}

TEST_F(LogvaneTest, BadOrMissingConfigurationWritesNowhere)
{
    // A truncated document, a wrong root element and an unknown level name each make
    // initialisation fail.
    const std::string bad[] = {"<logvane><output file=\"out.log\"", "<other/>",
                               "<logvane><output file=\"out.log\" level=\"loud\"/></logvane>"};
    for (const std::string& text : bad)
    {
        SCOPED_TRACE(text);
        const fs::path config = WriteConfig(text);
        EXPECT_FALSE(XVKLOG_INIT(config.wstring().c_str()));
        // A failed initialisation leaves logging off, so the following error creates no file.
        EXPECT_EQ(Logvane_GetLevel(), LOGVANE_LEVEL_OFF);
        XVKLOG_ERROR(L"x");
        EXPECT_FALSE(fs::exists(m_dir / "out.log"));
    }
    // A configuration path that does not exist, and a null path, fail the same way without
    // stopping capture.
    EXPECT_FALSE(XVKLOG_INIT((m_dir / "missing.xml").wstring().c_str()));
    EXPECT_FALSE(XVKLOG_INIT(nullptr));
    XVKLOG_INFO(L"still captured");
    EXPECT_EQ(Logvane_GetCapturedLines().back(), L"still captured");
}

// A program without a log set-up tells its errors on the error output, each once as it is written
// (an error said again goes only to a log); with a log file the errors go there and the error output
// stays quiet unless asked for.
TEST_F(LogvaneTest, ErrorsReachTheErrorOutputWhenNoLogFileTakesThem)
{
    struct Case
    {
        const char* config; // nullptr: no configuration at all
        bool errorOut, infoOut, errorInFile;
    };
    // Only a usable log file keeps errors off the error output; an output without a file, an
    // unwritable path or broken XML all fall back to it, unless console="true" asks for both.
    // Informational lines never reach the error output in any of these cases.
    const Case cases[] = {
        {nullptr, true, false, false},
        {"<logvane><output file=\"out.log\" level=\"info\"/></logvane>", false, false, true},
        {"<logvane><output file=\"out.log\" level=\"error\" console=\"true\"/></logvane>", true, false, true},
        {"<logvane><output level=\"info\"/></logvane>", true, false, false},
        {"<logvane><output file=\"no/such/dir/out.log\" level=\"info\"/></logvane>", true, false, false},
        {"<logvane><output file=\"out.log\"", true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.config ? c.config : "no configuration");
        fs::remove(m_dir / "out.log");
        if (c.config)
            XVKLOG_INIT(WriteConfig(c.config).wstring().c_str());
        else
            XVKLOG_INIT(nullptr);
        ::testing::internal::CaptureStderr();
        XVKLOG_ERROR(L"The value %s does not fit", L"-30");
        XVKLOG_INFO(L"an information line");
        XVKLOG_ERROR_AGAIN(L"failure %d, said before", 2);
        const std::string out = ::testing::internal::GetCapturedStderr();
        XVKLOG_TERM();
        // Each search restarts one character past the last match, so a line that appears twice
        // counts 2 and a duplicated write is caught.
        const auto count = [](const std::string& text, const std::string& what)
        {
            int n = 0;
            for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
                ++n;
            return n;
        };
        // The leading space and trailing newline pin down the level tag and that the line ends
        // where the message does.
        EXPECT_EQ(count(out, " ERROR The value -30 does not fit\n"), c.errorOut ? 1 : 0) << out;
        EXPECT_EQ(count(out, "an information line"), c.infoOut ? 1 : 0) << out;
        // Cases without a usable log file leave no file, and the counts below then see empty text.
        const std::string file = fs::exists(m_dir / "out.log") ? ReadAll(m_dir / "out.log") : std::string();
        EXPECT_EQ(count(file, "The value -30 does not fit"), c.errorInFile ? 1 : 0) << file;
        // An error said before reaches the log, and the error output only when it copies every line.
        const bool console = c.config && std::string(c.config).find("console=\"true\"") != std::string::npos;
        EXPECT_EQ(count(out, "failure 2, said before"), console ? 1 : 0) << out;
        EXPECT_EQ(count(file, " ERROR failure 2, said before\n"), c.errorInFile ? 1 : 0) << file;
    }
}

TEST_F(LogvaneTest, UnwritableFileFailsInitButKeepsCapturing)
{
    const fs::path config =
        WriteConfig("<logvane><output file=\"no/such/dir/out.log\" level=\"info\"/></logvane>");
    EXPECT_FALSE(XVKLOG_INIT(config.wstring().c_str()));
    XVKLOG_INFO(L"kept");
    EXPECT_EQ(Logvane_GetCapturedLines().back(), L"kept");
}

TEST_F(LogvaneTest, RingKeepsTheNewestLines)
{
    for (int i = 0; i < LOGVANE_CAPTURE_LINES + 10; ++i)
        XVKLOG_INFO(L"line %d", i);
    const auto lines = Logvane_GetCapturedLines();
    ASSERT_EQ(lines.size(), size_t(LOGVANE_CAPTURE_LINES));
    EXPECT_EQ(lines.front(), L"line 10");
    EXPECT_EQ(lines.back(), L"line " + std::to_wstring(LOGVANE_CAPTURE_LINES + 9));
}

TEST_F(LogvaneTest, ThreadsWriteWholeLines)
{
    const fs::path config = WriteConfig("<logvane><output file=\"out.log\" level=\"info\"/></logvane>");
    ASSERT_TRUE(XVKLOG_INIT(config.wstring().c_str()));
    std::vector<std::thread> threads;
    // Four threads of 200 messages give 800 lines; a line torn by another thread's output would
    // lack the " INFO  thread " text or change the count.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < 200; ++i)
                    XVKLOG_INFO(L"thread %d message %d", t, i);
            });
    for (auto& th : threads)
        th.join();
    // Terminating first closes the file so that every line is present before it is read.
    XVKLOG_TERM();
    std::ifstream in(m_dir / "out.log");
    std::string line;
    int count = 0;
    while (std::getline(in, line))
    {
        EXPECT_NE(line.find(" INFO  thread "), std::string::npos) << line;
        ++count;
    }
    EXPECT_EQ(count, 800);
    EXPECT_EQ(Logvane_GetCapturedLines().size(), 800u);
}
