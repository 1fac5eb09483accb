/*
 * Holds the atom picker's state: a symbol and a colour for each button, and which button is
 * pressed. The element list comes from the preferences or a predefined set, passes through
 * RefreshButtons into the symbols, and goes back to the preferences through SavePrefs. Each symbol
 * change also looks up a colour, first in the target structure and then in the preferences. Public
 * operations notify the listener once at their end, while SetElement and TakeColour stay silent.
 * Other code asks for the pressed element through a static call on the current picker.
 */
#include "dialogs/atom_picker_model.h"

#include "app/dialog_host.h"
#include "core/element_table.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "prefs/preferences.h"

#include <algorithm>

namespace {

using QNTypes::CQNElement;

// Not owned: the picker constructed last registers itself here and its destructor takes it out.
CAtomPicker* gAtomPicker = nullptr;

// A blank entry of a set: two spaces, an empty button.
constexpr CQNElement kBlank = CQNElement::FromRawCode(0x2020);

// The text an empty button shows, and what it stands for when it is pressed: the unrecognised element.
const QString kBlankText = QStringLiteral(" ");

// The text a button takes for a stored code: " " for the unrecognised element, else the symbol's letters, which
// for a blank entry (two spaces) is the first space alone.
QString ButtonSymbol(CQNElement element)
{
    if (element.Code() == CAtomPicker::kNoElementCode)
        return kBlankText;
    return ElementSymbolText(element);
}

// A button without an element: no text, or the text of a blank.
bool IsEmptyButtonText(const QString& symbol)
{
    return symbol.isEmpty() || symbol == kBlankText;
}

} // namespace

CAtomPicker::CAtomPicker()
{
    gAtomPicker = this;
}

CAtomPicker::~CAtomPicker()
{
    // A newer picker may have registered since; destroying an older one must not remove it.
    if (gAtomPicker == this)
        gAtomPicker = nullptr;
}

CAtomPicker* CAtomPicker::Instance()
{
    return gAtomPicker;
}

CAtomPicker::ElementSet CAtomPicker::PredefinedSet(uint32_t command)
{
    const std::vector<CQNElement>* list = &gDefaultElementSet;
    // The command numbers and list numbers do not match: kElementSet1 selects gElementSet3, for
    // instance. Go by this table, not by the names.
    switch (command) {
    case CommandIds::kElementSet1:
        list = &gElementSet3;
        break;
    case CommandIds::kElementSet3:
        list = &gElementSet4;
        break;
    case CommandIds::kElementSet4:
        list = &gElementSet1;
        break;
    case CommandIds::kElementSet5:
        list = &gElementSet2;
        break;
    default: // kElementSet2 and any other id: the default set
        break;
    }
    // The lists' "??" places are the picker's blank entries.
    ElementSet set;
    // Starting from blanks covers both a list shorter than the set and its unknown entries, which
    // the loop skips; entries beyond the last button are dropped.
    set.fill(kBlank);
    for (size_t i = 0; i < set.size() && i < list->size(); ++i)
        if ((*list)[i].Code() != CQNElement::kUnknown)
            set[i] = (*list)[i];
    return set;
}

// Falls back to the first default element when there is no picker, no valid pressed button or an
// empty text. A text of one space is not empty, so it is converted like a symbol instead.
CQNElement CAtomPicker::GetSelectedElement()
{
    const CQNElement fallback = gDefaultElementSet.front();
    if (!gAtomPicker || gAtomPicker->pressed_ < 0 || gAtomPicker->pressed_ >= kButtonCount)
        return fallback;
    const QString& symbol = gAtomPicker->symbols_[static_cast<size_t>(gAtomPicker->pressed_)];
    return symbol.isEmpty() ? fallback : CQNElement(symbol);
}

void CAtomPicker::RefreshButtons()
{
    std::vector<CQNElement> stored;
    if (g_pPreferences) {
        CPrefElementVector& pref = g_pPreferences->AtomPickerElements;
        // An empty preference is filled with the default set and stored at once, not just shown.
        if (pref.IsEmpty()) {
            const ElementSet set = PredefinedSet(0);
            pref.Set(std::vector<CQNElement>(set.begin(), set.end()));
        }
        stored = pref.Get();
    } else {
        const ElementSet set = PredefinedSet(0);
        stored.assign(set.begin(), set.end());
    }
    // One entry per button, whatever the stored list holds.
    stored.resize(kButtonCount, CQNElement::FromRawCode(kNoElementCode));
    for (int i = 0; i < kButtonCount; ++i)
        SetElement(i, ButtonSymbol(stored[static_cast<size_t>(i)]));
    // Reloading drops the earlier choice: the first button becomes the pressed one.
    pressed_ = 0;
    Changed();
}

void CAtomPicker::SelectButton(int button)
{
    if (button < 0 || button >= kButtonCount || pressed_ == button)
        return;
    pressed_ = button;
    Changed();
}

void CAtomPicker::OnSetCommand(uint32_t command)
{
    // PredefinedSet would answer a foreign id with the default set and so overwrite the user's
    // stored list; such ids stop here.
    if (command < kFirstSetCommand || command > kLastSetCommand)
        return;
    const ElementSet set = PredefinedSet(command);
    if (g_pPreferences)
        g_pPreferences->AtomPickerElements.Set(std::vector<CQNElement>(set.begin(), set.end()));
    // Reads back the list just stored, so a chosen set takes the same path as one loaded at the
    // start.
    RefreshButtons();
}

// Changes only the button's symbol and colour; the list reaches the preferences when SavePrefs
// runs.
void CAtomPicker::OnButtonMenu(int button, uint32_t command, const QString& caption)
{
    if (button < 0 || button >= kButtonCount)
        return;
    if (command == kEmptyButtonCommand) {
        SetElement(button, QString());
    } else if (command == kOtherElementCommand) {
        // With no picker function set, the button becomes empty.
        SetElement(button, pickOther_ ? pickOther_() : QString());
    } else {
        if (caption.isEmpty())
            return;
        // Going through CQNElement replaces the caption with the element table's symbol text, and
        // trimming removes any padding spaces.
        SetElement(button, ElementSymbolText(CQNElement(caption)).trimmed());
    }
    Changed();
}

void CAtomPicker::SetElement(int button, const QString& symbol)
{
    symbols_[static_cast<size_t>(button)] = symbol;
    TakeColour(button);
}

// The first sphere of the element decides, so with two of the same element in different colours
// the earlier one wins. When neither the structure nor the preferences know the element, the
// button keeps its previous colour.
void CAtomPicker::TakeColour(int button)
{
    const QString& symbol = symbols_[static_cast<size_t>(button)];
    if (IsEmptyButtonText(symbol))
        return;
    const CQNElement element(symbol);
    const CDialogHost* host = findHost_ ? findHost_() : nullptr;
    const StructureRec* structure = host ? host->GetStructure() : nullptr;
    if (structure && structure->spheres) {
        for (int k = 0; k < structure->numSpheres; ++k) {
            if (structure->spheres[k].element == element) {
                colours_[static_cast<size_t>(button)] = structure->spheres[k].color.GetValue();
                return;
            }
        }
    }
    if (!g_pPreferences)
        return;
    const std::vector<ElementDataRec> rows = g_pPreferences->Elements.Get();
    const auto row
        = std::find_if(rows.begin(), rows.end(), [element](const ElementDataRec& r) { return r.element == element; });
    if (row != rows.end())
        colours_[static_cast<size_t>(button)] = row->color.GetValue();
}

// Colours are copies, so they must be taken again after the target structure or its sphere colours
// change.
void CAtomPicker::TakeColours()
{
    for (int i = 0; i < kButtonCount; ++i)
        TakeColour(i);
    Changed();
}

void CAtomPicker::SavePrefs() const
{
    if (!g_pPreferences)
        return;
    std::vector<CQNElement> elements;
    // Entries are stored in button order. An empty text is saved as kNoElementCode, which
    // RefreshButtons later shows as a single space.
    for (const QString& symbol : symbols_)
        elements.push_back(symbol.isEmpty() ? CQNElement::FromRawCode(kNoElementCode) : CQNElement(symbol));
    g_pPreferences->AtomPickerElements.Set(elements);
}

void CAtomPicker::Changed()
{
    if (changed_)
        changed_();
}
