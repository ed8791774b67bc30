/*
 * Runs JScript on a QJSEngine for the script control and bridges it both ways to COM automation.
 * Host objects reach scripts through proxy wrappers built by a JavaScript prelude, whose calls
 * come back through CScriptBridge to InvokeFromScript. Script objects that reach the host become
 * CJSObjectDispatch instances, each holding a slot in m_held and calling back through CallHeld.
 * Every entry point creates the engine lazily with EnsureEngine and does its work inside
 * UnderTimeout. Begin and End bracket the outermost call, arming and disarming the watchdog.
 * Failures go into the shared CScriptErrorState, and conversion failures wait in m_conversionError
 * until a caller takes them.
 */
#include "script/ScriptEngine.h"

#include "com/ComError.h"
#include "com/EmptyDispatch.h"
#include "script/ScriptControl.h"
#include "script/ScriptSource.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QDateTime>
#include <QJSEngine>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Scripts reach automation objects through wrappers made here: a wrapper's prototype is a proxy
// that asks the object for a member's id on first use and then keeps a function for it on the
// wrapper, so later calls go straight to the bridge.
const char kPrelude[] = R"JS(
(function (bridge, global) {
    'use strict';
    var c0 = bridge.call0, c1 = bridge.call1, c4 = bridge.call4, c8 = bridge.call8;
    var put = bridge.put, resolve = bridge.resolve;
    var HANDLE = Symbol('dispatch');
    // Named parameters only: a function that touches `arguments` costs a heap object per call.
    // Trailing undefined arguments count as not given.
    function method(h, id) {
        return function (a0, a1, a2, a3, a4, a5, a6, a7) {
            if (a4 === undefined && a5 === undefined && a6 === undefined && a7 === undefined) {
                if (a1 === undefined && a2 === undefined && a3 === undefined)
                    return a0 === undefined ? c0(h, id) : c1(h, id, a0);
                return c4(h, id, a0, a1, a2, a3);
            }
            return c8(h, id, a0, a1, a2, a3, a4, a5, a6, a7);
        };
    }
    function wrap(h) {
        var misses = Object.create(null);
        var proto = new Proxy({}, {
            get: function (target, name, receiver) {
                if (typeof name === 'string' && !misses[name]) {
                    var id = resolve(h, name);
                    if (id !== undefined) {
                        var f = method(h, id);
                        Object.defineProperty(receiver, name, { value: f, writable: true, configurable: true });
                        return f;
                    }
                    misses[name] = true;
                }
                return Reflect.get(target, name, receiver);
            },
            set: function (target, name, value, receiver) {
                if (typeof name === 'string') {
                    var id = resolve(h, name);
                    if (id !== undefined) {
                        put(h, id, value);
                        return true;
                    }
                }
                return Reflect.set(target, name, value, receiver);
            }
        });
        var w = Object.create(proto);
        Object.defineProperty(w, HANDLE, { value: h });
        return w;
    }
    function handleOf(v) {
        var h = (v !== null && (typeof v === 'object' || typeof v === 'function')) ? v[HANDLE] : undefined;
        return h === undefined ? -1 : h;
    }
    function define(name, value) {
        Object.defineProperty(global, name, { value: value, writable: true, configurable: true });
    }
    return [wrap, method, handleOf, define];
})
)JS";

// Each evaluated block is given the file name "qyrcode-N", where N is its index in m_blocks. Error
// objects and stack entries carry that name back, so the block and its source line can be found
// again.
const QString kBlockPrefix = QStringLiteral("qyrcode-");

// Parses the number after the last occurrence of the prefix. For example, "qyrcode-3" gives 3,
// while "qyrprelude" or "qyrcode-x" gives -1.
int BlockFromFile(const QString& file)
{
    const qsizetype at = file.lastIndexOf(kBlockPrefix);
    if (at < 0)
        return -1;
    bool ok = false;
    const int n = file.mid(at + kBlockPrefix.size()).toInt(&ok);
    return ok ? n : -1;
}

// "function:line:column:file", the form of the engine's stack entries.
void ParseStackEntry(const QStringList& stack, int* line, int* column)
{
    *line = 0;
    *column = 0;
    if (stack.isEmpty())
        return;
    const QStringList parts = stack.front().split(u':');
    if (parts.size() >= 3)
    {
        *line = std::max(0, parts[1].toInt());
        *column = std::max(0, parts[2].toInt());
    }
}

// Day 0 of an automation DATE.
const QDate kDateBase(1899, 12, 30);

// The integer part is the day offset, and the fraction's absolute value is the time of day, also
// for negative dates. For example, 2.5 gives 1 Jan 1900 12:00, and -1.25 gives 29 Dec 1899 06:00.
// Non-finite values and values beyond three million days give an invalid QDateTime. A fraction
// that rounds up to a full day moves to the next midnight through addMSecs.
QDateTime DateToQt(DATE d)
{
    if (!std::isfinite(d) || std::fabs(d) > 3000000.0)
        return QDateTime();
    const double days = std::trunc(d);
    const double frac = std::fabs(d - days);
    const qint64 ms = qint64(std::llround(frac * 86400000.0));
    return QDateTime(kDateBase.addDays(qint64(days)), QTime(0, 0)).addMSecs(ms);
}

// The inverse of DateToQt. Before the base date the fraction is subtracted, so 29 Dec 1899 06:00
// gives -1 - 0.25 = -1.25. The date and time are read as dt holds them, with no zone conversion
// here.
DATE QtToDate(const QDateTime& dt)
{
    const double days = double(kDateBase.daysTo(dt.date()));
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    return days < 0 ? days - frac : days + frac;
}

// Whole numbers in the LONG range become VT_I4, so 3.0 gives VT_I4 3. Anything else becomes VT_R8:
// 3.5, 2147483648, infinities, NaN (it fails d == trunc(d)) and negative zero, whose sign would be
// lost in an integer.
void NumberToVariant(double d, VARIANT* out)
{
    VariantInit(out);
    if (d == std::trunc(d) && d >= double(std::numeric_limits<LONG>::min()) &&
        d <= double(std::numeric_limits<LONG>::max()) && !(d == 0.0 && std::signbit(d)))
    {
        out->vt = VT_I4;
        out->lVal = LONG(d);
    }
    else
    {
        out->vt = VT_R8;
        out->dblVal = d;
    }
}

// SysAllocStringLen copies exactly the given length, so embedded nulls survive. It returns null
// when out of memory, which callers check.
BSTR ToBstr(const QString& s)
{
    const std::wstring w = s.toStdWString();
    return SysAllocStringLen(w.data(), UINT(w.size()));
}

// A null BSTR gives a null QString. The length comes from SysStringLen, so embedded nulls are
// kept.
QString FromBstr(BSTR s)
{
    return s ? QString::fromWCharArray(s, qsizetype(SysStringLen(s))) : QString();
}
} // namespace

// A script object (or function) handed to the host as an IDispatch. Its members are the object's
// properties, named exactly; DISPID_VALUE calls the object itself.
class CJSObjectDispatch : public CEmptyDispatch
{
public:
    // The link is shared with the engine; it tells whether the engine still exists and which
    // thread owns it. The slot indexes the engine's m_held.
    CJSObjectDispatch(std::shared_ptr<CScriptEngineLink> link, int slot)
        : m_link(std::move(link)), m_slot(slot)
    {
    }
    ~CJSObjectDispatch() override
    {
        // The slot is given back only while the engine lives and only on its own thread, because
        // m_held is not locked.
        CScriptEngine* engine = m_link->engine.load();
        if (engine && std::this_thread::get_id() == m_link->thread)
            engine->ReleaseHeld(m_slot);
    }

    // ToJs uses Link and Slot to recognise a dispatch made by the same engine and map it back to
    // its script value.
    const CScriptEngineLink* Link() const { return m_link.get(); }
    int Slot() const { return m_slot; }

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID,
                                            DISPID* rgDispId) override
    {
        // Only the first name gets an id; ids count from 1 in the order the names were first asked
        // for. For example, "a" gives 1, "b" gives 2, and "a" again gives 1. Names are compared
        // exactly, and any name is accepted here. Whether the script object has it shows only in
        // Invoke. Further names, such as named arguments, get DISPID_UNKNOWN and the call answers
        // DISP_E_UNKNOWNNAME.
        if (!rgszNames || !rgDispId || cNames == 0 || !rgszNames[0])
            return E_INVALIDARG;
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::wstring name(rgszNames[0]);
        size_t i = 0;
        while (i < m_names.size() && m_names[i] != name)
            ++i;
        if (i == m_names.size())
            m_names.push_back(name);
        rgDispId[0] = DISPID(i + 1);
        for (UINT k = 1; k < cNames; ++k)
            rgDispId[k] = DISPID_UNKNOWN;
        return cNames > 1 ? DISP_E_UNKNOWNNAME : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                     VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT*) override
    {
        // The engine is checked before the thread, so a dispatch that outlives its engine answers
        // RPC_E_DISCONNECTED from any thread.
        CScriptEngine* engine = m_link->engine.load();
        if (!engine)
            return RPC_E_DISCONNECTED;
        if (std::this_thread::get_id() != m_link->thread)
            return RPC_E_WRONG_THREAD;
        QString member;
        // DISPID_VALUE maps to an empty member name, which CallHeld treats as the object itself.
        if (dispIdMember != DISPID_VALUE)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (dispIdMember < 1 || size_t(dispIdMember) > m_names.size())
                return DISP_E_MEMBERNOTFOUND;
            member = QString::fromStdWString(m_names[size_t(dispIdMember) - 1]);
        }
        // A script run by this call may release the last reference to this dispatch. That would
        // free its slot in the middle of the call, so a reference is held until the call returns.
        CComPtr<IDispatch> keep(this);
        return engine->CallHeld(m_slot, member, wFlags, pDispParams, pVarResult, pExcepInfo);
    }

private:
    std::shared_ptr<CScriptEngineLink> m_link;
    int m_slot;
    std::mutex m_mutex;
    // Entry i holds the name of DISPID i + 1. The list is guarded by m_mutex because GetIDsOfNames
    // does no thread check.
    std::vector<std::wstring> m_names;
};

void CScriptErrorState::Clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Number S_OK is what the Error object reports as 0 while no error is pending.
    number = S_OK;
    source.clear();
    description.clear();
    text.clear();
    line = 0;
    column = 0;
}

// All fields change under one lock, so a reader never sees the number of one error with the text
// of another.
void CScriptErrorState::Set(HRESULT hr, const QString& src, const QString& desc, const QString& lineText,
                            LONG ln, LONG col)
{
    std::lock_guard<std::mutex> lock(mutex);
    number = hr;
    source = src.toStdWString();
    description = desc.toStdWString();
    text = lineText.toStdWString();
    line = ln;
    column = col;
}

// Bridge: each call goes to the engine with the arguments as they came.

QVariant CScriptBridge::resolve(int handle, const QString& name)
{
    // An unknown name gives an invalid QVariant, which the prelude sees as undefined and records
    // as a miss.
    return m_owner->ResolveFromScript(handle, name);
}

QVariant CScriptBridge::call0(int handle, int id)
{
    // METHOD and PROPERTYGET together let the object treat `name.Member()` as a method call or a
    // property read.
    return m_owner->InvokeFromScript(handle, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, nullptr, 0);
}

QVariant CScriptBridge::call1(int handle, int id, const QVariant& a0)
{
    return m_owner->InvokeFromScript(handle, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &a0, 1);
}

QVariant CScriptBridge::call4(int handle, int id, const QVariant& a0, const QVariant& a1, const QVariant& a2,
                              const QVariant& a3)
{
    // The four are passed as given; InvokeFromScript trims trailing undefined values, so c4(h, id,
    // x, y) reaches the object with two arguments.
    const QVariant args[] = {a0, a1, a2, a3};
    return m_owner->InvokeFromScript(handle, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, 4);
}

QVariant CScriptBridge::call8(int handle, int id, const QVariant& a0, const QVariant& a1, const QVariant& a2,
                              const QVariant& a3, const QVariant& a4, const QVariant& a5, const QVariant& a6,
                              const QVariant& a7)
{
    const QVariant args[] = {a0, a1, a2, a3, a4, a5, a6, a7};
    return m_owner->InvokeFromScript(handle, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, 8);
}

void CScriptBridge::put(int handle, int id, const QVariant& value)
{
    // The object's result is not read; a failure reaches the script as an exception thrown by
    // InvokeFromScript.
    m_owner->InvokeFromScript(handle, id, DISPATCH_PROPERTYPUT, &value, 1);
}

// Engine.

namespace
{
// The live engines, for interrupts from other threads; an engine's QJSEngine is let go only under
// this lock, so an interrupt never reaches one that is gone.
std::mutex g_enginesMutex;
// Each engine is added in its constructor and removed in its destructor.
std::vector<CScriptEngine*> g_engines;
// Set once the program is told to stop; from then on no call runs without a time limit.
std::atomic<bool> g_stopping{false};
// The time a call that begins while the program stops is given: enough for a close procedure that
// sets a few values, short enough for the program to end at once (it must within half a second).
constexpr LONG kStoppingLimit = 150;
// What a call under a time limit may make the process's resident memory grow by before it is stopped:
// a script that builds a huge text or array in a loop would otherwise take all memory before its
// time is up. No procedure of a screen needs a fraction of it.
constexpr size_t kCallMemoryBound = size_t(256) << 20;
// Every engine interprets: the engine's just-in-time compiled code does not survive an interrupt that
// lands in it (a procedure called often enough to be compiled, then stopped by its time limit or a
// stop signal, crashed the call after it). Set while the library loads, before any thread runs.
[[maybe_unused]] const bool g_interpreted = []
{
    // An explicit setting in the environment is left as it is.
    if (!qEnvironmentVariableIsSet("QV4_FORCE_INTERPRETER"))
        qputenv("QV4_FORCE_INTERPRETER", "1");
    return true;
}();
} // namespace

void QyrInterruptRunningScripts()
{
    // The flag is set before the lock is taken. A call that begins after this sees it in Begin and
    // gets the short limit, while calls already running are interrupted below.
    g_stopping = true;
    const std::lock_guard<std::mutex> lock(g_enginesMutex);
    for (CScriptEngine* engine : g_engines)
        engine->InterruptRunningCall();
}

// The watchdog's callback interrupts whatever engine m_interruptTarget names; that is nothing
// before EnsureEngine and nothing after Reset. It is also given the memory bound.
CScriptEngine::CScriptEngine(std::shared_ptr<CScriptErrorState> error)
    : m_error(std::move(error)), m_watchdog(
                                     [this]
                                     {
                                         if (QJSEngine* e = m_interruptTarget.load())
                                             e->setInterrupted(true);
                                     },
                                     kCallMemoryBound)
{
    const std::lock_guard<std::mutex> lock(g_enginesMutex);
    g_engines.push_back(this);
}

CScriptEngine::~CScriptEngine()
{
    // If Reset refuses because a call is still nested, the link is still cut here, so dispatches
    // held by the host answer RPC_E_DISCONNECTED instead of reaching a freed engine.
    Reset();
    if (m_link)
        m_link->engine = nullptr;
    const std::lock_guard<std::mutex> lock(g_enginesMutex);
    g_engines.erase(std::remove(g_engines.begin(), g_engines.end(), this), g_engines.end());
}

// m_running is false between calls, so a stop request that comes then sets no interrupt flag that
// the next call would inherit.
void CScriptEngine::InterruptRunningCall()
{
    // Called under g_enginesMutex.
    if (!m_running.load())
        return;
    if (QJSEngine* e = m_interruptTarget.load())
        e->setInterrupted(true);
}

HRESULT CScriptEngine::Reset()
{
    // Refused while any call is running, for example when a host object called from a script asks
    // for a reset, because the running script still uses the engine.
    if (m_depth > 0)
        return E_UNEXPECTED;
    if (m_link)
    {
        // Cutting the link first makes every dispatch already handed to the host answer
        // RPC_E_DISCONNECTED, since the slots they name are about to go.
        m_link->engine = nullptr;
        m_link.reset();
    }
    // Every engine value goes before the engine does.
    m_procCache.clear();
    m_strings.clear();
    m_held.clear();
    m_freeHeld.clear();
    m_objects.clear();
    m_objectIndex.clear();
    m_conversionError = QJSValue();
    m_conversionFailed = false;
    m_fnWrap = QJSManagedValue();
    m_fnMethod = QJSValue();
    m_fnHandleOf = QJSManagedValue();
    m_fnDefine = QJSValue();
    {
        const std::lock_guard<std::mutex> lock(g_enginesMutex);
        m_interruptTarget = nullptr;
    }
    m_engine.reset();
    m_bridge.reset();
    // With the blocks cleared, block numbers start again from 0. With the names cleared, the same
    // object names may be added again.
    m_blocks.clear();
    m_procedures.clear();
    m_names.clear();
    return S_OK;
}

HRESULT CScriptEngine::EnsureEngine()
{
    if (m_engine)
        return S_OK;
    // A QJSEngine cannot run without an application object.
    if (!QCoreApplication::instance())
        return SetError(E_UNEXPECTED, QStringLiteral("The script engine needs a running application"));
    // The link is made before the prelude runs, so dispatches created from now on share it.
    m_engine = std::make_unique<QJSEngine>();
    m_bridge = std::make_unique<CScriptBridge>(this);
    m_link = std::make_shared<CScriptEngineLink>();
    // The creating thread is the only one that CJSObjectDispatch::Invoke and its destructor will
    // act on.
    m_link->thread = std::this_thread::get_id();
    m_link->engine = this;
    // C++ ownership keeps the engine's garbage collector from deleting the bridge, which m_bridge
    // owns.
    QJSEngine::setObjectOwnership(m_bridge.get(), QJSEngine::CppOwnership);
    QJSValue bridge = m_engine->newQObject(m_bridge.get());
    // The prelude evaluates to a function that is called with the bridge and the global object; it
    // returns [wrap, method, handleOf, define]. wrap and handleOf are kept as managed values
    // because CallHelper calls them on every conversion.
    QJSValue parts = m_engine->evaluate(QString::fromUtf8(kPrelude), QStringLiteral("qyrprelude"))
                         .call({bridge, m_engine->globalObject()});
    m_fnWrap = QJSManagedValue(parts.property(0), m_engine.get());
    m_fnMethod = parts.property(1);
    m_fnHandleOf = QJSManagedValue(parts.property(2), m_engine.get());
    m_fnDefine = parts.property(3);
    // If any part is missing, everything made so far is undone, so the next call tries again from
    // scratch.
    if (!m_fnWrap.isFunction() || !m_fnHandleOf.isFunction() || !m_fnDefine.isCallable())
    {
        Reset();
        return SetError(E_UNEXPECTED, QStringLiteral("The script engine could not be prepared"));
    }
    // Set last, so the watchdog and stop requests reach only an engine that is fully prepared.
    m_interruptTarget = m_engine.get();
    return S_OK;
}

void CScriptEngine::Begin()
{
    // Only the outermost call does the setup. A call nested through a host object and CallHeld
    // shares the outer call's limit and watchdog.
    if (m_depth++ == 0)
    {
        // An interrupt meant for the call before this one, come after it ended, is dropped.
        m_engine->setInterrupted(false);
        m_running = true;
        // Throws away a conversion error left over from an earlier call.
        TakeConversionError();
        // A stop request that came before this call began found nothing to interrupt: a call that
        // never returned would still keep the program from ending.
        LONG limit = m_timeout;
        if (g_stopping.load())
            limit = limit > 0 ? std::min(limit, kStoppingLimit) : kStoppingLimit;
        if (limit > 0)
            m_watchdog.Arm(limit);
    }
}

bool CScriptEngine::End()
{
    // Read before the depth drops, so a nested call also reports an interrupt meant for the whole
    // call. The flag stays set at inner levels, which keeps the outer script unwinding.
    const bool interrupted = m_engine->isInterrupted();
    if (--m_depth == 0)
    {
        m_running = false;
        // Disarm is passed m_stoppedForMemory to fill in. The interrupt flag is cleared only at
        // the outermost level, so the next call starts clean.
        if (m_watchdog.Disarm(&m_stoppedForMemory) || interrupted)
        {
            m_engine->setInterrupted(false);
            return true;
        }
    }
    return interrupted;
}

void CScriptEngine::DropPendingError()
{
    // catchError also clears the pending exception, so an error left by the stopped call cannot
    // surface in the next one.
    if (m_engine->hasError())
        m_engine->catchError();
    TakeConversionError();
}

// Calls a prelude function. An exception or an interrupt is recorded as the conversion error and
// the result is made undefined, so the caller only needs to test the bool.
bool CScriptEngine::CallHelper(const QJSManagedValue& fn, const QJSValueList& args, QJSValue* pResult)
{
    *pResult = fn.call(args);
    if (m_engine->hasError())
        SetConversionError(m_engine->catchError());
    else if (m_engine->isInterrupted())
        SetConversionError(
            m_engine->newErrorObject(QJSValue::GenericError, QStringLiteral("Script timed out")));
    else
        return true;
    *pResult = QJSValue();
    return false;
}

// Only the first reason is kept until TakeConversionError clears it. A later failure in the same
// conversion is usually a consequence of the first.
void CScriptEngine::SetConversionError(const QJSValue& error)
{
    // The first reason counts.
    if (!m_conversionFailed)
    {
        m_conversionFailed = true;
        m_conversionError = error;
    }
}

// Returns undefined when nothing failed.
QJSValue CScriptEngine::TakeConversionError()
{
    QJSValue error = m_conversionError;
    m_conversionError = QJSValue();
    m_conversionFailed = false;
    return error;
}

HRESULT CScriptEngine::SetError(HRESULT hr, const QString& description)
{
    // Errors raised by the control itself carry no source text and no line.
    m_error->Set(hr, QStringLiteral("Script control"), description, QString(), 0, 0);
    return hr;
}

QString CScriptEngine::StoppedText() const
{
    return m_stoppedForMemory ? QStringLiteral("Out of memory") : QStringLiteral("Script timed out");
}

LONG CScriptEngine::Declaration(const QString& procedure, QString* pText) const
{
    // The last code that declares it counts, as it does for the call.
    *pText = procedure;
    LONG line = 0;
    for (qsizetype b = 0; !procedure.isEmpty() && b < m_blocks.size(); ++b)
    {
        const QString& block = m_blocks[b];
        if (const int at = ScriptSource::DeclarationLine(block, procedure); at > 0)
        {
            *pText = ScriptSource::LineAt(block, at).trimmed();
            line = at;
        }
    }
    return line;
}

HRESULT CScriptEngine::SetTimeoutError(const QString& procedure)
{
    // A stopped procedure is named by the line that declares it, or by its name alone.
    QString text;
    const LONG line = Declaration(procedure, &text);
    // The memory flag filled in by the watchdog chooses both the number and the description.
    const HRESULT hr = m_stoppedForMemory ? SCRIPT_E_OUTOFMEMORY : SCRIPT_E_TIMEOUT;
    m_error->Set(hr, QStringLiteral("Script control"), StoppedText(), text, line, 0);
    return hr;
}

HRESULT CScriptEngine::SetScriptError(const QJSValue& exception, int block, int stackLine, int stackColumn,
                                      const QString& procedure)
{
    QString name;
    QString message;
    LONG line = 0;
    LONG column = 0;
    // Stays S_OK unless the error object carries a failing number of its own. It is then derived
    // from the error's name below.
    HRESULT hr = S_OK;
    if (exception.isError())
    {
        name = exception.property(QStringLiteral("name")).toString();
        message = exception.property(QStringLiteral("message")).toString();
        const QJSValue ln = exception.property(QStringLiteral("lineNumber"));
        // The error's own lineNumber counts only when its fileName names an added block; a line in
        // the prelude would mean nothing to the host.
        const int b = BlockFromFile(exception.property(QStringLiteral("fileName")).toString());
        if (b >= 0)
        {
            block = b;
            if (ln.isNumber())
                line = std::max(0, ln.toInt());
        }
        // A stack overflow gives no useful line, so the top stack frame names the function. For
        // example, a stack beginning "recurse@...qyrcode-1:" gives block 1, and the line is where
        // block 1 declares recurse.
        if (b >= 0 && name == QLatin1String("RangeError") && message.contains(QLatin1String("call stack")))
        {
            // The engine gives no line for a stack that ran out: the function that recursed is named
            // by the line that declares it.
            static const QRegularExpression top(
                QStringLiteral("^([A-Za-z_$][A-Za-z0-9_$]*)@[^\\n]*qyrcode-(\\d+):"));
            const QRegularExpressionMatch m =
                top.match(exception.property(QStringLiteral("stack")).toString());
            const int fb = m.hasMatch() ? m.captured(2).toInt() : -1;
            // A block number outside m_blocks, or a name no block declares, leaves block and line
            // as they were.
            if (fb >= 0 && fb < m_blocks.size())
            {
                if (const int at = ScriptSource::DeclarationLine(m_blocks[fb], m.captured(1)); at > 0)
                {
                    block = fb;
                    line = at;
                }
            }
        }
        else
        {
            // Raised by a host object: the script's line is the first of the stack in added code.
            static const QRegularExpression frame(QStringLiteral("qyrcode-(\\d+):(\\d+)"));
            // For every other error, the first stack frame in added code, when the stack has one,
            // replaces the block and line found so far.
            const QRegularExpressionMatch m =
                frame.match(exception.property(QStringLiteral("stack")).toString());
            if (m.hasMatch())
            {
                block = m.captured(1).toInt();
                line = std::max(0, m.captured(2).toInt());
            }
        }
        // ThrowToScript sets "number" on errors from host objects, so the host's own HRESULT
        // becomes the Error's Number. A script that sets a non-failing number falls through to the
        // name mapping.
        const QJSValue number = exception.property(QStringLiteral("number"));
        if (number.isNumber())
            hr = HRESULT(number.toInt());
    }
    else
        message = exception.toString();
    // The position from evaluate's stack trace is used only when the error itself gave no line.
    if (line == 0 && stackLine > 0)
    {
        line = stackLine;
        column = stackColumn;
    }
    if (!FAILED(hr))
    {
        if (name == QLatin1String("SyntaxError"))
            hr = SCRIPT_E_SYNTAX;
        else if (name == QLatin1String("ReferenceError"))
            hr = SCRIPT_E_UNDEFINED;
        else if (name == QLatin1String("TypeError"))
            hr = SCRIPT_E_OBJECTEXPECTED;
        else if (name == QLatin1String("RangeError"))
            hr = SCRIPT_E_RANGE;
        else
            hr = SCRIPT_E_THROWN;
    }
    // Only a SyntaxError counts as a compilation error.
    const QString source = name == QLatin1String("SyntaxError") ? QStringLiteral("JScript compilation error")
                                                                : QStringLiteral("JScript runtime error");
    QString text =
        block >= 0 && block < m_blocks.size() ? ScriptSource::LineAt(m_blocks[block], int(line)) : QString();
    // A thrown value that carries no place (a string, a number, an object): the engine does not
    // say where it was thrown, so the procedure that let it out is named by its declaring line.
    if (line == 0 && !procedure.isEmpty())
    {
        line = Declaration(procedure, &text);
        column = 0;
    }
    m_error->Set(hr, source, message, text, line, column);
    return hr;
}

HRESULT CScriptEngine::Evaluate(const QString& code, bool scan, VARIANT* pResult)
{
    HRESULT hr = EnsureEngine();
    if (FAILED(hr))
        return hr;
    // The block is numbered and stored before it runs, so its file name and its lines are
    // available even when it fails. The procedure cache is dropped because the new code may
    // redefine globals.
    const int block = int(m_blocks.size());
    m_blocks << code;
    m_procCache.clear();
    const bool timedOut = UnderTimeout(
        [&]
        {
            QStringList stack;
            // Lines count from 1 within this block, which makes Line relative to the code the host
            // gave.
            QJSValue value = m_engine->evaluate(code, kBlockPrefix + QString::number(block), 1, &stack);
            // evaluate fills the stack only when an exception occurred.
            if (!stack.isEmpty() || m_engine->hasError())
            {
                if (m_engine->hasError())
                    value = m_engine->catchError();
                int line = 0;
                int column = 0;
                ParseStackEntry(stack, &line, &column);
                hr = SetScriptError(value, block, line, column);
            }
            else if (pResult)
                hr = ResultToVariant(value, pResult);
        });
    // The text is scanned even when the code failed or timed out. Names are kept once, in
    // first-seen order, and Procedures later lists only those that are actually callable.
    if (scan)
    {
        for (const QString& name : ScriptSource::TopLevelFunctions(code))
        {
            if (!m_procedures.contains(name))
                m_procedures << name;
        }
    }
    if (timedOut)
    {
        // A stop replaces whatever error or result the interrupted code left.
        DropPendingError();
        if (pResult)
            VariantClear(pResult);
        return SetTimeoutError();
    }
    return hr;
}

HRESULT CScriptEngine::AddCode(const QString& code)
{
    // AddCode and ExecuteStatement both scan for top-level functions; Eval does not.
    return Evaluate(code, true, nullptr);
}

HRESULT CScriptEngine::ExecuteStatement(const QString& code)
{
    return Evaluate(code, true, nullptr);
}

HRESULT CScriptEngine::Eval(const QString& expression, VARIANT* pResult)
{
    return Evaluate(expression, false, pResult);
}

HRESULT CScriptEngine::ResultToVariant(const QJSValue& value, VARIANT* pResult)
{
    // FromJs can fail while reading an object, for example when no stack is left. The result is
    // then cleared and that failure becomes the call's error.
    const HRESULT hr = FromJs(value, pResult);
    if (!m_conversionFailed)
        return hr;
    VariantClear(pResult);
    return SetScriptError(TakeConversionError(), -1, 0, 0);
}

HRESULT CScriptEngine::Run(const QString& name, SAFEARRAY* pArgs, VARIANT* pResult)
{
    HRESULT hr = EnsureEngine();
    if (FAILED(hr))
        return hr;
    // A null pointer means no arguments. Anything else must be a one-dimensional array of VARIANT
    // before any script runs.
    if (pArgs)
    {
        VARTYPE vt = VT_EMPTY;
        if (SafeArrayGetDim(pArgs) != 1 || FAILED(SafeArrayGetVartype(pArgs, &vt)) || vt != VT_VARIANT)
            return SetError(DISP_E_TYPEMISMATCH,
                            QStringLiteral("The arguments must be an array of variants"));
    }
    // hr is set inside the lambda and is replaced by the time-out error when the call was stopped.
    if (UnderTimeout([&] { hr = RunUnderTimeout(name, pArgs, pResult); }))
    {
        DropPendingError();
        if (pResult)
            VariantClear(pResult);
        return SetTimeoutError(name);
    }
    return hr;
}

HRESULT CScriptEngine::RunUnderTimeout(const QString& name, SAFEARRAY* pArgs, VARIANT* pResult)
{
    // Looked up on the global object by exact name and cached. Evaluate and AddObject clear the
    // cache, so a redefinition is seen by the next Run. A name that is not callable is not cached.
    auto it = m_procCache.find(name);
    if (it == m_procCache.end())
    {
        QJSValue fn = m_engine->globalObject().property(name);
        if (!fn.isCallable())
            return SetError(SCRIPT_E_PROCNOTFOUND, QStringLiteral("Procedure '%1' is not defined").arg(name));
        it = m_procCache.emplace(name, QJSManagedValue(fn, m_engine.get())).first;
    }

    QJSValueList args;
    if (pArgs)
    {
        LONG lower = 0;
        LONG upper = -1;
        SafeArrayGetLBound(pArgs, 1, &lower);
        SafeArrayGetUBound(pArgs, 1, &upper);
        VARIANT* data = nullptr;
        if (FAILED(SafeArrayAccessData(pArgs, reinterpret_cast<void**>(&data))))
            return SetError(E_INVALIDARG, QStringLiteral("The arguments cannot be read"));
        // Bounds 1 to 3 give three arguments, read as data[0] to data[2]. If reading the bounds
        // fails, the defaults 0 and -1 give none.
        const LONG count = upper >= lower ? upper - lower + 1 : 0;
        args.reserve(count);
        for (LONG i = 0; i < count; ++i)
            args << ToJs(data[i]);
        SafeArrayUnaccessData(pArgs);
        // Checked only after the array has been unlocked, so an argument that could not be
        // converted never leaves it locked.
        if (m_conversionFailed)
            return SetScriptError(TakeConversionError(), -1, 0, 0);
    }

    QJSValue value = it->second.call(args);
    if (m_engine->hasError())
        return SetScriptError(m_engine->catchError(), -1, 0, 0, name);
    return pResult ? ResultToVariant(value, pResult) : S_OK;
}

HRESULT CScriptEngine::AddObject(const QString& name, IDispatch* pObject, bool addMembers)
{
    if (!pObject)
        return E_POINTER;
    // For example, "Plant1" and "$x" pass, while "1x" and "a.b" fail. All of these checks happen
    // before the engine is created.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    if (!identifier.match(name).hasMatch())
        return SetError(E_INVALIDARG, QStringLiteral("'%1' is no valid object name").arg(name));
    // Only names that AddObject added are compared, and exactly. A global defined by script code
    // is not checked.
    if (m_names.contains(name))
        return SetError(E_INVALIDARG, QStringLiteral("An object named '%1' was already added").arg(name));
    HRESULT hr = EnsureEngine();
    if (FAILED(hr))
        return hr;
    const bool timedOut = UnderTimeout(
        [&]
        {
            // HandleOf keeps one wrapper per COM identity, so the same object added under two
            // names shares a single wrapper.
            const int handle = HandleOf(pObject);
            if (handle < 0)
            {
                hr = m_conversionFailed
                         ? SetScriptError(TakeConversionError(), -1, 0, 0)
                         : SetError(E_NOINTERFACE, QStringLiteral("The object has no identity"));
                return;
            }
            // The global is written writable and configurable, so script code can reassign it.
            m_fnDefine.call({QJSValue(name), m_objects[size_t(handle)].wrapper});
            m_names << name;
            m_procCache.clear();
            if (!addMembers)
                return;
            // Members are listed only through IDispatchEx. Without it, only the object's name is
            // added and the call still succeeds.
            CComQIPtr<IDispatchEx> ex(DispatchAsUnknown(pObject));
            if (!ex)
                return;
            // DISPID_STARTENUM starts the enumeration, and each GetNextDispID writes the next id
            // over id. Each member becomes a global function made by the prelude's method(),
            // calling the object with that id.
            DISPID id = DISPID_STARTENUM;
            // A bound keeps a broken enumeration from running forever.
            for (int n = 0; n < 65536 && ex->GetNextDispID(fdexEnumAll, id, &id) == S_OK; ++n)
            {
                BSTR member = nullptr;
                if (SUCCEEDED(ex->GetMemberName(id, &member)) && member)
                {
                    const QString memberName = FromBstr(member);
                    m_fnDefine.call(
                        {QJSValue(memberName), m_fnMethod.call({QJSValue(handle), QJSValue(int(id))})});
                }
                // Freed even when GetMemberName failed; freeing a null BSTR does nothing.
                SysFreeString(member);
            }
        });
    if (timedOut)
    {
        DropPendingError();
        return SetTimeoutError();
    }
    return hr;
}

std::vector<CScriptEngine::Procedure> CScriptEngine::Procedures()
{
    std::vector<Procedure> result;
    // Empty until some call has created the engine.
    if (!m_engine)
        return result;
    // A procedure that the time-out cut short is left out.
    UnderTimeout(
        [&]
        {
            QJSValue global = m_engine->globalObject();
            for (const QString& name : m_procedures)
            {
                // Only names that are callable now are listed. Once the watchdog interrupts, the
                // remaining names are skipped.
                QJSValue fn = global.property(name);
                if (fn.isCallable() && !m_engine->isInterrupted())
                    result.push_back({name, LONG(fn.property(QStringLiteral("length")).toInt())});
            }
        });
    return result;
}

int CScriptEngine::HandleOf(IDispatch* pObject)
{
    IUnknown* identity = nullptr;
    // Identity is compared on IUnknown, so different interface pointers of one object share one
    // handle.
    if (FAILED(pObject->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity)
        return -1;
    // The dispatch reference kept below keeps the identity alive.
    identity->Release();
    auto it = m_objectIndex.find(identity);
    if (it != m_objectIndex.end())
        return it->second;
    // Handles are indices into m_objects and are not reused until Reset. If making the wrapper
    // fails, nothing is stored and the caller gets -1.
    const int handle = int(m_objects.size());
    Named named;
    named.dispatch = pObject;
    if (!CallHelper(m_fnWrap, {QJSValue(handle)}, &named.wrapper))
        return -1;
    m_objects.push_back(std::move(named));
    m_objectIndex.emplace(identity, handle);
    return handle;
}

QVariant CScriptEngine::ResolveFromScript(int handle, const QString& name)
{
    if (handle < 0 || size_t(handle) >= m_objects.size())
        return QVariant();
    const std::wstring w = name.toStdWString();
    LPOLESTR names[] = {const_cast<LPOLESTR>(w.c_str())};
    DISPID id = DISPID_UNKNOWN;
    // The object resolves the name by its own rules. For example, "Value" resolving to 5 makes the
    // prelude define a function calling id 5.
    if (FAILED(
            m_objects[size_t(handle)].dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)))
        return QVariant();
    return QVariant(int(id));
}

void CScriptEngine::ThrowToScript(HRESULT hr, const EXCEPINFO& info)
{
    QString message;
    HRESULT number = hr;
    // For DISP_E_EXCEPTION the object's description and its failing scode are used. A zero scode
    // keeps DISP_E_EXCEPTION as the number.
    if (hr == DISP_E_EXCEPTION)
    {
        message = FromBstr(info.bstrDescription);
        if (FAILED(info.scode))
            number = info.scode;
    }
    // With no description of its own, an unknown member gets the usual fixed message; other codes
    // get the system's text for the number.
    if (message.isEmpty())
        message = hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_UNKNOWNNAME
                      ? QStringLiteral("Object doesn't support this property or method")
                      : QString::fromWCharArray(_com_error(number).ErrorMessage());
    QJSValue error = m_engine->newErrorObject(QJSValue::GenericError, message);
    // SetScriptError reads this property back as the Error's Number.
    error.setProperty(QStringLiteral("number"), QJSValue(int(number)));
    m_engine->throwError(error);
}

QVariant CScriptEngine::InvokeFromScript(int handle, DISPID id, WORD flags, const QVariant* args, int count)
{
    if (handle < 0 || size_t(handle) >= m_objects.size() || count < 0)
    {
        // An empty EXCEPINFO gives the system's text for E_INVALIDARG.
        ThrowToScript(E_INVALIDARG, EXCEPINFO{});
        return QVariant();
    }
    // Trailing undefined arguments were not given.
    while (count > 0 && !args[count - 1].isValid())
        --count;
    // The object may be dropped by what it runs; keep it for the call.
    CComPtr<IDispatch> target = m_objects[size_t(handle)].dispatch;
    VARIANT argv[8];
    count = std::min(count, 8);
    for (int i = 0; i < count; ++i)
        FromQVariant(args[i], &argv[count - 1 - i]);
    // Every converted argument is released before the error is thrown into the script.
    if (m_conversionFailed)
    {
        // An argument could not be read (no stack left for it): the call fails with that error.
        for (int i = 0; i < count; ++i)
            VariantClear(&argv[i]);
        m_engine->throwError(TakeConversionError());
        return QVariant();
    }
    // A property put passes its value as the single named argument DISPID_PROPERTYPUT, and asks
    // for no result.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {argv, nullptr, UINT(count), 0};
    if (flags & DISPATCH_PROPERTYPUT)
    {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info = {};
    UINT argErr = 0;
    const HRESULT hr = target->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                      (flags & DISPATCH_PROPERTYPUT) ? nullptr : &result, &info, &argErr);
    for (int i = 0; i < count; ++i)
        VariantClear(&argv[i]);
    if (FAILED(hr))
    {
        // The engine ignores the returned value while an exception is pending.
        ThrowToScript(hr, info);
        QyrClearExcepInfo(&info);
        VariantClear(&result);
        return QVariant();
    }
    QyrClearExcepInfo(&info);
    // Simple scalars become plain QVariants that the engine converts itself; the rest go through
    // ToJs.
    QVariant out = ToQVariant(result);
    VariantClear(&result);
    if (m_conversionFailed)
    {
        m_engine->throwError(TakeConversionError());
        return QVariant();
    }
    return out;
}

void CScriptEngine::ReleaseHeld(int slot)
{
    if (slot < 0 || size_t(slot) >= m_held.size())
        return;
    // Clearing the value lets the engine collect the object. The slot goes on a free list that
    // NewObjectDispatch reuses most recently freed first.
    m_held[size_t(slot)] = QJSValue();
    m_freeHeld.push_back(slot);
}

IDispatch* CScriptEngine::NewObjectDispatch(const QJSValue& object)
{
    int slot;
    if (!m_freeHeld.empty())
    {
        slot = m_freeHeld.back();
        m_freeHeld.pop_back();
        m_held[size_t(slot)] = object;
    }
    else
    {
        slot = int(m_held.size());
        m_held.push_back(object);
    }
    // Every call makes a new dispatch, even for a script object that already has one. The single
    // reference taken here belongs to the caller, normally the VARIANT being filled.
    CJSObjectDispatch* p = new CJSObjectDispatch(m_link, slot);
    p->AddRef();
    return p;
}

HRESULT CScriptEngine::CallHeld(int slot, const QString& member, WORD flags, DISPPARAMS* pParams,
                                VARIANT* pResult, EXCEPINFO* pExcepInfo)
{
    // Reached after Reset, the slot numbers of the old engine no longer mean anything.
    if (!m_engine || slot < 0 || size_t(slot) >= m_held.size())
        return RPC_E_DISCONNECTED;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    if (!pParams)
        pParams = &none;
    if (pParams->cArgs && !pParams->rgvarg)
        return E_INVALIDARG;
    // The result is initialised first, so it is empty on every failure path below.
    if (pResult)
        VariantInit(pResult);
    HRESULT hr = S_OK;
    // This may run nested inside a script call that reached the host; Begin and End then count
    // depth without arming a second watchdog.
    if (UnderTimeout([&] { hr = CallHeldUnderTimeout(slot, member, flags, pParams, pResult, pExcepInfo); }))
    {
        DropPendingError();
        if (pResult)
            VariantClear(pResult);
        // A stopped call reaches the host as DISP_E_EXCEPTION, with the time-out or memory code
        // and its text in the EXCEPINFO.
        QyrFillExcepInfo(pExcepInfo, m_stoppedForMemory ? SCRIPT_E_OUTOFMEMORY : SCRIPT_E_TIMEOUT,
                         StoppedText().toStdWString().c_str(), L"JScript");
        return DISP_E_EXCEPTION;
    }
    return hr;
}

HRESULT CScriptEngine::CallHeldUnderTimeout(int slot, const QString& member, WORD flags, DISPPARAMS* pParams,
                                            VARIANT* pResult, EXCEPINFO* pExcepInfo)
{
    // Reports what the script threw, or a value that could not be read, as the call's exception.
    auto fail = [&](const QJSValue& error)
    {
        const std::wstring text = error.toString().toStdWString();
        QyrFillExcepInfo(pExcepInfo, SCRIPT_E_THROWN, text.c_str(), L"JScript");
        return DISP_E_EXCEPTION;
    };
    QJSValue object = m_held[size_t(slot)];
    // PUTREF is treated like PUT. It needs a member name and exactly one argument; DISPID_VALUE
    // cannot be assigned.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
    {
        if (member.isEmpty() || pParams->cArgs != 1)
            return member.isEmpty() ? DISP_E_MEMBERNOTFOUND : DISP_E_BADPARAMCOUNT;
        const QJSValue value = ToJs(pParams->rgvarg[0]);
        if (m_conversionFailed)
            return fail(TakeConversionError());
        object.setProperty(member, value);
        return S_OK;
    }
    // An empty member means the object itself.
    QJSValue target = member.isEmpty() ? object : object.property(member);
    QJSValue value;
    // A method call takes priority when the target is callable. With a member, the object is
    // passed as `this`.
    if ((flags & DISPATCH_METHOD) && target.isCallable())
    {
        QJSValueList args;
        // rgvarg holds arguments in reverse, so the loop runs from the last entry down to restore
        // script order.
        for (UINT i = pParams->cArgs; i > 0; --i)
            args << ToJs(pParams->rgvarg[i - 1]);
        if (m_conversionFailed)
            return fail(TakeConversionError());
        QJSManagedValue fn(target, m_engine.get());
        value = member.isEmpty() ? fn.call(args) : fn.callWithInstance(object, args);
        if (m_engine->hasError())
            return fail(m_engine->catchError());
    }
    else if ((flags & DISPATCH_PROPERTYGET) && pParams->cArgs == 0)
        value = member.isEmpty() ? QJSValue(object.toString()) : target;
    else
        return DISP_E_MEMBERNOTFOUND;
    // With no place for a result, the value is not converted at all.
    if (!pResult)
        return S_OK;
    const HRESULT hr = FromJs(value, pResult);
    if (!m_conversionFailed)
        return hr;
    VariantClear(pResult);
    return fail(TakeConversionError());
}

// Conversions.

QJSValue CScriptEngine::StringToJs(const wchar_t* s, size_t len)
{
    // Making an engine string is the costly part of a call; the same texts come again and again.
    constexpr size_t kMaxCachedLength = 256;
    // Strings of up to 256 characters are cached by content. When 512 entries are reached, the
    // whole cache is dropped rather than one entry evicted. Longer strings are converted each
    // time.
    constexpr size_t kMaxCached = 512;
    if (len > kMaxCachedLength)
        return m_engine->toScriptValue(QString::fromWCharArray(s, qsizetype(len)));
    const std::wstring_view key(s, len);
    auto it = m_strings.find(key);
    if (it != m_strings.end())
        return it->second;
    if (m_strings.size() >= kMaxCached)
        m_strings.clear();
    QJSValue value = m_engine->toScriptValue(QString::fromWCharArray(s, qsizetype(len)));
    m_strings.emplace(std::wstring(key), value);
    return value;
}

QJSValue CScriptEngine::ToJs(const VARIANT& v)
{
    // A by-reference value is dereferenced into a copy and converted as that copy; if the copy
    // fails, the value is undefined.
    if (v.vt & VT_BYREF)
    {
        VARIANT copy;
        VariantInit(&copy);
        if (FAILED(VariantCopyInd(&copy, &v)))
            return QJSValue();
        QJSValue out = ToJs(copy);
        VariantClear(&copy);
        return out;
    }
    // Only one-dimensional arrays become script arrays; anything else gives undefined.
    if (v.vt & VT_ARRAY)
    {
        SAFEARRAY* psa = v.parray;
        VARTYPE vt = VT_EMPTY;
        LONG lower = 0;
        LONG upper = -1;
        if (!psa || SafeArrayGetDim(psa) != 1 || FAILED(SafeArrayGetVartype(psa, &vt)) ||
            FAILED(SafeArrayGetLBound(psa, 1, &lower)) || FAILED(SafeArrayGetUBound(psa, 1, &upper)))
            return QJSValue();
        // For example, bounds 0 to 2 of VT_R8 give a script array of three numbers.
        const LONG count = upper >= lower ? upper - lower + 1 : 0;
        QJSValue array = m_engine->newArray(uint(count));
        for (LONG i = 0; i < count; ++i)
        {
            LONG index = lower + i;
            VARIANT element;
            VariantInit(&element);
            // Elements of other types are read into the start of the value union and tagged with
            // the array's type, so each converts like a scalar. Elements that hold resources, such
            // as strings, are released by VariantClear below.
            if (vt == VT_VARIANT)
                SafeArrayGetElement(psa, &index, &element);
            else if (SUCCEEDED(SafeArrayGetElement(psa, &index, &element.llVal)))
                element.vt = vt;
            array.setProperty(quint32(i), ToJs(element));
            VariantClear(&element);
        }
        return array;
    }
    switch (v.vt)
    {
    case VT_EMPTY:
    case VT_ERROR: // a missing argument
        return QJSValue();
    case VT_NULL:
        return QJSValue(QJSValue::NullValue);
    case VT_I1:
        return QJSValue(int(v.cVal));
    case VT_I2:
        return QJSValue(int(v.iVal));
    case VT_I4:
    case VT_INT:
        return QJSValue(int(v.lVal));
    case VT_UI1:
        return QJSValue(int(v.bVal));
    case VT_UI2:
        return QJSValue(int(v.uiVal));
    // Values above INT_MAX do not fit an int, so they go through double.
    case VT_UI4:
    case VT_UINT:
        return QJSValue(double(v.ulVal));
    case VT_I8:
        // 64-bit values go through double, which keeps them exactly only up to 2^53.
        return QJSValue(double(v.llVal));
    case VT_UI8:
        return QJSValue(double(v.ullVal));
    case VT_R4:
        return QJSValue(double(v.fltVal));
    case VT_R8:
        return QJSValue(v.dblVal);
    case VT_CY:
        // Currency is stored scaled by 10000, so 123450 gives 12.345.
        return QJSValue(double(v.cyVal.int64) / 10000.0);
    case VT_DATE:
        // A date out of range becomes an invalid date in script.
        return m_engine->toScriptValue(DateToQt(v.date));
    case VT_BSTR:
        // A null BSTR is the empty string.
        return v.bstrVal ? StringToJs(v.bstrVal, SysStringLen(v.bstrVal)) : QJSValue(QString());
    case VT_BOOL:
        return QJSValue(v.boolVal != VARIANT_FALSE);
    case VT_DISPATCH:
    case VT_UNKNOWN:
    {
        CComPtr<IDispatch> dispatch;
        // VT_UNKNOWN is asked for IDispatch; an object without it becomes null.
        if (v.vt == VT_DISPATCH)
            dispatch = v.pdispVal;
        else if (v.punkVal)
            v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
        if (!dispatch)
            return QJSValue(QJSValue::NullValue);
        if (auto* own = dynamic_cast<CJSObjectDispatch*>(static_cast<IDispatch*>(dispatch)))
        {
            // A dispatch made by this engine maps back to its original script value, so a script
            // object passed out and back in is the same object. One made by another engine is
            // wrapped like any host object.
            if (own->Link() == m_link.get() && size_t(own->Slot()) < m_held.size())
                return m_held[size_t(own->Slot())];
        }
        const int handle = HandleOf(dispatch);
        return handle < 0 ? QJSValue(QJSValue::NullValue) : m_objects[size_t(handle)].wrapper;
    }
    default:
    {
        // Other types, such as VT_DECIMAL, reach the script as text. A value that cannot become
        // text gives undefined.
        VARIANT text;
        VariantInit(&text);
        if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR)))
            return QJSValue();
        QJSValue out(FromBstr(text.bstrVal));
        VariantClear(&text);
        return out;
    }
    }
}

HRESULT CScriptEngine::FromJs(const QJSValue& v, VARIANT* pOut)
{
    VariantInit(pOut);
    // Undefined becomes VT_EMPTY.
    if (v.isUndefined())
        return S_OK;
    if (v.isNull())
        pOut->vt = VT_NULL;
    else if (v.isBool())
    {
        pOut->vt = VT_BOOL;
        pOut->boolVal = v.toBool() ? VARIANT_TRUE : VARIANT_FALSE;
    }
    else if (v.isNumber())
        NumberToVariant(v.toNumber(), pOut);
    else if (v.isString())
    {
        pOut->bstrVal = ToBstr(v.toString());
        // The variant stays VT_EMPTY, so clearing it is still harmless.
        if (!pOut->bstrVal)
            return E_OUTOFMEMORY;
        pOut->vt = VT_BSTR;
    }
    else if (v.isDate())
    {
        pOut->vt = VT_DATE;
        pOut->date = QtToDate(v.toDateTime());
    }
    else if (v.isObject() || v.isCallable())
    {
        // Asking the script for the handle needs stack: without it the value cannot be read.
        QJSValue h;
        // On failure CallHelper has already recorded the reason, so callers see it through
        // m_conversionFailed as well as through E_FAIL.
        if (!CallHelper(m_fnHandleOf, {v}, &h))
            return E_FAIL;
        const int handle = h.isNumber() ? h.toInt() : -1;
        // The wrapper of a host object gives back that object's own IDispatch, with a reference
        // added. Any other object, arrays and functions included, becomes a new CJSObjectDispatch.
        if (handle >= 0 && size_t(handle) < m_objects.size())
        {
            pOut->pdispVal = m_objects[size_t(handle)].dispatch;
            pOut->pdispVal->AddRef();
        }
        else
            pOut->pdispVal = NewObjectDispatch(v);
        pOut->vt = VT_DISPATCH;
    }
    return S_OK;
}

HRESULT CScriptEngine::FromQVariant(const QVariant& v, VARIANT* pOut)
{
    VariantInit(pOut);
    // Converts the bridge's arguments. An undefined argument arrives as UnknownType and becomes
    // VT_EMPTY.
    switch (v.typeId())
    {
    case QMetaType::UnknownType:
        return S_OK;
    case QMetaType::Nullptr:
        pOut->vt = VT_NULL;
        return S_OK;
    case QMetaType::Bool:
        pOut->vt = VT_BOOL;
        pOut->boolVal = v.toBool() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    case QMetaType::Int:
        pOut->vt = VT_I4;
        pOut->lVal = v.toInt();
        return S_OK;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        // Other numeric types go through NumberToVariant, so a whole-valued double such as 2.0
        // reaches the host as VT_I4 2.
        NumberToVariant(v.toDouble(), pOut);
        return S_OK;
    case QMetaType::QString:
        pOut->bstrVal = ToBstr(v.toString());
        pOut->vt = pOut->bstrVal ? VT_BSTR : VT_EMPTY;
        return pOut->bstrVal ? S_OK : E_OUTOFMEMORY;
    case QMetaType::QDateTime:
        pOut->vt = VT_DATE;
        pOut->date = QtToDate(v.toDateTime());
        return S_OK;
    default:
        break;
    }
    // Objects and functions reach the bridge as QJSValue and convert like script results.
    if (v.typeId() == qMetaTypeId<QJSValue>())
        return FromJs(v.value<QJSValue>(), pOut);
    if (v.canConvert<QString>())
    {
        pOut->bstrVal = ToBstr(v.toString());
        pOut->vt = VT_BSTR;
    }
    // Any other type that cannot become text stays VT_EMPTY.
    return S_OK;
}

QVariant CScriptEngine::ToQVariant(const VARIANT& v)
{
    // Converts a host call's result for the bridge. Empty and error become an invalid QVariant,
    // which the script sees as undefined; VT_NULL becomes null.
    switch (v.vt)
    {
    case VT_EMPTY:
    case VT_ERROR:
        return QVariant();
    case VT_NULL:
        return QVariant::fromValue(nullptr);
    case VT_I2:
        return QVariant(int(v.iVal));
    case VT_I4:
    case VT_INT:
        return QVariant(int(v.lVal));
    case VT_R4:
        return QVariant(double(v.fltVal));
    case VT_R8:
        return QVariant(v.dblVal);
    case VT_BOOL:
        return QVariant(v.boolVal != VARIANT_FALSE);
    case VT_BSTR:
        return QVariant(FromBstr(v.bstrVal));
    default:
        // Dates, currency, unsigned and 64-bit numbers, arrays and objects go through ToJs. Its
        // conversion errors are checked by InvokeFromScript.
        return QVariant::fromValue(ToJs(v));
    }
}
