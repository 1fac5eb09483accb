#pragma once

// Small molecules for the relaxation engine, and a window that collects what the engine posts.
#include "core/app_messages.h"
#include "platform/messages/message_queue.h"
#include "platform/messages/window.h"
#include "relax/relax_data.h"
#include "relax/relax_parameters.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace relax_test {

struct TestAtom {
    const char* symbol;
    float x, y, z;
};

// Atoms in order (ids equal indices) and bonds, each stored on both atoms in the order given.
inline RelaxMoleculeData MakeMolecule(
    std::initializer_list<TestAtom> atoms, std::initializer_list<std::pair<int, int>> bonds)
{
    RelaxMoleculeData data;
    for (const TestAtom& a : atoms) {
        RelaxAtomRec atom;
        atom.id = data.AtomCount();
        atom.SetSymbol(a.symbol);
        atom.x = a.x;
        atom.y = a.y;
        atom.z = a.z;
        data.atoms.push_back(atom);
    }
    for (auto [a, b] : bonds) {
        data.atoms[a].neighbours.push_back(b);
        data.atoms[b].neighbours.push_back(a);
    }
    return data;
}

// The three parameter passes, in the engine's order.
inline void Parameterise(RelaxMoleculeData& data)
{
    AssignElementParameters(data);
    AssignSpecialBonding(data);
    AssignNonBondedParameters(data);
}

inline RelaxMoleculeData Parameterised(RelaxMoleculeData data)
{
    Parameterise(data);
    return data;
}

// Parameterised and with one term list built by `find`, which must succeed.
inline RelaxMoleculeData BuiltWith(RelaxMoleculeData data, bool (*find)(RelaxMoleculeData&))
{
    Parameterise(data);
    EXPECT_TRUE(find(data));
    return data;
}

constexpr double kPi = 3.14159265358979323846;
inline double Radians(double degrees)
{
    return degrees * kPi / 180;
}

// Ethane, staggered: C-C 1.52 A along x, C-H 1.11 A at 109.5 degrees; `twist` turns the second methyl group
// about the C-C axis (0 staggered, 60 eclipsed).
inline RelaxMoleculeData Ethane(double twistDegrees = 0)
{
    const double s = std::sin(Radians(109.5 - 90)) * 1.11;
    const double r = std::cos(Radians(109.5 - 90)) * 1.11;
    auto h = [&](double x, double degrees) {
        return TestAtom{"H", static_cast<float>(x), static_cast<float>(r * std::cos(Radians(degrees))),
            static_cast<float>(r * std::sin(Radians(degrees)))};
    };
    const double t = twistDegrees;
    return MakeMolecule({{"C", 0, 0, 0}, {"C", 1.52f, 0, 0}, h(-s, 0), h(-s, 120), h(-s, 240), h(1.52 + s, 60 + t),
                            h(1.52 + s, 180 + t), h(1.52 + s, 300 + t)},
        {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}, {1, 7}});
}

// A tetrahedral centre with four substituents at `length`, in the order +++, +--, -+-, --+.
inline RelaxMoleculeData Tetrahedral(const char* centre, std::array<const char*, 4> ends, float length)
{
    const float d = length / std::sqrt(3.0f);
    return MakeMolecule(
        {{centre, 0, 0, 0}, {ends[0], d, d, d}, {ends[1], d, -d, -d}, {ends[2], -d, d, -d}, {ends[3], -d, -d, d}},
        {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
}

// A window on the test's thread that keeps the texts the engine posts to it.
class TextCollector : public CWnd {
public:
    TextCollector() { CreateWindowHandle(nullptr); }

    LRESULT WindowProc(uint32_t message, WPARAM, LPARAM lParam) override
    {
        if (message == QNMsgRelaxMoleculeRequestWriteAsync || message == QNMsgRelaxMoleculeRequestWrite)
            texts.append(*reinterpret_cast<const QString*>(lParam));
        return 0;
    }

    // Handles what has been posted so far and returns all texts received.
    QStringList Collect()
    {
        QCoreApplication::processEvents();
        return texts;
    }

    QStringList texts;
};

} // namespace relax_test
