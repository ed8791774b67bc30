// What the keypad writes: texts typed into the real entry dialog for each item type, and what
// "Enter" does with them: the number written, or a message with the dialog left open.
#include "support/LeftClick.h"
#include "support/ModalHook.h"
#include "support/VariantNumber.h"

#include "mfc/Dialog.h"
#include "player/EntryDlgs.h"
#include "player/EntryValue.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
enum
{
    IDC_VALUE = 1001,
    IDC_KEY_CLEAR = 1284,
};

// What an entry comes to: the number written, or a refusal whose message begins so.
struct Outcome
{
    bool written = false;
    double value = 0.0;
    const wchar_t* message = L"";
};

Outcome W(double d)
{
    return {true, d, L""};
}
Outcome R(const wchar_t* message)
{
    return {false, 0.0, message};
}

const wchar_t* const kNumber = L"Please enter a number.";
const wchar_t* const kWhole = L"The item takes whole numbers only";
const wchar_t* const kFit = L"The value ";
const wchar_t* const kSmall = L"too small for the item";

struct Entered
{
    int result = 0;
    std::vector<CString> messages;
    CString shown; // the edit's text when the dialog was left
    double value = 0.0;
};

// Clears the edit with "&Clear", types the text key by key into it and clicks "Enter".
Entered Enter(const CString& strText, VARTYPE vt)
{
    Entered run;
    CModalHookScope scope(
        [&](const AfxModalRequest& r)
        {
            if (r.kind == AfxModalKind::MessageBox)
            {
                run.messages.push_back(r.strText);
                return IDOK;
            }
            CWnd* edit = r.pDialog->GetDlgItem(IDC_VALUE);
            LeftClick(r.pDialog->GetDlgItem(IDC_KEY_CLEAR)->GetWidget());
            for (int i = 0; i < strText.GetLength(); ++i)
            {
                const QString ch{QChar(char16_t(strText[i]))};
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, ch);
                QApplication::sendEvent(edit->GetWidget(), &press);
            }
            LeftClick(r.pDialog->GetDlgItem(IDOK)->GetWidget());
            edit = r.pDialog->GetSafeHwnd() ? r.pDialog->GetDlgItem(IDC_VALUE) : nullptr;
            if (edit)
                edit->GetWindowText(run.shown);
            return IDCANCEL;
        });
    CAnalogEntryDlg dlg;
    dlg.m_vtItem = vt;
    run.result = int(dlg.DoModal());
    run.value = dlg.m_dValue;
    return run;
}
} // namespace

TEST(PlayerEntry, KeypadTextsAreWrittenAsTypedOrRefusedWithAMessageForEachItemType)
{
    AfxEnsureApplication();
    const VARTYPE types[] = {VT_I2, VT_I4, VT_R4, VT_R8};
    struct Case
    {
        const wchar_t* text;
        Outcome i2, i4, r4, r8;
    };
    const double f39 = double(float(-3.9));
    // Too small however it is written, and too long to quote whole.
    const std::wstring tinyWritten = L"0." + std::wstring(330, L'0') + L"1";
    const std::wstring tinyLong = L"-0." + std::wstring(400, L'0') + L"1";
    const std::wstring huge = L"1" + std::wstring(399, L'0');
    const std::wstring hugeFraction = L"0.5" + std::wstring(60, L'0') + L"e310";
    const Case cases[] = {
        // Plain numbers, blanks round them, a sign, a point at either end, an exponent.
        {L"42", W(42), W(42), W(42), W(42)},
        {L" 7 ", W(7), W(7), W(7), W(7)},
        {L"+12", W(12), W(12), W(12), W(12)},
        // A zero is written without a sign.
        {L"-0", W(0), W(0), W(0), W(0)},
        {L"-0.0e5", W(0), W(0), W(0), W(0)},
        {L"-0e-400", W(0), W(0), W(0), W(0)},
        {L"5.", W(5), W(5), W(5), W(5)},
        {L".5", R(kWhole), R(kWhole), W(0.5), W(0.5)},
        {L"1e3", W(1000), W(1000), W(1000), W(1000)},
        {L"2.50e1", W(25), W(25), W(25), W(25)},
        {L"2.55e1", R(kWhole), R(kWhole), W(25.5), W(25.5)},
        // Fractions: an integer item takes none, not even one beyond a double's digits.
        {L"1.5", R(kWhole), R(kWhole), W(1.5), W(1.5)},
        {L"-3.9", R(kWhole), R(kWhole), W(f39), W(-3.9)},
        {L"1.00000000000000001", R(kWhole), R(kWhole), W(1), W(1)},
        {L"1.0", W(1), W(1), W(1), W(1)},
        // Hexadecimal and names are no decimal number.
        {L"0x10", R(kNumber), R(kNumber), R(kNumber), R(kNumber)},
        {L"inf", R(kNumber), R(kNumber), R(kNumber), R(kNumber)},
        {L"nan", R(kNumber), R(kNumber), R(kNumber), R(kNumber)},
        // Underflow: written as 0 or with lost digits.
        {L"1e-400", R(kWhole), R(kWhole), R(kSmall), R(kSmall)},
        {L"1e-40", R(kWhole), R(kWhole), R(kSmall), W(1e-40)},
        {L"1e-310", R(kWhole), R(kWhole), R(kSmall), R(kSmall)},
        {L"0e-400", W(0), W(0), W(0), W(0)},
        {L"1e-331", R(kWhole), R(kWhole), R(kSmall), R(kSmall)},
        {tinyWritten.c_str(), R(kWhole), R(kWhole), R(kSmall), R(kSmall)},
        {tinyLong.c_str(), R(kWhole), R(kWhole), R(kSmall), R(kSmall)},
        {L"0.0000000000000000000000000000000000000000001e-300", R(kWhole), R(kWhole), R(kSmall), R(kSmall)},
        // Overflow.
        {L"40000", R(kFit), W(40000), W(40000), W(40000)},
        {L"-32769", R(kFit), W(-32769), W(-32769), W(-32769)},
        {L"32767", W(32767), W(32767), W(32767), W(32767)},
        {L"3e9", R(kFit), R(kFit), W(3e9), W(3e9)},
        {L"1e39", R(kFit), R(kFit), R(kFit), W(1e39)},
        {L"1e400", R(kFit), R(kFit), R(kFit), R(kFit)},
        {L"-1e400", R(kFit), R(kFit), R(kFit), R(kFit)},
        {huge.c_str(), R(kFit), R(kFit), R(kFit), R(kFit)},
        {hugeFraction.c_str(), R(kFit), R(kFit), R(kFit), R(kFit)},
        // Blanks, signs alone, a point alone, an exponent without digits, two points.
        {L"", R(kNumber), R(kNumber), R(kNumber), R(kNumber)},
        {L"   ", R(kNumber), R(kNumber), R(kNumber), R(kNumber)},
        {L"-", R(kNumber), R(kNumber), R(kNumber), R(kNumber)},
        {L"+", R(kNumber), R(kNumber), R(kNumber), R(kNumber)},
        {L".", R(kNumber), R(kNumber), R(kNumber), R(kNumber)},
        {L"1e", R(kNumber), R(kNumber), R(kNumber), R(kNumber)},
        {L"1.2.3", R(kNumber), R(kNumber), R(kNumber), R(kNumber)},
        {L"12x", R(kNumber), R(kNumber), R(kNumber), R(kNumber)},
    };
    for (const Case& c : cases)
    {
        const Outcome outcomes[] = {c.i2, c.i4, c.r4, c.r8};
        for (int t = 0; t < 4; ++t)
        {
            const VARTYPE vt = types[t];
            const Outcome& want = outcomes[t];
            const Entered run = Enter(c.text, vt);
            const std::string what = CString(c.text).ToUtf8() + " as type " + std::to_string(vt);
            if (want.written)
            {
                EXPECT_EQ(run.result, IDOK) << what;
                EXPECT_TRUE(run.messages.empty()) << what << ": " << run.messages[0].ToUtf8();
                const double written = VariantNumber(CEntryValue::MakeVariant(run.value, vt));
                EXPECT_EQ(written, want.value) << what;
                EXPECT_EQ(std::signbit(written), std::signbit(want.value)) << what;
            }
            else
            {
                // Refused: a message, nothing confirmed, and the text left as typed for mending.
                EXPECT_EQ(run.result, IDCANCEL) << what;
                ASSERT_EQ(run.messages.size(), 1u) << what;
                EXPECT_GE(run.messages[0].Find(want.message), 0) << what << ": " << run.messages[0].ToUtf8();
                EXPECT_EQ(run.shown, CString(c.text)) << what;
                // The message quotes at most the first 40 characters of what was typed.
                CString typed = CString(c.text);
                typed.Trim();
                if (typed.GetLength() > 40)
                {
                    EXPECT_GE(run.messages[0].Find(typed.Left(40)), 0) << what;
                    EXPECT_LT(run.messages[0].Find(typed.Left(41)), 0) << what;
                }
                else if (want.message != kNumber)
                {
                    EXPECT_GE(run.messages[0].Find(typed), 0) << what;
                }
            }
        }
    }
}
