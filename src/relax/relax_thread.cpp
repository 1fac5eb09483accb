/*
 * Runs one relaxation on its own thread, from copying the window's molecule into the data block to
 * the closing message. StartRelaxMolecule prepares the block and only then starts the thread; the
 * engine works on the block and reports through posted messages marked with the run id. Stopping
 * goes through one atomic flag, shared by the cancel watch, the window and the engine. The mutex
 * guards finished_, orphaned_ and exitCode_, which settle whether the holder or the thread itself
 * deletes the object.
 */
#include "relax/relax_thread.h"

#include "core/app_messages.h"
#include "core/exception.h"
#include "core/log_feed.h"
#include "model/structure_rec.h"
#include "platform/messages/message_queue.h"
#include "relax/relax_text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

namespace {

RelaxCancelWatchHooks gCancelWatchHooks;

void WriteWarningToConsole(const QString& caption, const QString& text)
{
    std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(caption), qUtf8Printable(text));
}

// Never null, since the setter puts the console writer back for a null handler; PrepareRelaxData
// therefore calls it untested.
RelaxWarningHandler gWarningHandler = WriteWarningToConsole;

std::atomic<uint64_t> gLastRelaxRunId{0};

constexpr int kCantRelaxCrystalLine = 547;
constexpr int kRelaxUnbondedAtomLine = 574;

// The engine's symbol of an element code: the high byte, then the low byte or a space.
void SetSymbolFromCode(RelaxAtomRec& atom, uint16_t code)
{
    // 0x416C gives "Al" and 0x4300 gives "C "; the padding matters because the element tests
    // compare with two-character symbols.
    const char first = static_cast<char>(code >> 8);
    const char second = static_cast<char>(code & 0xFF);
    atom.symbol[0] = first;
    atom.symbol[1] = (second == '\0' || second == ' ' || second == '\t' || second == '\n' || second == '\r'
                         || second == '\v' || second == '\f')
        ? ' '
        : second;
    atom.symbol[2] = '\0';
}

} // namespace

void SetRelaxCancelWatchHooks(RelaxCancelWatchHooks hooks)
{
    gCancelWatchHooks = hooks;
}

void SetRelaxWarningHandler(RelaxWarningHandler handler)
{
    gWarningHandler = handler ? handler : WriteWarningToConsole;
}

CRelaxMoleculeThread::CRelaxMoleculeThread(const RelaxRunOptions& options)
    : options_(options)
{
    // These pointers lead into this object, and copies of the block carry them along, so the
    // object must keep its address.
    data_.stopFlag = &stopRequested_;
    data_.averageRenderTime = &averageRenderTime_;
    data_.runId = ++gLastRelaxRunId;
}

CRelaxMoleculeThread::~CRelaxMoleculeThread()
{
    // The watch holds a pointer to stopRequested_ and must go before that member does. An object
    // that was never started, or was detached, has nothing to join.
    RemoveCancelWatch();
    RequestStop();
    if (thread_.joinable())
        thread_.join();
}

bool CRelaxMoleculeThread::PrepareRelaxData(CRelaxWindow& window, const std::vector<int32_t>& fixedList)
{
    StructureRec* structure = window.RelaxStructure();
    if (!structure)
        return false;
    if (!structure->isMolecule)
        throw CQNXCantRelaxCrystal(kExceptionMessage, 0, kCantRelaxCrystalLine);
    const int32_t count = structure->atoms ? structure->numAtoms : 0;
    // The first offending atom decides: a hidden one gives a warning and false, an unbonded one an
    // exception. These checks come before the block is touched.
    for (int32_t i = 0; i < count; ++i) {
        const AtomRec& atom = structure->atoms[i];
        if (!atom.visible) {
            gWarningHandler(QStringLiteral("Cannot relax a moleule with hidden atoms!"),
                QStringLiteral("This molecule cannot be relaxed because it contains one or more hidden "
                               "atoms.  Please ensure that all atoms are visible (e.g., using the Site "
                               "Browser) and if you need to exclue any atoms from the refinement, either "
                               "delete them, or use the Relax Selection command."));
            return false;
        }
        if (atom.numBonds <= 0 || !atom.bonds)
            throw CQNXRelaxUnbondedAtom(kExceptionMessage, 0, kRelaxUnbondedAtomLine);
    }
    RelaxMoleculeDataFree(data_);
    data_.atoms.resize(count);
    for (int32_t i = 0; i < count; ++i) {
        const AtomRec& source = structure->atoms[i];
        RelaxAtomRec& atom = data_.atoms[i];
        // The id is the structure index, because the neighbour lists and fixedList also speak in
        // structure indices.
        atom.id = i;
        const bool hasSite = structure->sites && source.site >= 0 && source.site < structure->numSites;
        SetSymbolFromCode(atom, hasSite ? structure->sites[source.site].elements[0].Code() : 0);
        atom.x = source.view[0];
        atom.y = source.view[1];
        atom.z = source.view[2];
        atom.neighbours.assign(source.bonds, source.bonds + source.numBonds);
        atom.fixed = std::find(fixedList.begin(), fixedList.end(), i) != fixedList.end();
    }
    std::copy(structure->orientation, structure->orientation + 9, data_.orientation);
    data_.window = window.RelaxWindowHandle();
    data_.stepsReported = 0;
    data_.plotsPosted = 0;
    data_.statusText.Clear();
    data_.plotTimer.Restart();
    // Clears an old stop request; Start must come later, as it hands this flag to the watch.
    stopRequested_.store(false);
    data_.stopFlag = &stopRequested_;
    averageRenderTime_ = 0;
    data_.averageRenderTime = &averageRenderTime_;
    return true;
}

void CRelaxMoleculeThread::Start()
{
    if (gCancelWatchHooks.add)
        cancelWatchId_ = gCancelWatchHooks.add(&stopRequested_);
    thread_ = std::thread(RelaxMoleculeThreadProc, this);
}

void CRelaxMoleculeThread::RemoveCancelWatch()
{
    // Both the thread and a stop request remove the watch: only the first finds its id.
    const int32_t id = cancelWatchId_.exchange(0);
    if (gCancelWatchHooks.remove && id != 0)
        gCancelWatchHooks.remove(id);
}

bool CRelaxMoleculeThread::WaitForEnd(int milliseconds)
{
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return finished_; });
}

void CRelaxMoleculeThread::RelaxMoleculeThreadProc(CRelaxMoleculeThread* thread)
{
    RelaxMoleculeData& data = thread->data_;
    const HWND window = data.window;
    const uint64_t runId = data.runId;
    int exitCode = kRelaxExitNormal;
    QString failure;
    // An exception leaving a thread function would end the whole program, so each kind is turned
    // into a failure text for the window.
    try {
        CPerfTimer timer(true);
        RelaxMolecule(data, thread->options_);
        const double seconds = timer.Stop();
        PostRelaxText(data,
            FormatRelaxText(QStringLiteral("Calculations ended. Time taken: %.3f secs for %ld steps (%ld "
                                           "plotted)\n"),
                seconds, data.stepsReported + 1, data.plotsPosted));
    } catch (const CQNException& exception) {
        exitCode = kRelaxExitFailed;
        failure = exception.Headline() + QLatin1Char(' ') + exception.Body();
    } catch (const std::exception& exception) {
        exitCode = kRelaxExitFailed;
        failure = QString::fromLocal8Bit(exception.what());
    } catch (...) {
        exitCode = kRelaxExitFailed;
        failure = QStringLiteral("unknown error");
    }
    // The cancel watch belongs to the UI thread: it is removed there, when the window deletes this object.
    std::unique_ptr<MessageRecord> report;
    if (exitCode != kRelaxExitNormal)
        report = std::make_unique<MessageRecordOf<QString>>(failure.trimmed());
    // Posted before finished_ is set: a window that deletes the object on this message waits in
    // the destructor's join until this function is through.
    PostMessage(window, QNMsgRelaxMoleculeDoneAsync, WPARAM(runId), 0, std::move(report));
    bool deleteSelf = false;
    {
        std::lock_guard lock(thread->mutex_);
        thread->exitCode_ = exitCode;
        thread->finished_ = true;
        // Read under the same lock that sets finished_, so a stop either sees a finished thread or
        // has its orphaned_ noticed here.
        deleteSelf = thread->orphaned_;
        thread->ended_.notify_all();
    }
    if (deleteSelf)
        delete thread;
}

std::unique_ptr<CRelaxMoleculeThread> StartRelaxMolecule(
    CRelaxWindow& window, std::vector<int32_t> fixedList, const RelaxRunOptions& options)
{
    auto thread = std::make_unique<CRelaxMoleculeThread>(options);
    if (!thread->PrepareRelaxData(window, fixedList))
        return nullptr;
    fixedList.clear();
    thread->Start();
    return thread;
}

bool StopRelaxMolecule(std::unique_ptr<CRelaxMoleculeThread>& holder)
{
    if (!holder)
        return true;
    std::unique_ptr<CRelaxMoleculeThread> thread = std::move(holder);
    try {
        thread->RemoveCancelWatch();
        thread->RequestStop();
        if (thread->WaitForEnd(kRelaxStopWait)) {
            thread.reset();
            return true;
        }
    } catch (...) {
    }
    // Still running: the thread deletes its object when it ends, unless it ended just now.
    std::unique_lock lock(thread->mutex_);
    // The thread may have ended between the time-out and the lock. It is then deleted here, after
    // the unlock because the mutex dies with the object, and the result still reports the
    // time-out.
    if (thread->finished_) {
        lock.unlock();
        thread.reset();
        return false;
    }
    // Both steps happen under the lock: once it is released the thread may delete the object at
    // any moment, and the destructor must not find a joinable thread, which would then be joining
    // itself.
    thread->orphaned_ = true;
    thread->thread_.detach();
    lock.unlock();
    static_cast<void>(thread.release());
    return false;
}

void WriteRelaxLog(const CRelaxWindow& window, const QString& text)
{
    if (text.isEmpty())
        return;
    const QString line = window.RelaxDocumentTitle() + QStringLiteral(" > ") + text;
    // Passed as an argument, so a per cent sign in the title or text is not read as a conversion.
    SendLogStringFmt(QStringLiteral("%s"), qUtf16Printable(line));
}
