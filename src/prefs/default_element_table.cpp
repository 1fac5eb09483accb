/*
 * Holds the built-in colour and ionic radius of each listed element as a compile-time array and
 * turns it, on first request, into the vector of element records that callers share. The array
 * keeps plain symbols and numbers; the conversion to element, colour and record types happens
 * once, and later calls return the same vector.
 */
#include "prefs/preferences.h"

namespace {

// A row in constant-initialised form: only a pointer and numbers, so the array can be constexpr,
// while the QString that each symbol passes through must be made at run time.
struct DefaultElementRow {
    // Zero-terminated UTF-16, as QString::fromUtf16 needs when it is given no length.
    const char16_t* symbol;
    // Alpha in the top byte, FF in every row, then red, green and blue: 0xFFFFB338 is red FF,
    // green B3, blue 38. Several rows share a colour, such as 0xFF7F7F7F for Am and At, so a
    // colour does not identify an element.
    uint32_t argb;
    float radius; // ionic radius, Angstrom
};

// Ordered by symbol; deuterium (D) and hydroxyl (OH) are rows of their own.
constexpr DefaultElementRow kDefaultElements[] = {
    {u"Ac", 0xFF649E73u, 1.26f},
    {u"Ag", 0xFFB8BCBEu, 1.29f},
    {u"Al", 0xFF18ADFFu, 0.53f},
    {u"Am", 0xFF7F7F7Fu, 1.12f},
    {u"As", 0xFF492A51u, 0.72f},
    {u"At", 0xFF7F7F7Fu, 0.76f},
    {u"Au", 0xFFFFB338u, 1.51f},
    {u"B", 0xFF8888B7u, 0.25f},
    {u"Ba", 0xFFBE6574u, 1.49f},
    {u"Be", 0xFF9DFF9Cu, 0.41f},
    {u"Bi", 0xFFA16CBCu, 1.17f},
    {u"Br", 0xFF7F3102u, 1.82f},
    {u"C", 0xFF100600u, 0.29f},
    {u"Ca", 0xFF5C9DC6u, 1.14f},
    {u"Cd", 0xFF8E81FFu, 0.92f},
    {u"Ce", 0xFFD2FD06u, 1.15f},
    {u"Cl", 0xFF14FF0Eu, 1.67f},
    {u"Cm", 0xFF7F7F7Fu, 1.11f},
    {u"Co", 0xFF0000AFu, 0.54f},
    {u"Cr", 0xFFFF0099u, 0.76f},
    {u"Cs", 0xFFFF0099u, 1.81f},
    {u"Cu", 0xFF0000FFu, 0.71f},
    {u"D", 0xFFE6E6FFu, 0.04f},
    {u"Dy", 0xFF3106FDu, 1.05f},
    {u"Er", 0xFF49733Au, 1.03f},
    {u"Eu", 0xFFFB07D6u, 1.31f},
    {u"F", 0xFF00CC00u, 1.19f},
    {u"Fe", 0xFFB57200u, 0.69f},
    {u"Fr", 0xFF7F7F7Fu, 1.94f},
    {u"Ga", 0xFF9FE474u, 0.76f},
    {u"Gd", 0xFFC003FFu, 1.08f},
    {u"Ge", 0xFF7E6FA6u, 0.53f},
    {u"H", 0xFFFFBEBEu, 0.10f},
    {u"Hf", 0xFFB4B459u, 0.85f},
    {u"Hg", 0xFFD4B8CCu, 0.83f},
    {u"Ho", 0xFF0742FCu, 1.04f},
    {u"I", 0xFF560081u, 2.06f},
    {u"In", 0xFFD881BCu, 0.94f},
    {u"Ir", 0xFFCACF73u, 0.77f},
    {u"K", 0xFF7500FFu, 1.52f},
    {u"La", 0xFF5AC549u, 1.36f},
    {u"Li", 0xFF5288B0u, 0.90f},
    {u"Lu", 0xFF26FEB5u, 1.00f},
    {u"Mg", 0xFFFFC904u, 0.86f},
    {u"Mn", 0xFFFF0099u, 0.81f},
    {u"Mo", 0xFFB486B0u, 0.79f},
    {u"N", 0xFF81AFFFu, 0.30f},
    {u"Na", 0xFFCAC600u, 1.16f},
    {u"Nb", 0xFF4CB376u, 0.78f},
    {u"Nd", 0xFFFC8E07u, 1.30f},
    {u"Ni", 0xFFDDDDDDu, 0.70f},
    {u"O", 0xFFFF0000u, 1.21f},
    {u"OH", 0xFFC75900u, 1.18f},
    {u"Os", 0xFFC9B179u, 0.77f},
    {u"P", 0xFF616161u, 0.31f},
    {u"Pa", 0xFF29FB35u, 1.09f},
    {u"Pb", 0xFF52535Bu, 1.49f},
    {u"Pd", 0xFFC2C4B9u, 0.78f},
    {u"Pm", 0xFF7F7F7Fu, 1.28f},
    {u"Po", 0xFF7F7F7Fu, 1.08f},
    {u"Pr", 0xFFFDE205u, 1.32f},
    {u"Pt", 0xFFC2C2C2u, 0.74f},
    {u"Pu", 0xFF5D5DADu, 1.00f},
    {u"Ra", 0xFF6DAA59u, 1.62f},
    {u"Rb", 0xFFFF0099u, 1.66f},
    {u"Re", 0xFFB3B18Eu, 0.77f},
    {u"Rh", 0xFFCED2ABu, 0.81f},
    {u"Ru", 0xFFCFB8AEu, 0.82f},
    {u"S", 0xFFFFFB00u, 0.43f},
    {u"Sb", 0xFFD88350u, 0.90f},
    {u"Sc", 0xFFFC6BFFu, 0.89f},
    {u"Se", 0xFF9AF00Fu, 0.56f},
    {u"Si", 0xFF0000FFu, 0.40f},
    {u"Sm", 0xFFFD067Du, 1.10f},
    {u"Sn", 0xFF9B8FBAu, 0.69f},
    {u"Sr", 0xFF00FF27u, 1.32f},
    {u"Ta", 0xFFB89B56u, 0.78f},
    {u"Tb", 0xFF7104FFu, 1.18f},
    {u"Tc", 0xFFCEAFCBu, 0.79f},
    {u"Te", 0xFFADA252u, 1.11f},
    {u"Th", 0xFF26FE78u, 1.19f},
    {u"Ti", 0xFF78CBFFu, 0.75f},
    {u"Tl", 0xFF96896Du, 1.03f},
    {u"Tm", 0xFF28CBFCu, 1.02f},
    {u"U", 0xFF7AA2AAu, 0.87f},
    {u"V", 0xFFE61900u, 0.68f},
    {u"W", 0xFF8E8A80u, 0.74f},
    {u"Xe", 0xFF9BA1F9u, 0.62f},
    {u"Y", 0xFF67988Eu, 1.04f},
    {u"Yb", 0xFF27FDF5u, 1.13f},
    {u"Zn", 0xFF8F9082u, 0.74f},
    {u"Zr", 0xFF00FF00u, 0.86f},
};

} // namespace

const std::vector<ElementDataRec>& DefaultElementTable()
{
    // A function-local static is initialised once even when threads make the first call together,
    // and the returned reference stays valid until static objects are destroyed at exit.
    static const std::vector<ElementDataRec> table = [] {
        std::vector<ElementDataRec> rows;
        rows.reserve(std::size(kDefaultElements));
        // Array order carries over, so the vector starts with Ac and ends with Zr.
        for (const DefaultElementRow& row : kDefaultElements)
            rows.push_back(ElementDataRec{
                QNTypes::CQNElement(QString::fromUtf16(row.symbol)), QNGraphics::CColor(row.argb), row.radius});
        return rows;
    }();
    return table;
}
