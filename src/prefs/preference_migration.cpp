/*
 * Brings the settings of an older set up to the current keys in steps chosen by the set's version.
 * The steps run from old to new and an old set passes through several, so a later step may
 * overwrite an earlier one's result, as happens to CacheTabChoice and TextBoxTextSize; their order
 * matters. Most steps build a value without an owner, call Read and copy its item; as Read changes
 * nothing, the item copied is the initial one. The recent files are instead taken from registry
 * entries, which are deleted afterwards.
 */
#include "prefs/preference_migration.h"

#include "core/format_string.h"
#include "core/mutex.h"
#include "core/path_utils.h"
#include "prefs/preferences.h"

#include <utility>

namespace {

// Settings of old sets are read into temporaries outside the store: those with old names carry this flag word,
// those read with an old type under a current name carry none.
constexpr uint16_t kLegacyFlags = 0x4000;
constexpr uint16_t kOldTypeFlags = 0;

// Numbering starts at 0, so the entries handled are RecentFile0 to RecentFile99.
constexpr int kLegacyRecentFiles = 100;

} // namespace

void ConvertLegacyGradientStyle(
    int32_t legacyCode, QNGraphics::CColor& start, QNGraphics::CColor& stop, int32_t& style, float& angle, float& scale)
{
    // legacyCode is a copy, so a caller may pass one variable both as the code and as style: the
    // exchange test at the end still sees the old code. The new styles 5 and 8 are not old codes,
    // so converting a result again changes nothing.
    switch (legacyCode) {
    case 1:
    case 2:
        style = 5;
        angle = 0.0f;
        break;
    case 3:
    case 4:
        style = 8;
        angle = 45.0f;
        break;
    default:
        return;
    }
    scale = 1.0f;
    if (legacyCode == 2 || legacyCode == 3)
        std::swap(start, stop);
}

uint32_t ConvertLegacyCacheTab(int32_t legacyTab)
{
    switch (legacyTab) {
    case 0:
        return 4612;
    case 1:
        return 4610;
    case 2:
        return 4609;
    default:
        return 0xFFFFFFFFu;
    }
}

float ConvertLegacyFontSize(int16_t legacySize)
{
    return legacySize <= 0 ? 8.0f : float(legacySize);
}

bool CPreferences::UpdateOldPrefs(unsigned version, bool skip)
{
    if (skip)
        return true;

    // Taking over an old setting copies its item only: the current key keeps its name, flag word and place in
    // the store, so that it stays the setting it is.
    {
        CPrefBool old(QStringLiteral("UpdateCheckAuto"), kLegacyFlags, nullptr);
        old.Read();
        UpdateCheckNotify.TakeItemFrom(old);
    }

    // The old types are narrower than the current ones, hence temporaries and Set instead of
    // TakeItemFrom. A version below 3 is also below 18, so CacheTabChoice is written again further
    // down.
    if (version < 3) {
        CPrefByte oldTab(QStringLiteral("CacheTabChoice"), kOldTypeFlags, nullptr);
        oldTab.Read();
        CacheTabChoice.Set(oldTab.Get());
        CPrefShort oldOptionsTab(QStringLiteral("ModelOptionsTabChoice"), kOldTypeFlags, nullptr);
        oldOptionsTab.Read();
        ModelOptionsTabChoice.Set(oldOptionsTab.Get());
    }

    // Moves the style code down by one, so 3 becomes 2. Repeating this step would shift it again,
    // so a set must pass through it just once.
    if (version < 5)
        PolyStyle.Set(QNTypes::PolyStyle(PolyStyle.Get() - 1));

    // This test picks newer sets, from version 11 up. A time that fails the check, such as one
    // with month 0, is replaced by the present.
    if (version > 10 && !IsValidSystemTime(UpdateCheckLastCheck.Get()))
        UpdateCheckLastCheck.Set(CurrentSystemTimeUtc());

    if (version < 14) {
        // The old names do not match the new ones word for word: DepthUpper feeds the lower end of
        // the plateau. The upper ends take no old key and start at 1.
        const std::pair<CPrefFloat*, const char*> lowerEnds[]
            = {{&DepthBaseLower, "DepthLower"}, {&DepthOpacityLower, "DepthMin"}, {&DepthPlateauLower, "DepthUpper"}};
        for (const auto& [value, oldKey] : lowerEnds) {
            CPrefFloat old(QString::fromLatin1(oldKey), kLegacyFlags, nullptr);
            old.Read();
            value->TakeItemFrom(old);
        }
        DepthBaseUpper.Set(1.0f);
        DepthOpacityUpper.Set(1.0f);
        DepthPlateauUpper.Set(1.0f);
    }

    if (version < 15) {
        CPrefRecordOldTextBox old(QStringLiteral("TextBox"), kLegacyFlags, nullptr);
        old.Read();
        // One copy of the record feeds the twelve values. Each Set locks its own value alone, so
        // another thread may see some of them changed and others not yet.
        const OldTextBoxPrefsSubRec box = old.Get();
        TextBoxBackColor.Set(box.backColor);
        TextBoxForeColor.Set(box.textColor);
        TextBoxTextSize.Set(float(box.textSize));
        TextBoxTextStyle.Set(box.textStyle);
        TextBoxLineAnchor.Set(QNTypes::LineAnchor(box.lineAnchor));
        TextBoxOpacity.Set(box.opacity);
        TextBoxNumArrows.Set(box.numArrows);
        TextBoxHasFrame.Set(box.hasFrame != 0);
        TextBoxHasShadow.Set(box.hasShadow != 0);
        TextBoxIsOpaque.Set(box.isOpaque != 0);
        TextBoxHasLine.Set(box.hasLine != 0);
        TextBoxLineThrough.Set(box.lineThrough != 0);
    }

    if (version < 17) {
        CPrefFloat oldRadius(QStringLiteral("MinBondRadFrac"), kLegacyFlags, nullptr);
        oldRadius.Read();
        BallStickRadFrac.TakeItemFrom(oldRadius);
        CPrefPathList oldRecent(QStringLiteral("RecentFile"), kLegacyFlags, nullptr);
        oldRecent.Read();
        // Exchanges the contents without copying; the former list dies with oldRecent. These
        // versions also meet the next test, where MigrateRecentFiles clears the list and fills it
        // from the registry.
        RecentFiles.Swap(oldRecent);
    }

    if (version < 18) {
        CPrefShort oldPreviewHeight(QStringLiteral("CachePreviewHeight"), kOldTypeFlags, nullptr);
        oldPreviewHeight.Read();
        CachePreviewHeight.Set(oldPreviewHeight.Get());
        CPrefShort oldNoteSize(QStringLiteral("NoteWinTextSize"), kOldTypeFlags, nullptr);
        oldNoteSize.Read();
        NoteWinTextSize.Set(float(oldNoteSize.Get()));
        CPrefInt oldOutputSize(QStringLiteral("OutWinTextSize"), kOldTypeFlags, nullptr);
        oldOutputSize.Read();
        OutWinTextSize.Set(float(oldOutputSize.Get()));
        CPrefShort oldFontSize(QStringLiteral("FontSize"), kOldTypeFlags, nullptr);
        oldFontSize.Read();
        // Goes through the conversion because 0 or less means "not set" for this size; the other
        // sizes here are merely turned into floats.
        FontSize.Set(ConvertLegacyFontSize(oldFontSize.Get()));
        CPrefInt oldTextBoxSize(QStringLiteral("TextBoxTextSize"), kOldTypeFlags, nullptr);
        oldTextBoxSize.Read();
        TextBoxTextSize.Set(float(oldTextBoxSize.Get()));
        CPrefInt oldTab(QStringLiteral("CacheTabChoice"), kOldTypeFlags, nullptr);
        oldTab.Read();
        CacheTabChoice.Set(ConvertLegacyCacheTab(oldTab.Get()));
        MigrateRecentFiles();
    }

    if (version < 22) {
        // Read returns false, so the plain background colour becomes the gradient's start. Both
        // end colours must be set before the style conversion below, which reads them back and may
        // exchange them.
        if (!BackColor.Read())
            BackGradientColorStart.TakeItemFrom(BackColor);
        CPrefColor oldBottom(QStringLiteral("BackColorBottom"), kOldTypeFlags, nullptr);
        oldBottom.Read();
        BackGradientColorStop.TakeItemFrom(oldBottom);
        if (!BackGradientStyle.Read()) {
            // The five items change together; each is written back under its own lock.
            QNGraphics::CColor start = BackGradientColorStart.Get();
            QNGraphics::CColor stop = BackGradientColorStop.Get();
            int32_t style = BackGradientStyle.Get();
            float angle = BackGradientAngle.Get();
            float scale = BackGradientScale.Get();
            // Old code 3, for example, comes back as style 8 at 45 degrees and scale 1 with the
            // two colours exchanged.
            ConvertLegacyGradientStyle(style, start, stop, style, angle, scale);
            BackGradientColorStart.Set(start);
            BackGradientColorStop.Set(stop);
            BackGradientStyle.Set(QNTypes::GradientStyle(style));
            BackGradientAngle.Set(angle);
            BackGradientScale.Set(scale);
        }
    }

    if (version < 23) {
        CPrefBool oldAutoPlay(QStringLiteral("VideoAutoPlay"), kLegacyFlags, nullptr);
        oldAutoPlay.Read();
        PlayOptionsAutoPlay.TakeItemFrom(oldAutoPlay);
    }

    if (version < 25) {
        // Items() hands out the container unguarded, so the lock must cover the whole loop. Colour
        // and radius of each row stay as they are.
        CPrefValue::CMutexLock hold(Elements);
        for (ElementDataRec& row : Elements.Items())
            row.element = QNTypes::CQNElement(int(row.element.Code()));
    }
    return true;
}

void CPreferences::MigrateRecentFiles()
{
    // Held across the whole pass, so that another holder of this mutex cannot see the entries half
    // moved. The locks of RecentFiles are taken inside it, which sets the order: named mutex
    // first, then the value's.
    CQNMutexLock hold(PreferenceNamedMutex());
    RecentFiles.Clear();
    RegistryKey key = OpenKey();
    for (int n = 0; n < kLegacyRecentFiles; ++n) {
        const QString number = FormatString(QStringLiteral("%d"), n);
        const QString entry = QStringLiteral("RecentFile") + number;
        if (key.IsValid()) {
            // A missing entry reads as an empty text and is skipped, so gaps do not end the loop
            // and the paths keep their numeric order. An entry whose folder tokens cannot be
            // expanded is dropped, yet deleted like the rest.
            const QString text = key.QueryString(entry).value_or(QString());
            QString path;
            if (!text.isEmpty() && CUtils::ExpandFolderTokens(text, path))
                RecentFiles.Append(path);
        }
        // Failures to delete (no key, no such value) do not matter.
        key.DeleteValue(entry);
        key.DeleteValue(QStringLiteral("RecentFilePict") + number);
    }
}
