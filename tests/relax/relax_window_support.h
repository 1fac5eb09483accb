#pragma once

// A structure window stand-in for the relaxation's thread tests: it owns a molecule, handles the three messages
// of a relaxation as a structure window does, and keeps what arrived.
#include "core/app_messages.h"
#include "model/rebuild_pipeline.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform/messages/message_queue.h"
#include "platform/messages/window.h"
#include "relax/relax_plot.h"
#include "relax/relax_thread.h"
#include "relax/relax_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace relax_test {

struct MoleculeAtom {
    const char* element;
    float x, y, z;
};

// A molecule record: atom i on site i at the given view position, bonds on both atoms, rebuilt as a document
// reader does so that it has its cube cell and orientation.
inline void BuildStructure(
    StructureRec& s, const std::vector<MoleculeAtom>& atoms, const std::vector<std::pair<int, int>>& bonds)
{
    s.isMolecule = 1;
    s.awaitingFirstPlot = 0;
    s.numSites = static_cast<int>(atoms.size());
    s.sites = NewSiteArray(s.numSites);
    s.atoms = NewAtomArray(s.numSites, 0, 0, 0, s.numAtoms);
    int i = 0;
    for (const MoleculeAtom& atom : atoms) {
        s.sites[i].elements[0] = QNTypes::CQNElement(QString::fromLatin1(atom.element));
        s.sites[i].firstAtom = s.sites[i].lastAtom = i;
        s.sites[i].numInCell = 1;
        s.atoms[i].site = i;
        s.atoms[i].view[0] = atom.x;
        s.atoms[i].view[1] = atom.y;
        s.atoms[i].view[2] = atom.z;
        ++i;
    }
    PlotMolecule(&s, QStringLiteral("test"), false, false);
    for (auto [a, b] : bonds)
        LinkAtoms(&s, a, b);
}

class RelaxTestWindow : public CWnd, public CRelaxWindow {
public:
    RelaxTestWindow() { CreateWindowHandle(nullptr); }
    ~RelaxTestWindow() override { StopRelaxMolecule(relaxation); }

    HWND RelaxWindowHandle() const override { return GetSafeHwnd(); }
    StructureRec* RelaxStructure() override { return closing ? nullptr : &structure; }
    QString RelaxDocumentTitle() const override { return QStringLiteral("test"); }
    void RenderRelaxModel() override { ++renders; }

    LRESULT WindowProc(uint32_t message, WPARAM, LPARAM lParam) override
    {
        if (message == QNMsgRelaxMoleculeRequestWriteAsync) {
            texts.append(*reinterpret_cast<const QString*>(lParam));
        } else if (message == QNMsgRelaxMoleculeRequestPlotAsync) {
            // The copy is the window's: keep it to show that it outlives the message.
            std::unique_ptr<MessageRecord> record = TakeMessageRecord();
            auto* plot = static_cast<RelaxPlotRecord*>(record.get());
            lastPlot = plot ? plot->Take() : nullptr;
            ++plots;
        } else if (message == QNMsgRelaxMoleculeDoneAsync) {
            ++done;
            if (relaxation)
                finalAtoms = relaxation->Data().atoms;
            relaxation.reset();
        }
        return 0;
    }

    bool Start(std::vector<int32_t> fixed = {}, const RelaxRunOptions& options = {})
    {
        relaxation = StartRelaxMolecule(*this, std::move(fixed), options);
        return relaxation != nullptr;
    }

    // Handles posted messages until `until` holds or `milliseconds` have passed; whether it holds.
    bool PumpUntil(const std::function<bool()>& until, int milliseconds = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!until()) {
            if (timer.elapsed() > milliseconds)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        return true;
    }
    bool PumpUntilDone(int milliseconds = 60000)
    {
        return PumpUntil([this] { return done > 0; }, milliseconds);
    }

    StructureRec structure;
    bool closing = false;
    std::unique_ptr<CRelaxMoleculeThread> relaxation;
    QStringList texts;
    std::unique_ptr<RelaxMoleculeData> lastPlot;
    std::vector<RelaxAtomRec> finalAtoms;
    int plots = 0;
    int done = 0;
    int renders = 0;
};

} // namespace relax_test
