#pragma once

// The atom picker, without widgets: ten element buttons, one of them pressed, from which the add-atom tool takes
// the element of the atoms it adds; five predefined sets; each button's element put by its menu (a symbol, "empty"
// or any other element); the colours from the spheres of the structure window it works on, else the element table;
// the ten elements kept in the preferences. There is at most one picker; its palette (atom_picker_palette.h) holds
// it.
#include "core/element.h"
#include "platform/command_names.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class CDialogHost;

class CAtomPicker {
public:
    static constexpr uint32_t kTemplateId = 5510;
    static constexpr int kButtonCount = 10;
    static constexpr int kSetsButton = 1800;
    static constexpr int kFirstButton = 1801;
    static constexpr uint32_t kFirstSetCommand = CommandIds::kElementSet1;
    static constexpr uint32_t kLastSetCommand = CommandIds::kElementSet5;
    static constexpr uint32_t kEmptyButtonCommand = CommandIds::kEmptyElementButton;
    static constexpr uint32_t kOtherElementCommand = CommandIds::kOtherElement;
    // The unrecognised element: an empty button as the preferences keep it.
    static constexpr uint16_t kNoElementCode = 0x3F3F;

    using ElementSet = std::array<QNTypes::CQNElement, kButtonCount>;

    CAtomPicker();
    ~CAtomPicker();
    CAtomPicker(const CAtomPicker&) = delete;
    CAtomPicker& operator=(const CAtomPicker&) = delete;

    // The element of the first pressed button of the picker, its text parsed: " " gives the unrecognised element.
    // C when there is no picker, no pressed button or the button's text is empty.
    static QNTypes::CQNElement GetSelectedElement();
    // The picker while there is one, else null.
    static CAtomPicker* Instance();
    // The set of a set command (kElementSet1-kElementSet5); the default set for any other id.
    static ElementSet PredefinedSet(uint32_t command);

    // The structure window the picker works on now (null for none), asked whenever colours are taken.
    void SetHostFinder(std::function<CDialogHost*()> find) { findHost_ = std::move(find); }
    // Stores the ten elements in the preferences.
    void SavePrefs() const;

    // Button i's symbol (" " for a blank or unrecognised stored element, "" for a button its menu emptied), colour
    // and pressed state.
    const QString& Symbol(int button) const { return symbols_[static_cast<size_t>(button)]; }
    uint32_t Colour(int button) const { return colours_[static_cast<size_t>(button)]; }
    bool IsPressed(int button) const { return pressed_ == button; }
    int Pressed() const { return pressed_; }

    // The buttons take the stored elements (the default set when none are stored) and their colours, and the
    // first is pressed.
    void RefreshButtons();
    // Presses the button (0..9) alone.
    void SelectButton(int button);
    // A set command: stores the set and shows it.
    void OnSetCommand(uint32_t command);
    // A button's menu: kEmptyButtonCommand empties it; kOtherElementCommand puts the symbol that `pickOther`
    // answers (empty when cancelled); any other command puts the element of the item's caption.
    void OnButtonMenu(int button, uint32_t command, const QString& caption);
    // Asked for the other element; answers the picked symbol, empty when cancelled.
    void SetOtherElementPicker(std::function<QString()> pick) { pickOther_ = std::move(pick); }
    // Every button takes its colour again (the structure's spheres changed).
    void TakeColours();

    void OnChanged(std::function<void()> changed) { changed_ = std::move(changed); }

private:
    void SetElement(int button, const QString& symbol);
    void TakeColour(int button);
    void Changed();

    std::array<QString, kButtonCount> symbols_;
    std::array<uint32_t, kButtonCount> colours_{};
    int pressed_ = 0;
    std::function<CDialogHost*()> findHost_;
    std::function<QString()> pickOther_;
    std::function<void()> changed_;
};
