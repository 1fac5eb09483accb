// lumenic-probe structure FILE: reads a native document as the program opens it (records, repairs, rebuild) and
// prints the model it gives.
#include "probe/probe_command.h"
#include "probe/probe_structure.h"

#include "core/exception.h"
#include "files/crystal_file.h"
#include "files/file_types.h"
#include "model/structure_rec.h"

#include <memory>
#include <vector>

int RunStructureFileProbe(const QStringList& args)
{
    if (args.size() != 1) {
        ProbePrint(QStringLiteral("usage: lumenic-probe structure FILE"));
        return 2;
    }
    std::vector<int> types;
    GetFileTypesForPath(args[0], types);
    CQNCrystalFile file(types.empty() ? QNFileType::kCrystal : types.front());
    CFileException error(QString(), 0);
    if (!file.Open(args[0], CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error)) {
        QString reason;
        error.GetErrorMessage(reason);
        ProbePrint(QStringLiteral("cannot open: ") + reason);
        return 1;
    }
    auto s = std::make_unique<StructureRec>();
    try {
        file.ReadDocument(s.get(), nullptr);
    } catch (const CQNException& e) {
        ProbePrint(QStringLiteral("refused: %1 %2 (string %3, line %4)")
                       .arg(e.Headline(), e.body())
                       .arg(e.StringId())
                       .arg(e.line()));
        return 1;
    }
    ProbePrint(QStringLiteral("%1, %2 sites, %3 atoms, %4 warnings")
                   .arg(s->isMolecule ? QStringLiteral("molecule") : QStringLiteral("crystal"))
                   .arg(s->numSites)
                   .arg(s->numAtoms)
                   .arg(file.WarningCount()));
    PrintStructureModel(*s);
    return 0;
}
